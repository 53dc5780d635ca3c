#include "update/qt_http_client.hpp"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

#include "update_test_support.hpp"

namespace orvalis {
namespace {

using std::chrono::milliseconds;

// One piece of the server's answer, written `delayMs` after the previous one.
struct Piece {
  int delayMs = 0;
  QByteArray bytes;
};

// A loopback HTTP server that reads a request and writes its scripted answer piece by piece, then closes
// the connection. It runs on the test's thread, served by the event loop the client waits in.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<Piece> answer) : answer_(std::move(answer)) {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request_ += socket->readAll();
        if (request_.contains("\r\n\r\n") && !answering_) {
          answering_ = true;
          writeFrom(socket, 0);
        }
      });
    });
    server_.listen(QHostAddress::LocalHost);
  }

  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/release").arg(server_.serverPort())); }

 private:
  void writeFrom(QPointer<QTcpSocket> socket, std::size_t index) {
    if (!socket) return;
    if (index == answer_.size()) {
      socket->disconnectFromHost();
      return;
    }
    QTimer::singleShot(answer_[index].delayMs, &server_, [this, socket, index] {
      if (!socket) return;
      socket->write(answer_[index].bytes);
      writeFrom(socket, index + 1);
    });
  }

  QTcpServer server_;
  std::vector<Piece> answer_;
  QByteArray request_;
  bool answering_ = false;
};

// "<status> <body>" for a response, the failure's text otherwise.
QString outcomeOf(const std::vector<Piece>& answer, milliseconds deadline, QUrl* asked = nullptr) {
  testing::testApp();
  ScriptedServer server(answer);
  if (asked) *asked = server.url();
  const std::atomic_bool cancelled = false;
  QtHttpClient client({}, cancelled);
  QString outcome;
  const QString failure = testing::failureOf([&] {
    const HttpResponse response = client.get(server.url(), {}, 1 << 20, deadline);
    outcome = QString::number(response.status) + u' ' + QString::fromLatin1(response.body);
  });
  return outcome.isEmpty() ? failure : outcome;
}

TEST(QtHttpClient, ReturnsOnlyCompleteAnswersAndFailsBrokenOnesAsNetworkErrors) {
  const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  const struct {
    const char* name;
    std::vector<Piece> answer;
    const char* expected;  // %1: the address asked
  } cases[] = {
      {"complete", {{0, ok + "Content-Length: 5\r\n\r\nhello"}}, "200 hello"},
      {"complete, chunked",
       {{0, ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}},
       "200 hello"},
      {"an error status is an answer too",
       {{0, "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 9\r\n\r\nnot found"}},
       "404 not found"},
      {"a server error status",
       {{0, "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 4\r\n\r\nbusy"}},
       "503 busy"},
      // A body that breaks off would otherwise reach the signature check and read as tampering.
      {"connection closed with the bytes after the status line",
       {{0, ok + "Content-Length: 1000\r\n\r\nthe first"}},
       "I/O error: the answer from %1 broke off after 9 of 1000 bytes"},
      {"connection closed a while after the status line",
       {{0, ok + "Content-Length: 1000\r\n\r\nthe first"}, {100, {}}},
       "I/O error: the answer from %1 broke off after 9 of 1000 bytes"},
  };
  for (const auto& c : cases) {
    QUrl asked;
    const QString outcome = outcomeOf(c.answer, milliseconds(10000), &asked);
    EXPECT_EQ(outcome, QString::fromLatin1(c.expected).arg(asked.toDisplayString())) << c.name;
  }
}

TEST(QtHttpClient, GivesUpOnAnAnswerNotCompleteByTheDeadline) {
  // One byte every 100 ms keeps the stall timeout from ever firing; only the deadline ends it.
  std::vector<Piece> trickle{{0, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 30\r\n\r\n"}};
  for (int i = 0; i < 30; ++i) trickle.push_back({100, "x"});
  QUrl asked;
  const QString outcome = outcomeOf(trickle, milliseconds(700), &asked);
  EXPECT_EQ(outcome, "I/O error: no complete answer from " + asked.toDisplayString() + " within 0.7 s");
}

}  // namespace
}  // namespace orvalis
