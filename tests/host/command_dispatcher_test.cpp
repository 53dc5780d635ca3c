/*
 * Dispatches commands by name and records each settlement of a reply in a vector, so its size
 * shows how often a command was answered. The tests cover unlisted names, the arguments a handler
 * receives, and replies that are kept and settled after dispatch has returned.
 */
#include "app/command_dispatcher.hpp"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <vector>

namespace orvalis {
namespace {

struct Outcome {
  bool ok;
  QJsonValue value;
  QString error;
};

// The callback holds a reference to the vector, so the vector must outlive every copy of the
// reply.
CommandReply recordInto(std::vector<Outcome>& outcomes) {
  return CommandReply([&outcomes](bool ok, const QJsonValue& value, const QString& error) {
    outcomes.push_back({ok, value, error});
  });
}

TEST(CommandDispatcher, RejectsEveryUnlistedCommandByName) {
  const CommandDispatcher commands;
  for (const QString name : {"check_update_manual", "open_url", "", "__proto__"}) {
    std::vector<Outcome> outcomes;
    commands.dispatch(name, QJsonValue(), recordInto(outcomes));
    ASSERT_EQ(outcomes.size(), 1u) << name.toStdString();
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].error, QStringLiteral("unknown command: ") + name);
  }
}

TEST(CommandDispatcher, RunsOnlyTheListedHandlerWithItsArguments) {
  CommandDispatcher commands;
  QJsonValue seenArgs;
  commands.add(QStringLiteral("echo"), [&seenArgs](const QJsonValue& args, CommandReply reply) {
    seenArgs = args;
    reply.resolve(args[QStringLiteral("word")]);
  });

  std::vector<Outcome> outcomes;
  commands.dispatch(QStringLiteral("echo"), QJsonObject{{"word", "hi"}}, recordInto(outcomes));
  // Names match by exact case, so "Echo" is unlisted. Had the handler run for it, seenArgs would
  // hold "no" instead of "hi".
  commands.dispatch(QStringLiteral("Echo"), QJsonObject{{"word", "no"}}, recordInto(outcomes));

  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].ok);
  EXPECT_EQ(outcomes[0].value, QJsonValue(QStringLiteral("hi")));
  EXPECT_EQ(seenArgs, QJsonValue(QJsonObject{{"word", "hi"}}));
  EXPECT_FALSE(outcomes[1].ok);
  EXPECT_EQ(outcomes[1].error, QStringLiteral("unknown command: Echo"));
}

TEST(CommandDispatcher, AReplySettlesOnceEvenWhenKeptAndCalledLater) {
  CommandDispatcher commands;
  std::vector<CommandReply> kept;
  commands.add(QStringLiteral("slow"),
               [&kept](const QJsonValue&, CommandReply reply) { kept.push_back(reply); });

  std::vector<Outcome> outcomes;
  commands.dispatch(QStringLiteral("slow"), QJsonValue(), recordInto(outcomes));
  // Returning from the handler does not settle the command; that waits for the kept reply.
  EXPECT_TRUE(outcomes.empty());

  ASSERT_EQ(kept.size(), 1u);
  // Copies share one settled state, and the first call through either of them wins: three calls
  // here leave one outcome, "first".
  CommandReply copy = kept[0];
  kept[0].reject(QStringLiteral("first"));
  copy.resolve(QJsonValue(1));
  kept[0].reject(QStringLiteral("third"));

  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].ok);
  EXPECT_EQ(outcomes[0].error, QStringLiteral("first"));
}

}  // namespace
}  // namespace orvalis
