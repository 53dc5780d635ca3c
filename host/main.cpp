// Start-up order: identity, scheme registration (before the application object), profile, services,
// command handler, window, event loop.
#include <QApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "app/app_profile.hpp"
#include "app/app_scheme.hpp"
#include "app/asset_table.hpp"
#include "app/command_dispatcher.hpp"
#include "app/identity.hpp"
#include "app/main_window.hpp"
#include "app/services.hpp"
#include "platform/termination_signals.hpp"

namespace {

void setIdentity() {
  QCoreApplication::setApplicationName(QString::fromLatin1(orvalis::identity::kProductName));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(orvalis::identity::kVersion));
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

int run(int argc, char* argv[]) {
  setIdentity();
  // The engine's start-up parameter dump is for its developers, not for this app's standard error.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  orvalis::registerAppScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  const orvalis::AssetTable assets(orvalis::embeddedAssets());
  setWindowIcon(assets);
  const auto profile = orvalis::makeAppProfile(assets);

  const orvalis::Services services = orvalis::makeQtServices();
  const orvalis::CommandDispatcher commands;

  orvalis::MainWindow window(*profile, commands, *services.urlOpener);
  window.show();
  window.activateWindow();

  const orvalis::TerminationSignals terminationSignals;

  const int status = QApplication::exec();
  if (status != 0) throw std::runtime_error("event loop ended with status " + std::to_string(status));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "error while running " << orvalis::identity::kProductName << ": " << error.what() << '\n';
  } catch (...) {
    std::cerr << "error while running " << orvalis::identity::kProductName << '\n';
  }
  return 1;
}
