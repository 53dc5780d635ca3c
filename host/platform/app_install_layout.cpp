/*
 * Works out where the running application is installed and which platform key names its build. The
 * key comes mostly from compile-time checks and the folder from the executable's path; layoutFor
 * takes both as arguments, so it can describe either form on any system.
 */
#include "platform/app_install_layout.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include "app/identity.hpp"

namespace orvalis {

AppInstallLayout layoutFor(InstallForm form, const QString& platformKey, const QString& executablePath) {
  const QFileInfo executable(executablePath);
  // `installerKind` is left empty here for both forms.
  AppInstallLayout layout;
  layout.platformKey = platformKey;
  switch (form) {
    // Two levels above the executable's folder is the bundle:
    // "/Applications/Orvalis.app/Contents/MacOS/x" gives "/Applications/Orvalis.app".
    case InstallForm::MacBundle: {
      // Orvalis.app/Contents/MacOS/<executable>
      layout.appFolder = QDir::cleanPath(executable.absolutePath() + QStringLiteral("/../.."));
      layout.archiveFolder = QStringLiteral("Orvalis.app");
      // Relative to `appFolder`; main joins the two to relaunch.
      layout.executable = QStringLiteral("Contents/MacOS/") + executable.fileName();
      layout.marker = QStringLiteral("Contents/Info.plist");
      break;
    }
    case InstallForm::LinuxFolder:
      layout.appFolder = executable.absolutePath();
      // The archive's folder name is fixed, even if the user renamed the installed folder.
      layout.archiveFolder = QStringLiteral("Orvalis");
      layout.executable = executable.fileName();
      layout.marker = QString::fromLatin1(identity::kBundleId) + QStringLiteral(".desktop");
      break;
  }
  return layout;
}

QString hostPlatformKey() {
#if defined(Q_OS_MACOS)
  const QString os = QStringLiteral("darwin");
#elif defined(Q_OS_WIN)
  const QString os = QStringLiteral("windows");
#else
  const QString os = QStringLiteral("linux");
#endif
#if defined(Q_PROCESSOR_ARM_64)
  const QString cpu = QStringLiteral("aarch64");
#elif defined(Q_PROCESSOR_X86_64)
  const QString cpu = QStringLiteral("x86_64");
#else
  // Other processors are named at run time by Qt.
  const QString cpu = QSysInfo::currentCpuArchitecture();
#endif
  return os + u'-' + cpu;
}

AppInstallLayout runningAppLayout() {
#if defined(Q_OS_MACOS)
  constexpr InstallForm form = InstallForm::MacBundle;
#else
  constexpr InstallForm form = InstallForm::LinuxFolder;
#endif
  return layoutFor(form, hostPlatformKey(), QCoreApplication::applicationFilePath());
}

}  // namespace orvalis
