/*
 * Shows the message boxes through QMessageBox; the class holds no state, so each open box carries
 * its own callback.
 */
#pragma once

#include "platform/message_dialogs.hpp"

namespace orvalis {

class QtMessageDialogs final : public MessageDialogs {
 public:
  void message(Kind kind, const QString& title, const QString& text, std::function<void()> closed) override;
  void ask(const QString& title, const QString& text, const QString& acceptLabel, const QString& rejectLabel,
           std::function<void(bool accepted)> answered) override;
};

}  // namespace orvalis
