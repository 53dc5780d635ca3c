// Start-up order: identity, scheme registration (before the application object), profile, services,
// command handler, background update check, window, event loop; after it, the relaunch an update asked for.
#include <QApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <QSettings>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/app_profile.hpp"
#include "app/app_scheme.hpp"
#include "app/asset_table.hpp"
#include "app/command_dispatcher.hpp"
#include "app/export_command.hpp"
#include "app/identity.hpp"
#include "app/main_window.hpp"
#include "app/services.hpp"
#include "app/update_command.hpp"
#include "platform/app_install_layout.hpp"
#include "platform/engine_switches.hpp"
#include "platform/qt_save_dialog.hpp"
#include "platform/relaunch.hpp"
#include "platform/termination_signals.hpp"
#include "update/qt_update_environment.hpp"
#include "update/update_service.hpp"
#include "update/updater_settings.hpp"

namespace {

// Test builds only: the desktop tests reach the page through the engine's remote debugging.
constexpr bool kEngineDebugging = ORVALIS_ENGINE_DEBUGGING;

void setIdentity(const QString& version) {
  QCoreApplication::setApplicationName(QString::fromLatin1(orvalis::identity::kProductName));
  QCoreApplication::setApplicationVersion(version);
  QCoreApplication::setOrganizationDomain(QString::fromLatin1(orvalis::identity::kBundleId));
  QGuiApplication::setApplicationDisplayName(QString::fromLatin1(orvalis::identity::kProductName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(orvalis::identity::kBundleId));
}

void setWindowIcon(const orvalis::AssetTable& assets) {
  const auto icon = assets.read("/icons/icon-512.png");
  QPixmap pixmap;
  if (icon && pixmap.loadFromData(reinterpret_cast<const uchar*>(icon->bytes.data()),
                                  static_cast<uint>(icon->bytes.size()), "PNG"))
    QApplication::setWindowIcon(pixmap);
}

// Returns the executable to start once everything is closed, when an installed update asked for it.
std::optional<QString> run(int& argc, char* argv[]) {
  const orvalis::UpdaterSettings updaterSettings = orvalis::builtInUpdaterSettings();
  setIdentity(updaterSettings.currentVersion);
  // The engine's start-up parameter dump is for its developers, not for this app's standard error.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  orvalis::registerAppScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  const orvalis::AssetTable assets(orvalis::embeddedAssets());
  setWindowIcon(assets);
  const auto profile = orvalis::makeAppProfile(assets);

  orvalis::Services services = orvalis::makeQtServices();
  if constexpr (kEngineDebugging) {
    // Test builds only: the desktop tests save without a person at the dialog.
    if (const QString answer = qEnvironmentVariable("ORVALIS_TEST_SAVE_PATH"); !answer.isEmpty())
      services.saveDialog = std::make_unique<orvalis::PresetSaveDialog>(answer);
  }
  const orvalis::AppInstallLayout layout = orvalis::runningAppLayout();
  bool restart = false;
  orvalis::UpdateService updater(updaterSettings, orvalis::makeQtUpdateEnvironment(
                                                      updaterSettings, layout, *services.dialogs, [&restart] {
                                                        restart = true;
                                                        QCoreApplication::exit(0);
                                                      }));

  orvalis::UserActivation activation;
  QSettings settings;
  orvalis::ExportSaver exportSaver(
      {*services.saveDialog, *services.dialogs, activation, settings, orvalis::defaultExportFolder()});

  orvalis::CommandDispatcher commands;
  orvalis::addUpdateCommand(commands, updater);
  orvalis::addExportCommands(commands, exportSaver);

  updater.check(orvalis::UpdateService::CheckKind::Startup);

  orvalis::MainWindow window(*profile, commands, *services.urlOpener, activation);
  window.show();
  window.activateWindow();

  const orvalis::TerminationSignals terminationSignals;

  const int status = QApplication::exec();
  if (status != 0) throw std::runtime_error("event loop ended with status " + std::to_string(status));
  if (!restart) return std::nullopt;
  return layout.appFolder + u'/' + layout.executable;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    std::vector<char*> arguments(argv, argv + argc + 1);
    if constexpr (!kEngineDebugging) {
      orvalis::clearEngineSwitchVariables();
      arguments = orvalis::withoutEngineSwitches(argc, argv);
    }
    // The application object keeps the count and the vector for its lifetime, which ends within run().
    int count = static_cast<int>(arguments.size()) - 1;
    const std::optional<QString> relaunch = run(count, arguments.data());
    if (relaunch && !orvalis::launchDetached(*relaunch)) {
      std::cerr << "update install failed: I/O error: cannot start " << relaunch->toStdString() << '\n';
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error while running " << orvalis::identity::kProductName << ": " << error.what() << '\n';
  } catch (...) {
    std::cerr << "error while running " << orvalis::identity::kProductName << '\n';
  }
  return 1;
}
