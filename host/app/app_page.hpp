#pragma once

#include <QWebEnginePage>

#include "app/user_activation.hpp"
#include "platform/url_opener.hpp"

namespace orvalis {

// The viewer's page: it never leaves orvalis://app/. Navigations elsewhere and new windows are cancelled;
// the ones the user asked for by clicking a web link go to the system browser. A script's navigation is
// reported like a click on a link, so the user's recent action is what tells them apart.
class AppPage final : public QWebEnginePage {
 public:
  AppPage(QWebEngineProfile* profile, UrlOpener& opener, UserActivation& activation, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  UrlOpener& opener_;
  UserActivation& activation_;
};

}  // namespace orvalis
