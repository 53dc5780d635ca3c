/*
 * Parses the extra PEM certificates once and hands them to a factory that makes a new QtHttpClient
 * on each call. Log lines go to standard error and are flushed one by one.
 */
#include "update/qt_update_environment.hpp"

#include <QSslCertificate>
#include <iostream>

#include "update/qt_http_client.hpp"

namespace orvalis {

UpdateService::Environment makeQtUpdateEnvironment(const UpdaterSettings& settings,
                                                   const AppInstallLayout& layout, MessageDialogs& dialogs,
                                                   std::function<void()> requestRestart) {
  const QList<QSslCertificate> extraCertificates =
      QSslCertificate::fromData(settings.extraCertificatesPem, QSsl::Pem);
  return UpdateService::Environment{
      layout,
      dialogs,
      [extraCertificates](const std::atomic_bool& cancelled) {
        // The client keeps a reference to `cancelled`, so the flag must outlive it.
        return std::make_unique<QtHttpClient>(extraCertificates, cancelled);
      },
      [](const QString& line) { std::cerr << line.toStdString() << std::endl; },
      std::move(requestRestart),
  };
}

}  // namespace orvalis
