/*
 * Starts a program with posix_spawn and returns without waiting for it.
 */
#include "platform/relaunch.hpp"

#include <spawn.h>

#include <QByteArray>

extern char** environ;

namespace orvalis {

bool launchDetached(const QString& executable) {
  const QByteArray path = executable.toLocal8Bit();
  char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
  pid_t child = 0;
  // posix_spawn returns an error number instead of setting errno; zero is success.
  return ::posix_spawn(&child, path.constData(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace orvalis
