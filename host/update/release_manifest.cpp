/*
 * Turns the raw bytes of a release manifest into checked values, in two steps. The first rejects a
 * body that is no JSON object or whose release-wide values are malformed, and keeps the complete
 * object beside the parsed values. The second looks in that kept object for the download entry of
 * one platform and checks it only then. Both report failure by throwing UpdateError.
 */
#include "update/release_manifest.hpp"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include "update/rfc3339.hpp"
#include "update/update_error.hpp"

namespace orvalis {

namespace {

PlatformEntry readEntry(const QJsonValue& value, const QString& where) {
  // A value that is not an object converts to an empty one, so both lookups come back undefined
  // and the test below refuses it.
  const QJsonObject entry = value.toObject();
  const QJsonValue url = entry.value(QStringLiteral("url"));
  const QJsonValue signature = entry.value(QStringLiteral("signature"));
  if (!value.isObject() || !url.isString() || !signature.isString())
    throw UpdateError(update_errors::invalidReleaseJson(
        QStringLiteral("%1 needs the texts `url` and `signature`").arg(where)));
  const QUrl address(url.toString(), QUrl::StrictMode);
  // The signature protects the bytes; HTTPS keeps what is being fetched private and unaltered in transit.
  if (!address.isValid() || address.scheme() != QStringLiteral("https") || address.host().isEmpty())
    throw UpdateError(
        update_errors::invalidReleaseJson(QStringLiteral("the download address `%1` must be an https address")
                                              .arg(update_errors::quotable(url.toString()))));
  return PlatformEntry{address, signature.toString()};
}

}  // namespace

ReleaseManifest parseReleaseManifest(const QByteArray& body) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    throw UpdateError(update_errors::invalidReleaseJson(
        QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)));
  if (!document.isObject())
    throw UpdateError(update_errors::invalidReleaseJson(QStringLiteral("the document is not an object")));

  ReleaseManifest manifest;
  manifest.members = document.object();

  const QJsonValue version = manifest.members.value(QStringLiteral("version"));
  if (!version.isString())
    throw UpdateError(
        update_errors::invalidReleaseJson(QStringLiteral("`version` is missing or not a text")));
  QString whyNot;
  const auto parsed = SemanticVersion::parse(version.toString(), &whyNot);
  if (!parsed) throw UpdateError(update_errors::invalidVersion(whyNot));
  // Kept as served, because the name signed with the archive is later compared with this text byte
  // for byte.
  manifest.versionText = version.toString();
  manifest.version = *parsed;

  // An absent member is undefined and skipped; an explicit `null` is present but no text, so it
  // throws. `pub_date` works alike.
  if (const QJsonValue notes = manifest.members.value(QStringLiteral("notes")); !notes.isUndefined()) {
    if (!notes.isString())
      throw UpdateError(update_errors::invalidReleaseJson(QStringLiteral("`notes` is not a text")));
    manifest.notes = notes.toString();
  }

  if (const QJsonValue pubDate = manifest.members.value(QStringLiteral("pub_date")); !pubDate.isUndefined()) {
    if (!pubDate.isString()) throw UpdateError(update_errors::invalidPubDate(QStringLiteral("not a text")));
    manifest.pubDate = parseRfc3339(pubDate.toString(), &whyNot);
    if (!manifest.pubDate) throw UpdateError(update_errors::invalidPubDate(whyNot));
  }
  return manifest;
}

PlatformEntry pickPlatformEntry(const ReleaseManifest& manifest, const QString& platformKey,
                                const std::optional<QString>& installerKind) {
  QStringList keys;
  if (installerKind) keys << platformKey + u'-' + *installerKind;
  keys << platformKey;

  const QJsonValue platforms = manifest.members.value(QStringLiteral("platforms"));
  if (platforms.isObject()) {
    const QJsonObject table = platforms.toObject();
    // The first key present decides: a malformed entry there throws and does not lead on to the
    // plain key.
    for (const QString& key : keys)
      if (table.contains(key))
        return readEntry(table.value(key), QStringLiteral("the platform entry `%1`").arg(key));
  } else if (!platforms.isUndefined()) {
    throw UpdateError(update_errors::invalidReleaseJson(QStringLiteral("`platforms` is not an object")));
  } else if (manifest.members.contains(QStringLiteral("url")) ||
             manifest.members.contains(QStringLiteral("signature"))) {
    // Taken only when `platforms` is absent; an empty `platforms` object ends in not found. One of
    // the two members is enough, so a release with `url` alone gets the message about what it
    // lacks.
    return readEntry(manifest.members, QStringLiteral("the release"));
  }

  if (keys.size() > 1) throw UpdateError(update_errors::fallbackPlatformsNotFound(keys));
  throw UpdateError(update_errors::platformNotFound(platformKey));
}

}  // namespace orvalis
