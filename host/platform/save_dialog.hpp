#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvalis {

// The system's "Save as" dialog. It never blocks the caller: the answer arrives through the callback once
// the user has closed it.
class SaveDialog {
 public:
  struct Request {
    QString title;
    QString startPath;      // folder and proposed file name
    QString filter;         // one name filter, as "CSV (*.csv)"
    QString defaultSuffix;  // added by the dialog to a name typed without one, where it can
  };
  // The chosen path, or nothing when the user cancelled.
  using Answer = std::function<void(const std::optional<QString>& path)>;

  virtual ~SaveDialog() = default;
  virtual void choose(const Request& request, Answer answered) = 0;
};

}  // namespace orvalis
