#pragma once

#include <functional>

#include "update/update_service.hpp"

namespace orvalis {

// The update service's surroundings in the real program: Qt Network trusting the settings' extra certificate
// authorities, standard error, the given dialogs and restart request.
UpdateService::Environment makeQtUpdateEnvironment(const UpdaterSettings& settings,
                                                   const AppInstallLayout& layout, MessageDialogs& dialogs,
                                                   std::function<void()> requestRestart);

}  // namespace orvalis
