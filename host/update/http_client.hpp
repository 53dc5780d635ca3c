#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>

namespace orvalis {

struct HttpResponse {
  int status = 0;
  QByteArray body;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Blocking HTTP GET for the update tasks, which run off the main thread. Any status with its complete
// body is a response. A request that gets none, or whose answer breaks off (no connection, TLS refused,
// connection lost mid-body, stalled), throws UpdateError with the client's own text; so does a body longer
// than `maxBytes` or an answer not complete within `deadline`.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes,
                           std::chrono::milliseconds deadline) = 0;
};

}  // namespace orvalis
