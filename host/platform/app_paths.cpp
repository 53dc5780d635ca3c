/*
 * Places the engine's data and cache in "webengine" subfolders of the per-application locations,
 * without creating them.
 */
#include "platform/app_paths.hpp"

#include <QStandardPaths>

namespace orvalis {

QString webStorageDir() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/webengine");
}

QString webCacheDir() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/webengine");
}

}  // namespace orvalis
