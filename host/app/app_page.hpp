#pragma once

#include <QWebEnginePage>

#include "platform/url_opener.hpp"

namespace orvalis {

// The viewer's page: it never leaves orvalis://app/. Navigations elsewhere and new windows are cancelled;
// the ones the user asked for by clicking a web link go to the system browser.
class AppPage final : public QWebEnginePage {
 public:
  AppPage(QWebEngineProfile* profile, UrlOpener& opener, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  UrlOpener& opener_;
};

}  // namespace orvalis
