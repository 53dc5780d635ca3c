#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace orvalis {

struct HttpResponse {
  int status = 0;
  QByteArray body;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Blocking HTTP GET for the update tasks, which run off the main thread. Any status is a response; a
// request that gets none (no connection, TLS refused, timeout) throws UpdateError with the client's own
// text, and so does a body longer than `maxBytes`.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes) = 0;
};

}  // namespace orvalis
