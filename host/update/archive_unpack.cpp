#include "update/archive_unpack.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QStringList>
#include <memory>

#include "update/update_error.hpp"

namespace orvalis {

namespace {

// More than any release of the application holds; a bigger archive is not one of ours. A tiny archive can
// hold tens of thousands of empty files, so the number of entries has its own limit.
constexpr la_int64_t kMaxUnpackedBytes = la_int64_t{4} << 30;
constexpr int kMaxEntries = 10000;

struct ReaderDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterDeleter {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;
using Writer = std::unique_ptr<archive, WriterDeleter>;

[[noreturn]] void refuse(const QString& reason) { throw UpdateError(update_errors::io(reason)); }

QString errorOf(archive* handle) {
  const char* text = archive_error_string(handle);
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown archive error");
}

// The entry's path as components below the destination: relative, no `..`, `.` steps dropped.
QStringList checkedComponents(const QString& path) {
  if (path.startsWith(u'/')) refuse(QStringLiteral("archive entry `%1` has an absolute path").arg(path));
  QStringList components;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QStringLiteral(".."))
      refuse(QStringLiteral("archive entry `%1` leaves the folder").arg(path));
    if (part != QStringLiteral(".")) components << part;
  }
  if (components.isEmpty()) refuse(QStringLiteral("archive entry `%1` has no name").arg(path));
  return components;
}

// A symbolic link may only lead down from its own folder: without `..` every link it passes through also
// leads down, so the resolved path cannot leave the archive's folder, whatever the other links are. A hard
// link names a path from the archive's top, which the same rule keeps inside.
void checkLinkTarget(const QString& path, const QString& target) {
  const bool leaves =
      target.isEmpty() || target.startsWith(u'/') || target.split(u'/').contains(QStringLiteral(".."));
  if (leaves) refuse(QStringLiteral("archive entry `%1` links outside the folder (`%2`)").arg(path, target));
}

QByteArray under(const QString& destination, const QStringList& components) {
  return (destination + u'/' + components.join(u'/')).toUtf8();
}

}  // namespace

void unpackArchive(const QByteArray& bytes, const QString& folder) {
  // The secure-symlinks guard refuses any link on the way, the destination's own path included.
  const QString destination = QFileInfo(folder).canonicalFilePath();
  if (destination.isEmpty()) refuse(QStringLiteral("the folder `%1` does not exist").arg(folder));
  const Reader reader(archive_read_new());
  const Writer writer(archive_write_disk_new());
  if (!reader || !writer) refuse(QStringLiteral("out of memory"));
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // Owners are not restored; the flags are a second guard behind the path checks below.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_UNLINK);
  if (archive_read_open_memory(reader.get(), bytes.constData(), static_cast<size_t>(bytes.size())) !=
      ARCHIVE_OK)
    refuse(QStringLiteral("the update archive cannot be read: ") + errorOf(reader.get()));

  la_int64_t unpacked = 0;
  int entries = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
      refuse(QStringLiteral("the update archive cannot be read: ") + errorOf(reader.get()));
    if (++entries > kMaxEntries)
      refuse(QStringLiteral("the update archive holds more than %1 entries").arg(kMaxEntries));

    const QString path = QString::fromUtf8(archive_entry_pathname(entry));
    const QStringList components = checkedComponents(path);
    archive_entry_copy_pathname(entry, under(destination, components).constData());

    if (const char* link = archive_entry_hardlink(entry)) {
      const QString target = QString::fromUtf8(link);
      checkLinkTarget(path, target);
      archive_entry_copy_hardlink(entry, under(destination, checkedComponents(target)).constData());
    } else {
      switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR:
          break;
        case AE_IFLNK:
          checkLinkTarget(path, QString::fromUtf8(archive_entry_symlink(entry)));
          break;
        default:
          refuse(QStringLiteral("archive entry `%1` is not a file, folder or link").arg(path));
      }
    }
    // Read and execute as the archive says, written by the owner only: no set-user-id, set-group-id or
    // sticky bits, and nothing another user could change.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);

    unpacked += archive_entry_size(entry);
    if (unpacked > kMaxUnpackedBytes) refuse(QStringLiteral("the update archive unpacks to more than 4 GiB"));

    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
      refuse(QStringLiteral("cannot unpack `%1`: %2").arg(path, errorOf(writer.get())));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
      const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
      if (read == ARCHIVE_EOF) break;
      if (read != ARCHIVE_OK)
        refuse(QStringLiteral("the update archive cannot be read: ") + errorOf(reader.get()));
      if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
        refuse(QStringLiteral("cannot unpack `%1`: %2").arg(path, errorOf(writer.get())));
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
      refuse(QStringLiteral("cannot unpack `%1`: %2").arg(path, errorOf(writer.get())));
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
    refuse(QStringLiteral("cannot finish unpacking: ") + errorOf(writer.get()));
}

}  // namespace orvalis
