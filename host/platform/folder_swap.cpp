#include "platform/folder_swap.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace orvalis {

namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

bool exchange(const QByteArray& a, const QByteArray& b) {
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) return true;
  // Some file systems cannot exchange; the two-step move below is the fallback.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) fail("exchange folders");
#endif
  return false;
}

}  // namespace

void replaceFolder(const QString& installed, const QString& replacement, const QString& parking) {
  const QByteArray target = installed.toLocal8Bit();
  const QByteArray source = replacement.toLocal8Bit();
  if (!exchange(target, source)) {
    const QByteArray parked = parking.toLocal8Bit();
    if (::rename(target.constData(), parked.constData()) != 0) fail("move the installed folder aside");
    if (::rename(source.constData(), target.constData()) != 0) {
      const int error = errno;
      ::rename(parked.constData(), target.constData());
      errno = error;
      fail("move the new folder into place");
    }
  }
  // A touched folder tells the system's caches that the application changed.
  ::utimensat(AT_FDCWD, target.constData(), nullptr, 0);
}

}  // namespace orvalis
