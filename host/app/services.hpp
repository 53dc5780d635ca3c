#pragma once

#include <memory>

#include "platform/message_dialogs.hpp"
#include "platform/save_dialog.hpp"
#include "platform/url_opener.hpp"

namespace orvalis {

// The operating-system services the host hands to its parts.
struct Services {
  std::unique_ptr<UrlOpener> urlOpener;
  std::unique_ptr<MessageDialogs> dialogs;
  std::unique_ptr<SaveDialog> saveDialog;
};

Services makeQtServices();

}  // namespace orvalis
