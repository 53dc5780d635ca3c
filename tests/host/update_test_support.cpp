/*
 * Turns lists of ArchiveEntry into gzip tar bytes or real folders, and turns a folder into a map
 * of strings, so a tree can be captured before and after an action and compared. Setup errors from
 * libarchive and from creating or writing files surface as std::runtime_error, whereas failureOf
 * converts only UpdateError, which keeps a broken fixture apart from an update failure.
 * Event-driven tests go through waitUntil, which creates the shared application itself before it
 * processes events.
 */
#include "update_test_support.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <memory>
#include <stdexcept>

#include "update/update_error.hpp"

namespace orvalis::testing {

QString failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const UpdateError& error) {
    return error.text();
  }
  return QStringLiteral("(no failure)");
}

namespace {

struct WriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// The target is the byte array whose address was given to archive_write_open. Returning the full
// length tells libarchive that the whole block was consumed.
la_ssize_t appendTo(archive*, void* target, const void* buffer, size_t length) {
  static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
  return static_cast<la_ssize_t>(length);
}

// Warnings count as failures too, since only ARCHIVE_OK passes. The exception copies the message
// before unwinding frees the writer that owns it.
void check(int status, archive* writer) {
  if (status != ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer));
}

}  // namespace

QByteArray makeTarGz(const std::vector<ArchiveEntry>& entries) {
  // Must be declared before the writer, so that it outlives it: when an exception unwinds, freeing
  // an open writer can still push output through appendTo into this array.
  QByteArray bytes;
  const std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
  // Filter and format have to be chosen before the archive is opened.
  check(archive_write_add_filter_gzip(writer.get()), writer.get());
  check(archive_write_set_format_pax_restricted(writer.get()), writer.get());
  check(archive_write_open(writer.get(), &bytes, nullptr, appendTo, nullptr), writer.get());
  for (const ArchiveEntry& item : entries) {
    const std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_copy_pathname(entry.get(), item.path.toUtf8().constData());
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(item.mode));
    // A fixed time keeps the entry headers independent of when the test runs.
    archive_entry_set_mtime(entry.get(), 1767225600, 0);
    switch (item.type) {
      case ArchiveEntry::Type::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The header stores the size, so it has to be set before archive_write_header; data beyond
        // it would not be accepted.
        archive_entry_set_size(entry.get(), item.content.size());
        break;
      case ArchiveEntry::Type::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case ArchiveEntry::Type::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_copy_symlink(entry.get(), item.content.constData());
        break;
      case ArchiveEntry::Type::Hardlink:
        // A hard link is stored as a regular file with a target path. Its content is that target
        // and not data, which is why the write below is limited to the File type.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_copy_hardlink(entry.get(), item.content.constData());
        break;
      case ArchiveEntry::Type::Fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    check(archive_write_header(writer.get(), entry.get()), writer.get());
    if (item.type == ArchiveEntry::Type::File && !item.content.isEmpty() &&
        archive_write_data(writer.get(), item.content.constData(),
                           static_cast<size_t>(item.content.size())) != item.content.size())
      throw std::runtime_error(archive_error_string(writer.get()));
  }
  // Closing writes the end of the tar and flushes gzip, so it must happen before the bytes are
  // returned. Left to the deleter, an error here would go unnoticed.
  check(archive_write_close(writer.get()), writer.get());
  return bytes;
}

std::vector<ArchiveEntry> appFolderEntries(const QByteArray& executable) {
  using Type = ArchiveEntry::Type;
  return {
      {"Orvalis", Type::Folder, {}, 0755},
      {"Orvalis/orvalis", Type::File, executable, 0755},
      {"Orvalis/com.velmar.orvalis.desktop", Type::File, "[Desktop Entry]\nName=Orvalis\n", 0644},
      {"Orvalis/icons", Type::Folder, {}, 0755},
      {"Orvalis/icons/icon-512.png", Type::File, "\x89PNG icon", 0644},
  };
}

QMap<QString, QString> snapshot(const QString& folder) {
  QMap<QString, QString> items;
  // Hidden adds dot files, and System adds broken links and special files. Without FollowSymlinks
  // the walk does not descend into linked folders.
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    // The mask drops the file type bits: 0100644 becomes "644". The mode comes from lstat, which
    // describes a link itself and not its target.
    const QString mode = QString::number(status.st_mode & 07777, 8);
    const QString relative = QDir(folder).relativeFilePath(path);
    // Links are tested first because isDir follows them and would record a link to a folder as a
    // folder.
    if (info.isSymLink()) {
      items[relative] = QStringLiteral("link ") + info.symLinkTarget();
    } else if (info.isDir()) {
      items[relative] = QStringLiteral("folder ") + mode;
    } else {
      QFile file(path);
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
      // Short contents stay readable in a failure; long ones are compared by hash.
      const QByteArray shown = bytes.size() <= 64
                                   ? bytes.toHex()
                                   : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
      // A file with mode 0644 that contains "hi" becomes "file 644 6869".
      items[relative] = QStringLiteral("file ") + mode + u' ' + QString::fromLatin1(shown);
    }
  }
  return items;
}

void writeTree(const QString& folder, const std::vector<ArchiveEntry>& entries) {
  for (const ArchiveEntry& item : entries) {
    const QString path = folder + u'/' + item.path;
    if (item.type == ArchiveEntry::Type::Folder) {
      if (!QDir().mkpath(path)) throw std::runtime_error("cannot create a folder");
      // Folders keep the mode they were created with; item.mode is applied to files only.
      continue;
    }
    // Parents are created here, so a file's folder need not be listed before it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(item.content) != item.content.size())
      throw std::runtime_error("cannot write a file");
    // Closing flushes buffered bytes first. The mode is then set explicitly because a newly
    // created file gets default permissions reduced by the umask.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(item.mode));
  }
}

ReadOnlyFolder::ReadOnlyFolder(QString folder) : folder_(std::move(folder)) {
  ::chmod(QFile::encodeName(folder_).constData(), 0555);
  // Root passes the access check despite mode 0555, so only then is chattr tried. If it cannot
  // start or fails, immutable_ stays false and the destructor leaves the flag alone.
  if (!holds())
    immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  // The flag has to go first, since the mode of an immutable folder cannot be changed.
  if (immutable_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
  ::chmod(QFile::encodeName(folder_).constData(), 0755);
}

bool ReadOnlyFolder::holds() const { return ::access(QFile::encodeName(folder_).constData(), W_OK) != 0; }

QCoreApplication& testApp() {
  // QCoreApplication keeps references to argc and argv, so they are static and initialised before
  // it.
  static int argc = 1;
  static char name[] = "host_unit_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  testApp();
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (clock.hasExpired(timeoutMs)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending; the pause keeps the loop from
    // spinning.
    QThread::msleep(5);
  }
  return true;
}

}  // namespace orvalis::testing
