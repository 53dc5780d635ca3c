#include "update/app_installer.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <system_error>

#include "platform/folder_swap.hpp"
#include "update/archive_unpack.hpp"
#include "update/update_error.hpp"

namespace orvalis {

namespace {

bool isApplicationFolder(const QString& folder, const AppInstallLayout& layout) {
  const QFileInfo executable(folder + u'/' + layout.executable);
  return QFileInfo(folder).isDir() && executable.isFile() && executable.isExecutable() &&
         QFileInfo(folder + u'/' + layout.marker).isFile();
}

}  // namespace

void installUpdate(const QByteArray& archive, const AppInstallLayout& layout) {
  // A program started from anywhere else (the build folder, say) must never have its folder replaced.
  if (!isApplicationFolder(layout.appFolder, layout))
    throw UpdateError(update_errors::io(
        QStringLiteral("`%1` is not an installed application folder").arg(layout.appFolder)));

  const QFileInfo installed(layout.appFolder);
  QTemporaryDir staging(installed.absolutePath() + QStringLiteral("/.") + installed.fileName() +
                        QStringLiteral("-update-XXXXXX"));
  if (!staging.isValid()) throw UpdateError(update_errors::moveFailed());

  const QString unpacked = staging.filePath(QStringLiteral("unpacked"));
  if (!QDir().mkdir(unpacked))
    throw UpdateError(update_errors::io(QStringLiteral("cannot create `%1`").arg(unpacked)));
  unpackArchive(archive, unpacked);

  const QString replacement = unpacked + u'/' + layout.archiveFolder;
  // A link would be swapped in as it is and point at nothing once the staging folder is gone.
  if (QFileInfo(replacement).isSymLink())
    throw UpdateError(update_errors::io(
        QStringLiteral("the update archive's `%1` is a link, not a folder").arg(layout.archiveFolder)));
  if (!isApplicationFolder(replacement, layout))
    throw UpdateError(
        update_errors::io(QStringLiteral("the update archive holds no complete `%1` folder (`%2`)")
                              .arg(layout.archiveFolder, layout.archiveFolder + u'/' + layout.executable)));
  try {
    replaceFolder(layout.appFolder, replacement, staging.filePath(QStringLiteral("previous")));
  } catch (const std::system_error&) {
    throw UpdateError(update_errors::moveFailed());
  }
}

}  // namespace orvalis
