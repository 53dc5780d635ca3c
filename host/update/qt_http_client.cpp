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

// An HTTP error status arrives as one of these codes together with its status; every other code means the
// answer itself failed (connection refused or lost, TLS, protocol), even when a status line had come.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
  return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
         (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

}  // namespace

QtHttpClient::QtHttpClient(QList<QSslCertificate> extraCertificates, const std::atomic_bool& cancelled)
    : extraCertificates_(std::move(extraCertificates)), cancelled_(cancelled) {}

HttpResponse QtHttpClient::get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes,
                               std::chrono::milliseconds deadline) {
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Bytes as sent, so that the body's length can be held against the announced one.
  request.setRawHeader("Accept-Encoding", "identity");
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
  // The stall timeout alone lets a server that sends a byte now and then hold the request for ever.
  bool late = false;
  QTimer overall;
  overall.setSingleShot(true);
  QObject::connect(&overall, &QTimer::timeout, &loop, [&] {
    late = true;
    reply->abort();
  });
  overall.start(deadline);
  if (!reply->isFinished()) loop.exec();
  // An aborted reply is closed and has nothing more to read.
  if (reply->isOpen()) body += reply->readAll();

  if (tooLarge)
    throw UpdateError(update_errors::io(QStringLiteral("the answer from %1 is larger than %2 bytes")
                                            .arg(update_errors::quotable(url.toDisplayString()))
                                            .arg(maxBytes)));
  if (cancelled_) throw UpdateError(update_errors::io(QStringLiteral("cancelled")));
  if (late)
    throw UpdateError(update_errors::io(QStringLiteral("no complete answer from %1 within %2 s")
                                            .arg(update_errors::quotable(url.toDisplayString()))
                                            .arg(static_cast<double>(deadline.count()) / 1000.0)));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Qt may take a connection closed right after the last bytes for the end of the body; the length the
  // server announced tells.
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  if (status.isValid() && announced.isValid() && body.size() < announced.toLongLong())
    throw UpdateError(update_errors::io(QStringLiteral("the answer from %1 broke off after %2 of %3 bytes")
                                            .arg(update_errors::quotable(url.toDisplayString()))
                                            .arg(body.size())
                                            .arg(announced.toLongLong())));
  if (!status.isValid() || (reply->error() != QNetworkReply::NoError && !isHttpStatusError(reply->error())))
    throw UpdateError(reply->errorString());
  return HttpResponse{status.toInt(), body};
}

}  // namespace orvalis
