/*
 * Checks that the bridge runs a command only when the page's current address has the app's own
 * scheme and host, without user information. Each case builds a bridge over one shared dispatcher,
 * invokes the same command and compares both the settled answer and the number of handler runs. A
 * refusal must therefore be reported to the caller and also leave the handler untouched.
 */
#include "app/host_bridge.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "update_test_support.hpp"

namespace orvalis {
namespace {

class NoOpener final : public UrlOpener {
 public:
  bool open(const QUrl&) override { return false; }
};

TEST(HostBridge, RunsCommandsOnlyWhileThePageShowsTheAppsOwnAddress) {
  testing::testApp();
  CommandDispatcher commands;
  int runs = 0;
  commands.add(QStringLiteral("probe"), [&runs](const QJsonValue&, CommandReply reply) {
    ++runs;
    reply.resolve(QJsonValue(true));
  });
  NoOpener opener;
  UserActivation activation;
  const struct {
    const char* address;
    bool runs;
  } cases[] = {
      {"orvalis://app/index.html", true},
      {"orvalis://app/index.html#license", true},
      {"https://example.org/index.html", false},
      {"orvalis://elsewhere/index.html", false},
      {"orvalis://user@app/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const QUrl address(QString::fromLatin1(c.address));
    HostBridge bridge(
        commands, opener, activation, [&address] { return address; }, nullptr);
    std::vector<std::tuple<QString, bool, QString>> settled;
    QObject::connect(&bridge, &HostBridge::settled,
                     [&settled](const QString& callId, bool ok, const QVariant&, const QString& error) {
                       settled.emplace_back(callId, ok, error);
                     });
    // The handler is registered once for all cases, so its counter has to start again from zero
    // here.
    runs = 0;
    bridge.invoke(QStringLiteral("probe"), QJsonValue(), QStringLiteral("call-1"));
    // Waits for the signal instead of relying on it having been emitted by the time `invoke`
    // returns; the assertion stops the test if no answer comes.
    ASSERT_TRUE(testing::waitUntil([&] { return !settled.empty(); })) << c.address;
    const QString error =
        c.runs ? QString() : QStringLiteral("commands are accepted only from the app's own page");
    EXPECT_EQ(settled, (std::vector<std::tuple<QString, bool, QString>>{{"call-1", c.runs, error}}))
        << c.address;
    EXPECT_EQ(runs, c.runs ? 1 : 0) << c.address;
  }
}

}  // namespace
}  // namespace orvalis
