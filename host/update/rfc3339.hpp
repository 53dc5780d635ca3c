#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvalis {

// An RFC 3339 date-time ("2026-03-01T12:00:00Z", "2026-03-01t12:00:00.5+02:00"), in UTC. A leap second
// (:60) is kept as the last second of its minute. `whyNot` receives the reason when it is not one.
std::optional<QDateTime> parseRfc3339(const QString& text, QString* whyNot = nullptr);

}  // namespace orvalis
