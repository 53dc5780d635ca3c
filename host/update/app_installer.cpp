/*
 * Replaces the installed application folder with one unpacked from an update archive.
 * installUpdate works in a temporary folder beside the installation and touches the installed
 * folder only in its last step, after the unpacked folder has passed the same isApplicationFolder
 * test as the installed one. removeStaleStagingFolders finds leftovers by the name pattern that
 * installUpdate uses, and checkInstallable tests the permissions without changing anything.
 */
#include "update/app_installer.hpp"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <system_error>

#include "platform/folder_swap.hpp"
#include "update/archive_unpack.hpp"
#include "update/update_error.hpp"

namespace orvalis {

namespace {

// The marker file is required as well, so a folder that merely holds a program of the right name
// does not qualify.
bool isApplicationFolder(const QString& folder, const AppInstallLayout& layout) {
  const QFileInfo executable(folder + u'/' + layout.executable);
  return QFileInfo(folder).isDir() && executable.isFile() && executable.isExecutable() &&
         QFileInfo(folder + u'/' + layout.marker).isFile();
}

// The staging folder's name before QTemporaryDir's six random characters.
QString stagingPrefix(const AppInstallLayout& layout) {
  // For `/opt/app` this gives `.app-update-`. Creation and clean-up both build on it, so leftovers
  // are found only while they agree.
  return QStringLiteral(".") + QFileInfo(layout.appFolder).fileName() + QStringLiteral("-update-");
}

void requireApplicationFolder(const AppInstallLayout& layout) {
  // A program started from anywhere else (the build folder, say) must never have its folder replaced.
  if (!isApplicationFolder(layout.appFolder, layout))
    throw UpdateError(update_errors::io(
        QStringLiteral("`%1` is not an installed application folder").arg(layout.appFolder)));
}

}  // namespace

void checkInstallable(const AppInstallLayout& layout) {
  requireApplicationFolder(layout);
  const QString holder = QFileInfo(layout.appFolder).absolutePath();
  for (const QString& folder : {holder, layout.appFolder})
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
      throw UpdateError(update_errors::folderNotWritable(folder));
}

void removeStaleStagingFolders(const AppInstallLayout& layout) {
  if (!isApplicationFolder(layout.appFolder, layout)) return;
  // The comparison below is strict: at 12:00 UTC a folder last changed at 10:59 is removed, one
  // changed at exactly 11:00 stays.
  const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-3600);
  const QDir holder = QFileInfo(layout.appFolder).absoluteDir();
  const QFileInfoList leftovers =
      holder.entryInfoList({stagingPrefix(layout) + QStringLiteral("??????")},
                           QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QFileInfo& leftover : leftovers)
    if (leftover.lastModified().toUTC() < stale) QDir(leftover.filePath()).removeRecursively();
}

void installUpdate(const QByteArray& archive, const AppInstallLayout& layout) {
  requireApplicationFolder(layout);

  const QFileInfo installed(layout.appFolder);
  // The destructor removes this folder with whatever is still in it, on return and on every throw
  // below.
  QTemporaryDir staging(installed.absolutePath() + u'/' + stagingPrefix(layout) + QStringLiteral("XXXXXX"));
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
    // Only std::system_error is translated here; another exception type would reach the caller as
    // it is.
    replaceFolder(layout.appFolder, replacement, staging.filePath(QStringLiteral("previous")));
  } catch (const std::system_error&) {
    throw UpdateError(update_errors::moveFailed());
  }
}

}  // namespace orvalis
