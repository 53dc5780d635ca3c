/*
 * Turns each request to navigate or to open a window into one of three outcomes: load it here,
 * hand it to the system browser through openExternally(), or log and drop it. The decisions come
 * from url_policy. The opener and the activation are held by reference, so both must outlive the
 * page.
 */
#include "app/app_page.hpp"

#include <QWebEngineNewWindowRequest>
#include <iostream>

#include "app/external_links.hpp"
#include "app/url_policy.hpp"

namespace orvalis {

AppPage::AppPage(QWebEngineProfile* profile, UrlOpener& opener, UserActivation& activation, QObject* parent)
    : QWebEnginePage(profile, parent), opener_(opener), activation_(activation) {
  // Not calling openIn() refuses the window: no page is ever created for it.
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    if (decideNewWindow(request.requestedUrl(), request.isUserInitiated()) ==
        NavigationDecision::OpenExternally)
      openExternally(opener_, activation_, request.requestedUrl());
    else
      std::cerr << "blocked new window: " << request.requestedUrl().toEncoded().left(200).toStdString()
                << '\n';
  });
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  switch (decideNavigation(url, type, isMainFrame)) {
    case NavigationDecision::Allow:
      return true;
    // False cancels the load in this view whether or not the address was handed on, so
    // openExternally()'s result is ignored.
    case NavigationDecision::OpenExternally:
      openExternally(opener_, activation_, url);
      return false;
    case NavigationDecision::Block:
      break;
  }
  std::cerr << "blocked navigation: " << url.toEncoded().left(200).toStdString() << '\n';
  return false;
}

}  // namespace orvalis
