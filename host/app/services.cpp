/*
 * Builds the Qt versions of the address opener, message boxes and save dialog, each owned by the
 * returned struct.
 */
#include "app/services.hpp"

#include "platform/qt_message_dialogs.hpp"
#include "platform/qt_save_dialog.hpp"
#include "platform/qt_url_opener.hpp"

namespace orvalis {

Services makeQtServices() {
  return Services{std::make_unique<QtUrlOpener>(), std::make_unique<QtMessageDialogs>(),
                  std::make_unique<QtSaveDialog>()};
}

}  // namespace orvalis
