#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvalis {

// The updater's configuration, fixed when the executable is built (CMake settings ORVALIS_UPDATER_*).
struct UpdaterSettings {
  QString currentVersion;
  QStringList endpoints;            // release manifest addresses; empty when none is configured
  QString publicKey;                // base64 of the minisign public-key file
  QByteArray extraCertificatesPem;  // certificate authorities trusted besides the system's (test builds)
};

// The settings compiled into this executable (a generated source).
UpdaterSettings builtInUpdaterSettings();

}  // namespace orvalis
