#pragma once

#include <QString>
#include <functional>

namespace orvalis {

// Native message boxes. They never block the caller: the answer arrives through the callback once the
// user has closed the box.
class MessageDialogs {
 public:
  enum class Kind { Info, Warning, Error };

  virtual ~MessageDialogs() = default;
  virtual void message(Kind kind, const QString& title, const QString& text,
                       std::function<void()> closed) = 0;
  // Two buttons; the callback gets true for `acceptLabel`.
  virtual void ask(const QString& title, const QString& text, const QString& acceptLabel,
                   const QString& rejectLabel, std::function<void(bool accepted)> answered) = 0;
};

}  // namespace orvalis
