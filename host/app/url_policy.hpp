#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace orvalis {

// Only web, mail and telephone addresses ever leave the app for the operating system; anything else
// (file:, javascript:, data:, custom schemes that start local programs, ...) is refused.
bool isExternallyOpenable(const QUrl& url);

// The form of an openable address that is handed to the system: a mail address keeps only its subject and
// body, so a page cannot make the mail program add recipients (cc, bcc) or attach local files.
QUrl externalFormOf(const QUrl& url);

enum class NavigationDecision {
  Allow,           // stays in the view: the app's own pages
  OpenExternally,  // cancelled here, handed to the system browser
  Block,           // cancelled, nothing else happens
};

// The view only ever shows orvalis://app/. A navigation away that the engine reports as a clicked link is
// for the system browser; Qt 6.4 reports any script's navigation that way too, so whether the user has just
// acted decides it (openExternally). Every other navigation away (redirects, forms, typed) is cancelled.
NavigationDecision decideNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);

// New windows (target="_blank", window.open) never open inside the app; a user-initiated one with an
// openable address goes to the system browser.
NavigationDecision decideNewWindow(const QUrl& url, bool userInitiated);

}  // namespace orvalis
