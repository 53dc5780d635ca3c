#pragma once

#include "app/command_dispatcher.hpp"
#include "update/update_service.hpp"

namespace orvalis {

// `check_update_manual`: runs the user's update check and resolves the page's call, with no value, as soon
// as the outcome's dialog is on screen. Failures are the dialog's business, never a rejection.
void addUpdateCommand(CommandDispatcher& commands, UpdateService& updater);

}  // namespace orvalis
