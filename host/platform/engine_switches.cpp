/*
 * Keeps engine switches out by unsetting variables and cutting the argument list short.
 */
#include "platform/engine_switches.hpp"

#include <QByteArrayView>
#include <QtGlobal>

namespace orvalis {

void clearEngineSwitchVariables() {
  qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
}

std::vector<char*> withoutEngineSwitches(int argc, char* argv[]) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && QByteArrayView(argv[i]).compare("--webEngineArgs", Qt::CaseInsensitive) == 0) break;
    kept.push_back(argv[i]);
  }
  // The null counts in size(), so main subtracts one to get the argument count.
  kept.push_back(nullptr);
  return kept;
}

}  // namespace orvalis
