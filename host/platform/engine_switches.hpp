#pragma once

#include <vector>

namespace orvalis {

// The web engine's Chromium takes switches from QTWEBENGINE_CHROMIUM_FLAGS and from the command line after
// --webEngineArgs, and opens a remote-debugging port when QTWEBENGINE_REMOTE_DEBUGGING is set. That port
// hands the page and its bridge to any local process, unasked, so only test builds (CMake setting
// ORVALIS_ENGINE_DEBUGGING) take any of them; a release removes them before the engine starts.

// Removes QTWEBENGINE_CHROMIUM_FLAGS and QTWEBENGINE_REMOTE_DEBUGGING from this process's environment.
void clearEngineSwitchVariables();

// The command line up to --webEngineArgs (in any case, as the engine finds it), then the null pointer
// that ends an argument vector.
std::vector<char*> withoutEngineSwitches(int argc, char* argv[]);

}  // namespace orvalis
