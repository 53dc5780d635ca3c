#pragma once

#include <QString>
#include <optional>

namespace orvalis {

// How the application is installed on this operating system and how an update archive holds it. On Linux
// the installed application is a folder holding the executable, its desktop entry and icons; on macOS it is
// the application bundle. Either way the update archive holds that one folder at its top.
struct AppInstallLayout {
  QString platformKey;                   // operating system and processor joined: "linux-x86_64"
  std::optional<QString> installerKind;  // tried before the plain key when known
  QString appFolder;                     // the folder an update replaces
  QString archiveFolder;                 // the folder at the top of an update archive
  QString executable;                    // path of the executable inside the folder
  QString marker;                        // a file only an installed folder has, inside the folder
};

enum class InstallForm { LinuxFolder, MacBundle };

// The layout of an installation of the given form, found from the running executable's path.
AppInstallLayout layoutFor(InstallForm form, const QString& platformKey, const QString& executablePath);

// The operating-system and processor names this build runs on, e.g. "linux-x86_64", "darwin-aarch64".
QString hostPlatformKey();

// The layout of the running application. Needs the application object.
AppInstallLayout runningAppLayout();

}  // namespace orvalis
