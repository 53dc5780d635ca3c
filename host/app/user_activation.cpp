/*
 * Remembers when the user last acted and lets one request spend that moment; a newer action
 * replaces an unspent one rather than adding to it.
 */
#include "app/user_activation.hpp"

#include <QKeyEvent>

namespace orvalis {

namespace {

// A browser's transient activation lasts as long.
constexpr std::chrono::seconds kLifespan{5};

}  // namespace

UserActivation::UserActivation(Clock clock) : clock_(std::move(clock)) {}

void UserActivation::noteAction() { lastAction_ = clock_(); }

bool UserActivation::consume() {
  // Exactly five seconds still counts.
  const bool recent = lastAction_ && clock_() - *lastAction_ <= kLifespan;
  // Cleared even when too old, so a second call without new input returns false.
  lastAction_.reset();
  return recent;
}

bool isUserAction(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
      return true;
    case QEvent::KeyPress:
      return !static_cast<const QKeyEvent&>(event).isAutoRepeat();
    default:
      return false;
  }
}

}  // namespace orvalis
