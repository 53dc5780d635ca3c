/*
 * Parses version texts and ranks them. Parsing peels the text from the back: build metadata, then
 * the pre-release part, then the three core numbers, with each piece validated before the next is
 * read. Ranking relies on that validation, since comparing numbers by their length holds only
 * without leading zeros. It looks at the core first, then at the pre-release identifiers.
 */
#include "update/semantic_version.hpp"

#include <algorithm>
#include <tuple>

#include "update/update_error.hpp"

namespace orvalis {

namespace {

bool isIdentifierChar(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

bool isDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isNumber(const QString& text) { return isDigits(text) && (text.size() == 1 || text.front() != u'0'); }

// Dot-separated identifiers: none empty, only [0-9A-Za-z-]; numeric ones without leading zeros when
// `numericNoLeadingZero` (pre-release), any digits allowed otherwise (build metadata).
bool validIdentifiers(const QStringList& ids, bool numericNoLeadingZero) {
  // Splitting an empty text yields one empty identifier, so `1.2.3-` and `1.2.3+` fail here.
  for (const QString& id : ids) {
    if (id.isEmpty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) return false;
    // `1.0.0-01` is refused, while `1.0.0-0` and `1.0.0-0a` pass.
    if (numericNoLeadingZero && isDigits(id) && id.size() > 1 && id.front() == u'0') return false;
  }
  return true;
}

std::optional<SemanticVersion> fail(QString* whyNot, const QString& reason) {
  if (whyNot) *whyNot = reason;
  return std::nullopt;
}

std::strong_ordering compareIdentifier(const QString& a, const QString& b) {
  const bool aNumeric = isDigits(a);
  const bool bNumeric = isDigits(b);
  if (aNumeric && bNumeric) {
    // More digits means a larger number, so `9` ranks below `10` without a conversion that could
    // overflow on a long identifier.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below one with letters or hyphens: `1.0.0-1` comes before
  // `1.0.0-alpha`.
  if (aNumeric != bNumeric) return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text, QString* whyNot) {
  QString rest = text;
  SemanticVersion version;
  // Build metadata goes first because it may contain hyphens: in `1.0.0+a-b` the hyphen must not
  // start a pre-release.
  if (const qsizetype plus = rest.indexOf(u'+'); plus >= 0) {
    version.build = rest.mid(plus + 1);
    rest.truncate(plus);
    if (!validIdentifiers(version.build.split(u'.'), false))
      return fail(whyNot,
                  QStringLiteral("`%1` has invalid build metadata").arg(update_errors::quotable(text)));
  }
  // The first hyphen separates and later ones belong to the identifiers: `1.0.0-x-y` has the one
  // identifier `x-y`.
  if (const qsizetype dash = rest.indexOf(u'-'); dash >= 0) {
    version.preRelease = rest.mid(dash + 1).split(u'.');
    rest.truncate(dash);
    if (!validIdentifiers(version.preRelease, true))
      return fail(whyNot,
                  QStringLiteral("`%1` has an invalid pre-release part").arg(update_errors::quotable(text)));
  }
  const QStringList core = rest.split(u'.');
  if (core.size() != 3)
    return fail(
        whyNot,
        QStringLiteral("`%1` is not of the form MAJOR.MINOR.PATCH").arg(update_errors::quotable(text)));
  if (!std::all_of(core.begin(), core.end(), isNumber))
    return fail(whyNot, QStringLiteral("`%1`: MAJOR, MINOR and PATCH must be numbers without leading zeros")
                            .arg(update_errors::quotable(text)));
  // The digits are already checked, so a failed conversion here means a value above the 64-bit
  // range.
  bool ok[3] = {};
  version.major = core[0].toULongLong(&ok[0]);
  version.minor = core[1].toULongLong(&ok[1]);
  version.patch = core[2].toULongLong(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2])
    return fail(whyNot, QStringLiteral("`%1`: a number is too large").arg(update_errors::quotable(text)));
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (const auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
      order != 0)
    return order;
  // A version without pre-release identifiers ranks above any pre-release of it.
  if (preRelease.isEmpty() || other.preRelease.isEmpty())
    return preRelease.isEmpty() <=> other.preRelease.isEmpty();
  const qsizetype common = std::min(preRelease.size(), other.preRelease.size());
  for (qsizetype i = 0; i < common; ++i)
    if (const auto order = compareIdentifier(preRelease[i], other.preRelease[i]); order != 0) return order;
  // When the shared identifiers are equal, the longer list ranks higher: `1.0.0-alpha` is below
  // `1.0.0-alpha.1`.
  return preRelease.size() <=> other.preRelease.size();
}

}  // namespace orvalis
