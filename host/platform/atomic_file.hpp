#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvalis {

// Writes `bytes` to `path` as a whole or not at all: into a temporary file beside it that is renamed over
// the path once everything is on disk. A failure (no permission, disk full, folder gone) leaves neither the
// temporary file nor a partial one, and an existing file at `path` untouched. Returns the system's reason
// on failure.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace orvalis
