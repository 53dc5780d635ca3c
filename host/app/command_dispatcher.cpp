/*
 * Routes a command by its name to the stored handler and passes it a reply whose copies share one
 * settled flag.
 */
#include "app/command_dispatcher.hpp"

namespace orvalis {

CommandReply::CommandReply(Settle settle) : state_(std::make_shared<State>(State{std::move(settle)})) {}

void CommandReply::resolve(const QJsonValue& value) {
  if (state_->settled) return;
  // Set before the callback runs, so a callback that settles the same reply again is ignored.
  state_->settled = true;
  state_->settle(true, value, QString());
}

void CommandReply::reject(const QString& error) {
  if (state_->settled) return;
  state_->settled = true;
  state_->settle(false, QJsonValue(), error);
}

// Adding a name again replaces its handler.
void CommandDispatcher::add(const QString& name, Handler handler) { handlers_[name] = std::move(handler); }

void CommandDispatcher::dispatch(const QString& name, const QJsonValue& args, CommandReply reply) const {
  const auto it = handlers_.find(name);
  if (it == handlers_.end()) {
    reply.reject(QStringLiteral("unknown command: %1").arg(name));
    return;
  }
  it->second(args, std::move(reply));
}

}  // namespace orvalis
