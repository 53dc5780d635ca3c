/*
 * Reads a date-time in two stages: a pattern fixes the shape and captures the digit groups, then
 * the numbers are tested for their ranges before they are joined and converted to UTC. The first
 * failure ends the parse with its own reason.
 */
#include "update/rfc3339.hpp"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <algorithm>

#include "update/update_error.hpp"

namespace orvalis {

namespace {

std::optional<QDateTime> fail(QString* whyNot, const QString& reason) {
  if (whyNot) *whyNot = reason;
  return std::nullopt;
}

}  // namespace

std::optional<QDateTime> parseRfc3339(const QString& text, QString* whyNot) {
  static const QRegularExpression form(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(\.\d+)?(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch())
    return fail(whyNot, QStringLiteral("`%1` is not an RFC 3339 date-time (YYYY-MM-DDTHH:MM:SS with Z or an "
                                       "offset)")
                            .arg(update_errors::quotable(text)));
  const auto number = [&match](int group) { return match.captured(group).toInt(); };

  const QDate date(number(1), number(2), number(3));
  // Tested before the date as a whole, so that month 13 is not reported as a bad day.
  if (number(2) < 1 || number(2) > 12) return fail(whyNot, QStringLiteral("month out of range"));
  if (!date.isValid()) return fail(whyNot, QStringLiteral("day out of range for the month"));
  if (number(4) > 23) return fail(whyNot, QStringLiteral("hour out of range"));
  if (number(5) > 59) return fail(whyNot, QStringLiteral("minute out of range"));
  if (number(6) > 60) return fail(whyNot, QStringLiteral("second out of range"));

  int offsetSeconds = 0;
  if (match.captured(8).isEmpty()) {
    if (number(10) > 23 || number(11) > 59) return fail(whyNot, QStringLiteral("offset out of range"));
    // `-05:30` gives -(5 * 3600 + 30 * 60) = -19800.
    offsetSeconds = (number(10) * 3600 + number(11) * 60) * (match.captured(9) == u'-' ? -1 : 1);
  }

  const QString fraction = match.captured(7);
  // Group 7 includes the dot: `.5` becomes `500`, and `.123987` is cut to 123, not rounded.
  const int millis = fraction.isEmpty() ? 0 : fraction.mid(1, 3).leftJustified(3, u'0').toInt();
  // QTime has no second 60, so the accepted leap second becomes 59.
  const QTime time(number(4), number(5), std::min(number(6), 59), millis);
  return QDateTime(date, time, QTimeZone(offsetSeconds)).toUTC();
}

}  // namespace orvalis
