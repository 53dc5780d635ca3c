#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <atomic>

#include "update/http_client.hpp"

namespace orvalis {

// HttpClient over Qt Network. Create and use it on one thread; it runs a local event loop while it waits,
// gives up after 30 s without progress or at the request's deadline, and aborts soon after `cancelled`
// becomes true. Redirects are
// followed only to equally safe addresses. `extraCertificates` are trusted in addition to the system's.
class QtHttpClient final : public HttpClient {
 public:
  QtHttpClient(QList<QSslCertificate> extraCertificates, const std::atomic_bool& cancelled);
  HttpResponse get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes,
                   std::chrono::milliseconds deadline) override;

 private:
  QNetworkAccessManager manager_;
  QList<QSslCertificate> extraCertificates_;
  const std::atomic_bool& cancelled_;
};

}  // namespace orvalis
