#pragma once

#include <optional>

#include "platform/app_install_layout.hpp"
#include "update/http_client.hpp"
#include "update/release_manifest.hpp"
#include "update/updater_settings.hpp"

namespace orvalis {

// A newer release for this platform.
struct Update {
  QString version;
  QString currentVersion;
  QString platformKey;  // this platform's, which the signed archive must name
  PlatformEntry entry;
  ReleaseManifest manifest;
};

// One update check: asks each endpoint in turn for the release manifest. Returns the update when the
// manifest announces a newer version, nothing when it does not (or the endpoint answers 204); throws
// UpdateError when the check itself fails.
std::optional<Update> checkForUpdate(const UpdaterSettings& settings, const AppInstallLayout& layout,
                                     HttpClient& http);

// Downloads the update's archive and returns its bytes once they match the signature under `publicKey`
// and the signature's trusted comment names this release: "orvalis <version> <platform key>". The
// manifest itself is not signed, so only that comment ties the archive to its version and platform.
QByteArray downloadVerifiedUpdate(const Update& update, const QString& publicKey, HttpClient& http);

}  // namespace orvalis
