/*
 * Registers the app's URL scheme with the engine, and builds and recognises addresses in it.
 */
#include "app/app_scheme.hpp"

#include <QWebEngineUrlScheme>

namespace orvalis {

void registerAppScheme() {
  QWebEngineUrlScheme scheme(kSchemeName);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl entryUrl() { return QUrl(QStringLiteral("orvalis://app/index.html")); }

bool isAppUrl(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String(kSchemeName) &&
         url.host() == QLatin1String(kAppHost) && url.port() == -1 && url.userInfo().isEmpty();
}

}  // namespace orvalis
