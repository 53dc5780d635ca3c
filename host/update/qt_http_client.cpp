#include "update/qt_http_client.hpp"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <memory>

#include "update/update_error.hpp"

namespace orvalis {

namespace {

constexpr int kStallTimeoutMs = 30000;
constexpr int kCancelPollMs = 100;

}  // namespace

QtHttpClient::QtHttpClient(QList<QSslCertificate> extraCertificates, const std::atomic_bool& cancelled)
    : extraCertificates_(std::move(extraCertificates)), cancelled_(cancelled) {}

HttpResponse QtHttpClient::get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes) {
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(kStallTimeoutMs);
  if (!extraCertificates_.isEmpty()) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extraCertificates_);
    request.setSslConfiguration(tls);
  }

  const std::unique_ptr<QNetworkReply> reply(manager_.get(request));
  QByteArray body;
  bool tooLarge = false;
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    if (body.size() > maxBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer cancelPoll;
  QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
    if (cancelled_) reply->abort();
  });
  cancelPoll.start(kCancelPollMs);
  if (!reply->isFinished()) loop.exec();
  body += reply->readAll();

  if (tooLarge)
    throw UpdateError(update_errors::io(QStringLiteral("the answer from %1 is larger than %2 bytes")
                                            .arg(url.toDisplayString())
                                            .arg(maxBytes)));
  if (cancelled_) throw UpdateError(update_errors::io(QStringLiteral("cancelled")));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) throw UpdateError(reply->errorString());
  return HttpResponse{status.toInt(), body};
}

}  // namespace orvalis
