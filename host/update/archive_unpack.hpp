#pragma once

#include <QByteArray>
#include <QString>

namespace orvalis {

// Unpacks a gzip-compressed tar archive into `destination`, an existing empty folder. Entries may only be
// folders, regular files, links within the archive and symbolic links that stay inside it: an absolute
// path, a `..` step or a link that leads out stops the unpacking with UpdateError ("I/O error: ..."), and
// so does an archive of more than 10,000 entries or 4 GiB. Modes are kept within 0755. What was written
// so far stays in `destination` for the caller to remove.
void unpackArchive(const QByteArray& archive, const QString& destination);

}  // namespace orvalis
