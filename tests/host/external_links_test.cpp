/*
 * Exercises how a user action pays for opening one external address, and which Qt events count as
 * such an action. Each scenario replays timed steps against a fresh activation and a fake opener,
 * then compares the addresses that reached the opener, in order. The clock is a local variable, so
 * five-second limits are tested without waiting.
 */
#include "app/external_links.hpp"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QStringList>

namespace orvalis {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

class RecordingOpener final : public UrlOpener {
 public:
  bool open(const QUrl& url) override {
    opened << url.toString();
    return true;
  }
  QStringList opened;
};

// One step of a scenario: the user acts, or the page asks to open an address, at a time in milliseconds.
struct Step {
  int atMs;
  const char* open;  // null: the user clicks or types
};

TEST(ExternalLinks, ThePageOpensOneAddressPerRecentUserAction) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    QStringList opened;
  } cases[] = {
      {"no action: a page fault cannot open anything", {{0, "https://example.org/a"}}, {}},
      {"a click opens one address, not a loop of them",
       {{0, nullptr},
        {40, "https://example.org/a"},
        {50, "https://example.org/a"},
        {60, "https://example.org/b"}},
       {"https://example.org/a"}},
      {"each action one address",
       {{0, nullptr}, {40, "https://example.org/a"}, {900, nullptr}, {950, "https://example.org/b"}},
       {"https://example.org/a", "https://example.org/b"}},
      {"actions do not add up",
       {{0, nullptr}, {10, nullptr}, {20, "mailto:a@example.org"}, {30, "tel:+1555"}},
       {"mailto:a@example.org"}},
      {"an action lasts five seconds",
       {{0, nullptr}, {5000, "https://example.org/a"}},
       {"https://example.org/a"}},
      {"an older action is spent", {{0, nullptr}, {5001, "https://example.org/a"}}, {}},
      {"a refused address leaves the action for the next",
       {{0, nullptr}, {10, "file:///etc/passwd"}, {20, "https://example.org/a"}},
       {"https://example.org/a"}},
  };
  for (const auto& c : cases) {
    Time now;
    // The clock lambda holds a reference to `now`, so `now` must be declared first and outlive the
    // activation. Moving it between steps puts the limit between 5000 ms, which still opens, and
    // 5001 ms, which does not.
    UserActivation activation([&now] { return now; });
    RecordingOpener opener;
    for (const Step& step : c.steps) {
      now = Time(milliseconds(step.atMs));
      // A null address marks a user action. With actions at 0 and 10 ms, the request at 20 ms
      // opens and the one at 30 ms does not: a second action renews the permission instead of
      // adding one.
      if (step.open)
        openExternally(opener, activation, QUrl(QString::fromLatin1(step.open), QUrl::StrictMode));
      else
        activation.noteAction();
    }
    EXPECT_EQ(opener.opened, c.opened) << c.name;
  }
}

TEST(ExternalLinks, CountsPressesAndFreshKeysAsActions) {
  const std::pair<QEvent::Type, bool> kinds[] = {
      {QEvent::MouseButtonPress, true}, {QEvent::MouseButtonRelease, true}, {QEvent::TouchBegin, true},
      {QEvent::TouchEnd, true},         {QEvent::MouseMove, false},         {QEvent::Wheel, false},
      {QEvent::HoverEnter, false},      {QEvent::FocusIn, false},
  };
  for (const auto& [type, action] : kinds) EXPECT_EQ(isUserAction(QEvent(type)), action) << type;
  EXPECT_TRUE(isUserAction(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier)));
  // The last constructor argument marks the event as auto-repeat, the only difference from the
  // accepted key press above.
  EXPECT_FALSE(isUserAction(QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true)))
      << "a held key repeating is one action";
  EXPECT_FALSE(isUserAction(QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier)));
}

}  // namespace
}  // namespace orvalis
