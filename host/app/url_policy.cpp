/*
 * Sorts addresses into those the view loads, those passed to the operating system and those
 * dropped. Both decision functions end in Block, so an address no rule names is refused, and both
 * take isExternallyOpenable as the test for leaving the app.
 */
#include "app/url_policy.hpp"

#include <QUrlQuery>

#include "app/app_scheme.hpp"

namespace orvalis {

bool isExternallyOpenable(const QUrl& url) {
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme();
  // QUrl lowercases schemes, so "HTTPS:" matches too.
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  // These schemes have no host; the recipient or number is the path, so "mailto:?subject=x" is
  // refused.
  if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) return !url.path().isEmpty();
  return false;
}

QUrl externalFormOf(const QUrl& url) {
  if (url.scheme() != QLatin1String("mailto") || !url.hasQuery()) return url;
  QUrlQuery kept;
  for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
    // "?cc=x&Subject=Hi" becomes "?Subject=Hi".
    if (name.compare(QLatin1String("subject"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0)
      kept.addQueryItem(name, value);
  }
  QUrl handed = url;
  // A null string drops the "?" as well; staying encoded keeps a "%26" inside a subject from
  // splitting it.
  handed.setQuery(kept.isEmpty() ? QString() : kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return handed;
}

NavigationDecision decideNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
  if (isAppUrl(url)) return NavigationDecision::Allow;
  // Frames inside the page may hold their own empty documents; they never show remote content.
  if (!isMainFrame &&
      (url == QUrl(QStringLiteral("about:blank")) || url == QUrl(QStringLiteral("about:srcdoc"))))
    return NavigationDecision::Allow;
  if (isMainFrame && type == QWebEnginePage::NavigationTypeLinkClicked && isExternallyOpenable(url))
    return NavigationDecision::OpenExternally;
  return NavigationDecision::Block;
}

NavigationDecision decideNewWindow(const QUrl& url, bool userInitiated) {
  if (userInitiated && isExternallyOpenable(url)) return NavigationDecision::OpenExternally;
  return NavigationDecision::Block;
}

}  // namespace orvalis
