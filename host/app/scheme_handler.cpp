#include "app/scheme_handler.hpp"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

#include "app/app_scheme.hpp"

namespace orvalis {

std::optional<SchemeReply> answerAppRequest(const AssetTable& assets, const QUrl& url) {
  if (!isAppUrl(url)) return std::nullopt;
  // Decoded path: "data/a%20b.bin" is looked up as "data/a b.bin"; the table holds no such names today,
  // but a request never reaches a different entry than the one it names.
  QString path = url.path(QUrl::FullyDecoded);
  if (path.isEmpty() || path == QLatin1String("/")) path = QStringLiteral("/index.html");
  const QByteArray key = path.toUtf8();
  auto asset = assets.read(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
  if (!asset) return std::nullopt;
  return SchemeReply{QByteArray(asset->contentType.data(), static_cast<qsizetype>(asset->contentType.size())),
                     QByteArray(asset->bytes.data(), static_cast<qsizetype>(asset->bytes.size()))};
}

SchemeHandler::SchemeHandler(const AssetTable& assets, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets) {}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QByteArray method = job->requestMethod();
  if (method != "GET" && method != "HEAD") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  auto reply = answerAppRequest(assets_, job->requestUrl());
  if (!reply) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the buffer; it is read after this call returns.
  auto* buffer = new QBuffer(job);
  buffer->setData(std::move(reply->body));
  buffer->open(QIODevice::ReadOnly);
  job->reply(reply->contentType, buffer);
}

}  // namespace orvalis
