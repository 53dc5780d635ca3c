#pragma once

#include "platform/save_dialog.hpp"

namespace orvalis {

class QtSaveDialog final : public SaveDialog {
 public:
  void choose(const Request& request, Answer answered) override;
};

// Test builds only: answers every request at once with a fixed path, or as a cancel when the answer is
// "cancel", so the desktop tests can save without a person at the dialog.
class PresetSaveDialog final : public SaveDialog {
 public:
  explicit PresetSaveDialog(QString answer);
  void choose(const Request& request, Answer answered) override;

 private:
  QString answer_;
};

}  // namespace orvalis
