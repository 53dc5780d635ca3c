/*
 * Decides whether a newer release exists and fetches its archive. A check tries the endpoints in
 * order until one gives a definite answer; the resulting Update carries what the later download
 * needs, including the version text and platform key that the signature must name. The download
 * hands out the bytes after both the signature and that name have been checked.
 */
#include "update/update_check.hpp"

#include "update/minisign.hpp"
#include "update/semantic_version.hpp"
#include "update/update_error.hpp"

namespace orvalis {

namespace {

constexpr qint64 kMaxManifestBytes = qint64{1} << 20;
constexpr qint64 kMaxArchiveBytes = qint64{1} << 30;
// Long enough for a release archive on a slow line; a server trickling bytes is given up all the same.
constexpr std::chrono::minutes kManifestDeadline{1};
constexpr std::chrono::minutes kArchiveDeadline{30};

bool isSuccess(int status) { return status >= 200 && status <= 299; }

}  // namespace

std::optional<Update> checkForUpdate(const UpdaterSettings& settings, const AppInstallLayout& layout,
                                     HttpClient& http) {
  if (settings.endpoints.isEmpty()) throw UpdateError(update_errors::noEndpoints());
  QString whyNot;
  const auto current = SemanticVersion::parse(settings.currentVersion, &whyNot);
  if (!current) throw UpdateError(update_errors::invalidVersion(whyNot));

  for (const QString& endpoint : settings.endpoints) {
    const QUrl address(endpoint, QUrl::StrictMode);
    // An endpoint that is not https ends the check; it is not skipped.
    if (address.scheme() != QStringLiteral("https")) throw UpdateError(update_errors::insecureEndpoint());
    const HttpResponse response =
        http.get(address, {{"Accept", "application/json"}}, kMaxManifestBytes, kManifestDeadline);
    // Must come before the success test: 204 lies in 200 to 299, and its empty body would fail as
    // JSON.
    if (response.status == 204) return std::nullopt;
    // An unsuccessful status leads to the next endpoint, whereas a malformed manifest throws out
    // of the loop.
    if (!isSuccess(response.status)) continue;

    ReleaseManifest manifest = parseReleaseManifest(response.body);
    // Compared before the platform is picked, so an old manifest without this platform is no
    // error. `1.2.0+b` equals `1.2.0` here.
    if (manifest.version <= *current) return std::nullopt;
    const PlatformEntry entry = pickPlatformEntry(manifest, layout.platformKey, layout.installerKind);
    // Braced initialisers run left to right, so the version text is copied before the manifest is
    // moved.
    return Update{manifest.versionText, settings.currentVersion, layout.platformKey, entry,
                  std::move(manifest)};
  }
  throw UpdateError(update_errors::noValidRelease());
}

QByteArray downloadVerifiedUpdate(const Update& update, const QString& publicKey, HttpClient& http) {
  const MinisignPublicKey key = parseMinisignPublicKey(publicKey);
  HttpResponse response = http.get(update.entry.url, {{"Accept", "application/octet-stream"}},
                                   kMaxArchiveBytes, kArchiveDeadline);
  if (!isSuccess(response.status)) throw UpdateError(update_errors::downloadStatus(response.status));
  const QByteArray signedFor = verifyMinisign(response.body, update.entry.signature, key);
  // An older or another platform's archive, signed with the same key, must not pass for this one.
  const QString expected = QStringLiteral("orvalis %1 %2").arg(update.version, update.platformKey);
  if (signedFor != expected.toUtf8())
    throw UpdateError(update_errors::signedForAnotherRelease(QString::fromUtf8(signedFor), expected));
  return std::move(response.body);
}

}  // namespace orvalis
