/*
 * Checks the URL policy with tables of addresses and expected answers: which addresses may leave
 * for another program, in what form they are handed over, and what happens to a navigation or a
 * new window. The expectations do not abort the test, so one failing row still lets the later rows
 * run, and each message carries the row's address to identify it.
 */
#include "app/url_policy.hpp"

#include <gtest/gtest.h>

namespace orvalis {
namespace {

using Decision = NavigationDecision;
using Type = QWebEnginePage::NavigationType;

// Lets a failed comparison print a word instead of an enum number. Block leaves the switch and
// shares the final return, which gives the function a result on each path without a default label.
const char* nameOf(Decision decision) {
  switch (decision) {
    case Decision::Allow:
      return "Allow";
    case Decision::OpenExternally:
      return "OpenExternally";
    case Decision::Block:
      break;
  }
  return "Block";
}

TEST(OpenUrlAllowList, OnlyWebMailAndTelephoneAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://earthquake.usgs.gov/earthquakes/eventpage/us7000abcd", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/Path", true},
      {"mailto:someone@example.org?subject=Orvalis", true},
      {"tel:+41441234567", true},
      {"https://", false},
      {"http:///nohost", false},
      {"mailto:", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"orvalis://app/index.html", false},
      {"about:blank", false},
      {"ftp://example.org/file", false},
      {"smb://server/share", false},
      {"vscode://file/etc/passwd", false},
      {"//example.org/path", false},
      {"example.org", false},
      {"", false},
  };
  // StrictMode makes QUrl reject malformed text instead of repairing it, so the policy is asked
  // about the address as written.
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(isExternallyOpenable(QUrl(QString::fromLatin1(url), QUrl::StrictMode)), allowed) << url;
}

TEST(OpenUrlAllowList, MailAddressesKeepOnlySubjectAndBody) {
  // In the second row cc, bcc and attach are dropped while Subject stays, capital included, so
  // names match regardless of case but are not rewritten. When no parameter survives, the "?" goes
  // as well. The https row keeps its cc=1, because the filter concerns mail addresses only.
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:someone@example.org?subject=Hi%20there&body=Line%0A2",
       "mailto:someone@example.org?subject=Hi%20there&body=Line%0A2"},
      {"mailto:someone@example.org?cc=other@example.org&Subject=Hi&bcc=x@example.org&attach=/etc/passwd",
       "mailto:someone@example.org?Subject=Hi"},
      {"mailto:someone@example.org?attachment=file:///home/user/.ssh/id_rsa", "mailto:someone@example.org"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"https://example.org/search?cc=1&q=quake", "https://example.org/search?cc=1&q=quake"},
  };
  // The encoded form is compared so that escapes such as %20 and %0A must come through unchanged.
  for (const auto& [url, handed] : cases)
    EXPECT_EQ(externalFormOf(QUrl(QString::fromLatin1(url))).toEncoded().toStdString(), handed) << url;
}

// One navigation: its address, how it was started, whether it targets the main frame, and the
// expected decision.
struct NavigationCase {
  const char* url;
  Type type;
  bool mainFrame;
  Decision expected;
};

TEST(NavigationGuard, TheViewStaysOnTheAppOrigin) {
  const NavigationCase cases[] = {
      {"orvalis://app/index.html", Type::NavigationTypeTyped, true, Decision::Allow},
      {"orvalis://app/index.html#license", Type::NavigationTypeLinkClicked, true, Decision::Allow},
      {"orvalis://app/index.html", Type::NavigationTypeReload, true, Decision::Allow},
      {"orvalis://app/index.html", Type::NavigationTypeOther, false, Decision::Allow},
      {"about:blank", Type::NavigationTypeOther, false, Decision::Allow},
      // Web links the user clicked leave for the system browser.
      {"https://earthquake.usgs.gov/", Type::NavigationTypeLinkClicked, true, Decision::OpenExternally},
      {"mailto:a@example.org", Type::NavigationTypeLinkClicked, true, Decision::OpenExternally},
      {"tel:+1555", Type::NavigationTypeLinkClicked, true, Decision::OpenExternally},
      // Everything else away from the app is cancelled without opening anything.
      {"https://example.org/", Type::NavigationTypeOther, true, Decision::Block},
      {"https://example.org/", Type::NavigationTypeRedirect, true, Decision::Block},
      {"https://example.org/", Type::NavigationTypeFormSubmitted, true, Decision::Block},
      {"https://example.org/", Type::NavigationTypeTyped, true, Decision::Block},
      {"https://example.org/", Type::NavigationTypeLinkClicked, false, Decision::Block},
      {"about:blank", Type::NavigationTypeOther, true, Decision::Block},
      {"file:///etc/passwd", Type::NavigationTypeLinkClicked, true, Decision::Block},
      {"javascript:alert(1)", Type::NavigationTypeLinkClicked, true, Decision::Block},
      {"data:text/html,hi", Type::NavigationTypeLinkClicked, true, Decision::Block},
      {"orvalis://evil/index.html", Type::NavigationTypeLinkClicked, true, Decision::Block},
      {"orvalis://app:1/index.html", Type::NavigationTypeTyped, true, Decision::Block},
      {"view-source:orvalis://app/index.html", Type::NavigationTypeTyped, true, Decision::Block},
  };
  for (const auto& c : cases) {
    const Decision decision = decideNavigation(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame);
    EXPECT_STREQ(nameOf(decision), nameOf(c.expected))
        << c.url << " type " << c.type << " main " << c.mainFrame;
  }
}

TEST(NavigationGuard, NewWindowsNeverOpenInsideTheApp) {
  const std::tuple<const char*, bool, Decision> cases[] = {
      {"https://example.org/x", true, Decision::OpenExternally},
      {"mailto:a@example.org", true, Decision::OpenExternally},
      {"https://example.org/x", false, Decision::Block},
      {"orvalis://app/index.html", true, Decision::Block},
      {"file:///etc/passwd", true, Decision::Block},
      {"javascript:void(0)", true, Decision::Block},
      {"about:blank", true, Decision::Block},
  };
  for (const auto& [url, userInitiated, expected] : cases)
    EXPECT_STREQ(nameOf(decideNewWindow(QUrl(QString::fromLatin1(url)), userInitiated)), nameOf(expected))
        << url << " user " << userInitiated;
}

}  // namespace
}  // namespace orvalis
