/*
 * Checks the two ways engine switches can reach the program, its command line and its environment
 * variables. The first test builds an argv like the one main receives and compares what is kept;
 * the second sets variables of the running process and puts them back at the end.
 */
#include "platform/engine_switches.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace orvalis {
namespace {

TEST(EngineSwitches, AReleaseKeepsTheCommandLineUpToTheEnginesPart) {
  // The separator is matched in any letter case but only as a whole argument: "--WEBENGINEARGS"
  // cuts the list there, "--webEngineArgsX" stays in it.
  const struct {
    QStringList given;
    QStringList kept;
  } cases[] = {
      {{"orvalis"}, {"orvalis"}},
      {{"orvalis", "--webEngineArgs", "--remote-debugging-port=9222"}, {"orvalis"}},
      {{"orvalis", "-platform", "xcb", "--WEBENGINEARGS", "--no-sandbox", "--remote-debugging-port=9222"},
       {"orvalis", "-platform", "xcb"}},
      // Without the separator the engine takes nothing from the command line.
      {{"orvalis", "--remote-debugging-port=9222"}, {"orvalis", "--remote-debugging-port=9222"}},
      {{"orvalis", "--webEngineArgsX"}, {"orvalis", "--webEngineArgsX"}},
  };
  for (const auto& c : cases) {
    std::vector<QByteArray> storage;
    for (const QString& argument : c.given) storage.push_back(argument.toUtf8());
    // These pointers lead into storage, which must stay alive and unchanged while argv is used.
    std::vector<char*> argv;
    for (QByteArray& argument : storage) argv.push_back(argument.data());
    // As in main, a null pointer follows the last argument and is not counted in the size passed
    // below.
    argv.push_back(nullptr);

    const std::vector<char*> kept = withoutEngineSwitches(static_cast<int>(c.given.size()), argv.data());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), nullptr) << c.given.join(u' ').toStdString();
    QStringList keptText;
    // Stops before the closing null pointer, which is not text.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) keptText << QString::fromUtf8(kept[i]);
    EXPECT_EQ(keptText, c.kept) << c.given.join(u' ').toStdString();
  }
}

TEST(EngineSwitches, AReleaseClearsTheEnginesVariablesAndNoOthers) {
  const QStringList names{"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_REMOTE_DEBUGGING",
                          "QTWEBENGINE_DISABLE_SANDBOX"};
  // An empty optional means the variable was not set, which differs from being set to nothing; the
  // restore below needs to tell them apart.
  std::vector<std::optional<QByteArray>> before;
  for (const QString& name : names)
    before.push_back(qEnvironmentVariableIsSet(qPrintable(name)) ? std::optional(qgetenv(qPrintable(name)))
                                                                 : std::nullopt);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--remote-debugging-port=9222");
  qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:9222");
  // Running as root needs the sandbox off; that gives no other process the page.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  clearEngineSwitchVariables();
  // These checks do not end the test when they fail, so the variables are still restored for the
  // tests that follow in this process.
  EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
  EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");

  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i])
      qputenv(qPrintable(names[static_cast<qsizetype>(i)]), *before[i]);
    else
      qunsetenv(qPrintable(names[static_cast<qsizetype>(i)]));
  }
}

}  // namespace
}  // namespace orvalis
