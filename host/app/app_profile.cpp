#include "app/app_profile.hpp"

#include <QWebEngineCookieStore>
#include <QWebEngineSettings>

#include "app/app_scheme.hpp"
#include "app/identity.hpp"
#include "app/scheme_handler.hpp"
#include "platform/app_paths.hpp"

namespace orvalis {

std::unique_ptr<QWebEngineProfile> makeAppProfile(const AssetTable& assets) {
  auto profile = std::make_unique<QWebEngineProfile>(QString::fromLatin1(identity::kProfileName));
  profile->setPersistentStoragePath(webStorageDir());
  profile->setCachePath(webCacheDir());
  // Only the page's key-value store persists; cookies live for one run, and never for third parties.
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile->cookieStore()->setCookieFilter(
      [](const QWebEngineCookieStore::FilterRequest& request) { return !request.thirdParty; });
  profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  // The profile owns its handler (Qt parent) and so never outlives it.
  profile->installUrlSchemeHandler(kSchemeName, new SchemeHandler(assets, profile.get()));
  return profile;
}

}  // namespace orvalis
