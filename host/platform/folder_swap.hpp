#pragma once

#include <QString>

namespace orvalis {

// Puts `replacement` in the place of `installed`, two folders on the same file system. Where the system can
// exchange two paths in one step, it does, so `installed` always names a complete folder; elsewhere the
// old folder is first moved to `parking` and put back if the second move fails. On success the old folder
// is at `replacement` or `parking`, and `installed` carries a fresh modification time.
// Throws std::system_error when the folder cannot be replaced; `installed` is then as before.
void replaceFolder(const QString& installed, const QString& replacement, const QString& parking);

}  // namespace orvalis
