#pragma once

#include <QEvent>
#include <chrono>
#include <functional>
#include <optional>

namespace orvalis {

// Whether the user has just acted on the window, as a browser decides whether a page may open a popup.
// The page may open one address outside the app per action (a click, a key, a touch), within five
// seconds of it, so a faulty page cannot open browser tabs in a loop or unasked.
class UserActivation {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit UserActivation(Clock clock = std::chrono::steady_clock::now);

  void noteAction();
  // True once per action, while it is recent.
  bool consume();

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> lastAction_;
};

// Input the user gave, as opposed to moves, scrolls, held-down keys repeating and the like.
bool isUserAction(const QEvent& event);

}  // namespace orvalis
