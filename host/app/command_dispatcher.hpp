#pragma once

#include <QJsonValue>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace orvalis {

// The answer to one page command. Settles at most once; later calls are ignored, so a handler can never
// resolve a promise twice. Copies share the same state and may be kept by asynchronous handlers.
class CommandReply {
 public:
  using Settle = std::function<void(bool ok, const QJsonValue& value, const QString& error)>;

  explicit CommandReply(Settle settle);

  void resolve(const QJsonValue& value = QJsonValue());
  void reject(const QString& error);

 private:
  struct State {
    Settle settle;
    bool settled = false;
  };
  std::shared_ptr<State> state_;
};

// The page's commands. Only the names added here are accepted: every other name is rejected with
// "unknown command: <name>". A handler answers through its reply, now or later.
class CommandDispatcher {
 public:
  using Handler = std::function<void(const QJsonValue& args, CommandReply reply)>;

  void add(const QString& name, Handler handler);
  void dispatch(const QString& name, const QJsonValue& args, CommandReply reply) const;

 private:
  std::map<QString, Handler> handlers_;
};

}  // namespace orvalis
