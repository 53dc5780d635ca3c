#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

#include "update/semantic_version.hpp"

namespace orvalis {

// Where one platform's update archive is and the base64 text of its minisign signature file.
struct PlatformEntry {
  QUrl url;
  QString signature;
};

// The release manifest the endpoint serves. Platform entries are checked only when one is picked, so an
// odd entry for another platform does not stop this one.
struct ReleaseManifest {
  QString versionText;
  SemanticVersion version;
  std::optional<QString> notes;
  std::optional<QDateTime> pubDate;
  QJsonObject members;
};

// Throws UpdateError with the text the user reads.
ReleaseManifest parseReleaseManifest(const QByteArray& body);

// The key with the installer kind appended is tried first when the kind is known, then the plain key.
// A manifest without `platforms` may give one entry at top level instead.
PlatformEntry pickPlatformEntry(const ReleaseManifest& manifest, const QString& platformKey,
                                const std::optional<QString>& installerKind);

}  // namespace orvalis
