/*
 * Connects the page's update command to the updater, which is captured by reference and must
 * outlive the dispatcher's handlers.
 */
#include "app/update_command.hpp"

namespace orvalis {

void addUpdateCommand(CommandDispatcher& commands, UpdateService& updater) {
  commands.add(QStringLiteral("check_update_manual"), [&updater](const QJsonValue&, CommandReply reply) {
    updater.check(UpdateService::CheckKind::Manual, [reply]() mutable { reply.resolve(); });
  });
}

}  // namespace orvalis
