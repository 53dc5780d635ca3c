#include "app/app_profile.hpp"

#include "app/app_scheme.hpp"
#include "app/identity.hpp"
#include "app/scheme_handler.hpp"
#include "platform/app_paths.hpp"

namespace orvalis {

std::unique_ptr<QWebEngineProfile> makeAppProfile(const AssetTable& assets) {
  auto profile = std::make_unique<QWebEngineProfile>(QString::fromLatin1(identity::kProfileName));
  profile->setPersistentStoragePath(webStorageDir());
  profile->setCachePath(webCacheDir());
  // The profile owns its handler (Qt parent) and so never outlives it.
  profile->installUrlSchemeHandler(kSchemeName, new SchemeHandler(assets, profile.get()));
  return profile;
}

}  // namespace orvalis
