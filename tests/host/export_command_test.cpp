/*
 * Drives the two steps of an export: choosing a file yields a token, and writing takes that token
 * with the content. The fixture gives ExportSaver a scripted save dialog, recorded message
 * dialogs, a clock moved by hand and a settings file in a temporary folder. Commands go through
 * settle, which turns a reply into an Outcome, and the tests then compare that outcome, the files
 * on disk and what the dialogs were asked. Choosing needs a recent user action, while writing
 * needs only a valid token.
 */
#include "app/export_command.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <iostream>
#include <memory>

#include "update_test_support.hpp"

namespace orvalis {
namespace {

using namespace Qt::StringLiterals;
using std::chrono::seconds;
using Time = std::chrono::steady_clock::time_point;

// Answers each request with what the test's function returns for it, and keeps the requests.
class ScriptedSaveDialog final : public SaveDialog {
 public:
  // Answers before returning, and records the request first so that it is there even when the user
  // cancels. Without an answer function each request counts as cancelled.
  void choose(const Request& request, Answer answered) override {
    requests.push_back(request);
    answered(answer ? answer(request) : std::nullopt);
  }
  // Stays in force for later requests until a test replaces it.
  std::function<std::optional<QString>(const Request&)> answer;
  std::vector<Request> requests;
};

// Stands in for the message boxes without showing anything, so a test can run without a user and
// look afterwards at what would have appeared.
class RecordingDialogs final : public MessageDialogs {
 public:
  struct Shown {
    Kind kind;
    QString title;
    QString text;
  };
  // The callback is dropped without being called, so a save that reports an error must settle its
  // reply without waiting for the message to be closed.
  void message(Kind kind, const QString& title, const QString& text, std::function<void()>) override {
    shown.push_back({kind, title, text});
  }
  void ask(const QString& title, const QString& text, const QString& acceptLabel, const QString& rejectLabel,
           std::function<void(bool)> answered) override {
    // Title, text and both button labels are joined with bars, so one comparison covers the whole
    // question.
    asked.push_back(title + u'|' + text + u'|' + acceptLabel + u'|' + rejectLabel);
    answered(replace);
  }
  std::vector<Shown> shown;
  QStringList asked;
  // The answer given to each question; by default the existing file is kept.
  bool replace = false;
};

// The settled flag separates a command that has not answered yet from one that answered with a
// failure, since both have ok false.
struct Outcome {
  bool settled = false;
  bool ok = false;
  QJsonValue value;
  QString error;
};

// A missing file reads as a marker text rather than as nothing, so it cannot pass for a file that
// is expected to be empty.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A failed assertion here marks the test as failed but returns only from this helper; the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

QJsonObject chooseArgs(const QString& format, const QString& name) {
  return QJsonObject{{"format", format}, {"suggestedName", name}};
}

// Both parts are plain JSON values, so a test can also pass a token or content of the wrong type.
QJsonObject writeArgs(const QJsonValue& token, const QJsonValue& content) {
  return QJsonObject{{"token", token}, {"content", content}};
}

// The full reply to a successful write. It is compared as a whole object, so an extra or missing
// key fails too.
QJsonObject saved(const QString& path) { return QJsonObject{{"saved", true}, {"path", path}}; }
const QJsonObject kNotChosen{{"chosen", false}};
const QString kUnknownToken = "writeExportFile: unknown or used export token";

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::testApp();
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Documents")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("out")));
    makeSaver();
  }

  // A saver as a new run of the program makes it, over the same settings file.
  void makeSaver() {
    // The old saver goes first because it works on the settings object that the next statement
    // replaces.
    saver.reset();
    settings =
        std::make_unique<QSettings>(root.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    saver = std::make_unique<ExportSaver>(ExportSaver::Environment{
        saveDialog, dialogs, activation, *settings, root.filePath(QStringLiteral("Documents"))});
  }

  // Runs a command and waits for its reply. The outcome is shared with the callback, so a reply
  // that comes after the wait has given up still writes to valid memory. A command that does not
  // settle fails the test and returns an outcome with ok false.
  Outcome settle(const std::function<void(CommandReply)>& command) {
    auto outcome = std::make_shared<Outcome>();
    command(CommandReply([outcome](bool ok, const QJsonValue& value, const QString& error) {
      *outcome = {true, ok, value, error};
    }));
    EXPECT_TRUE(testing::waitUntil([&] { return outcome->settled; })) << "the command never settled";
    return *outcome;
  }

  // The user acts now, and the page asks at once.
  Outcome chooseFile(const QJsonValue& args) {
    activation.noteAction();
    return chooseWithoutAction(args);
  }

  // Leaves the user action to the test, which can make requests with none, an old one or one
  // already used.
  Outcome chooseWithoutAction(const QJsonValue& args) {
    return settle([&](CommandReply reply) { saver->choose(args, std::move(reply)); });
  }

  Outcome writeExport(const QJsonValue& args) {
    return settle([&](CommandReply reply) { saver->write(args, std::move(reply)); });
  }

  // The token of a file chosen right after a user action.
  QString chosenToken(const QString& format, const QString& path) {
    // The dialog's answer decides the path; the suggested name has no effect on the token. If
    // choosing fails, the expectation reports it and the returned token is empty.
    choose(path);
    const Outcome outcome = chooseFile(chooseArgs(format, "suggested"));
    EXPECT_TRUE(outcome.ok && outcome.value["chosen"_L1].toBool()) << outcome.error.toStdString();
    return outcome.value["token"_L1].toString();
  }

  // The whole export as the page makes it: a choice right after the user's action, then the write once the
  // content is ready, long after that action. The write's outcome, or the choice's where nothing was chosen.
  Outcome exportFile(const QString& format, const QString& suggested, const QString& content) {
    const Outcome chosen = chooseFile(chooseArgs(format, suggested));
    if (!chosen.ok || !chosen.value["chosen"_L1].toBool()) return chosen;
    // A minute is far beyond the five seconds an action lasts, so a write that needed a recent
    // action would fail here.
    now += seconds(60);
    return writeExport(writeArgs(chosen.value["token"_L1], content));
  }

  // Answers the following requests with this path until another answer is set. An empty path
  // counts as a cancelled dialog.
  void choose(const QString& path) {
    saveDialog.answer = [path](const SaveDialog::Request&) { return path; };
  }

  QString out(const QString& name) const { return root.filePath(QStringLiteral("out/") + name); }

  // Declared first and so destroyed last: the settings can still save to their file in this folder
  // when they are destroyed.
  QTemporaryDir root;
  Time now;
  // Reads the time from the member above on each call, so assigning to now moves the clock without
  // any waiting.
  UserActivation activation{[this] { return now; }};
  ScriptedSaveDialog saveDialog;
  RecordingDialogs dialogs;
  std::unique_ptr<QSettings> settings;
  // Declared last and so destroyed first, before the dialogs, activation and settings it was
  // given.
  std::unique_ptr<ExportSaver> saver;
};

TEST_F(ExportCommandTest, RefusesUnlistedFormatsAndMalformedChoicesWithoutSpendingTheAction) {
  // Error texts quote the given format in a cleaned form: the line break in the fourth case
  // becomes "?", and the text is cut after 40 characters and marked with "...".
  const struct {
    QJsonValue args;
    QString error;
  } cases[] = {
      {chooseArgs("exe", "x.exe"),
       "chooseExportFile: unsupported format \"exe\" (csv, fdsn, geojson, quakeml, kml or png)"},
      {chooseArgs("CSV", "x.csv"),
       "chooseExportFile: unsupported format \"CSV\" (csv, fdsn, geojson, quakeml, kml or png)"},
      {chooseArgs("", "x"),
       "chooseExportFile: unsupported format \"\" (csv, fdsn, geojson, quakeml, kml or png)"},
      {chooseArgs("csv\nX-Injected: 1 and then a great deal more text", "x"),
       "chooseExportFile: unsupported format \"csv?X-Injected: 1 and then a great deal ...\" (csv, fdsn, "
       "geojson, quakeml, kml or png)"},
      {QJsonObject{{"format", 1}, {"suggestedName", "x"}},
       "chooseExportFile: unsupported format (not a string) (csv, fdsn, geojson, quakeml, kml or png)"},
      {QJsonObject{{"suggestedName", "x"}},
       "chooseExportFile: unsupported format (not a string) (csv, fdsn, geojson, quakeml, kml or png)"},
      {QJsonObject{{"format", "csv"}}, "chooseExportFile: suggestedName must be a string"},
      {QJsonObject{{"format", "csv"}, {"suggestedName", QJsonArray{"/etc", "passwd"}}},
       "chooseExportFile: suggestedName must be a string"},
      {QJsonValue(QJsonArray{"csv", "x.csv"}),
       "chooseExportFile: arguments must be { format, suggestedName }"},
      {QJsonValue(), "chooseExportFile: arguments must be { format, suggestedName }"},
  };
  // One action serves all the cases, and the clock does not move, so it stays fresh. If a refused
  // request used it up, the valid choice at the end would be refused.
  activation.noteAction();
  for (const auto& c : cases) {
    const Outcome outcome = chooseWithoutAction(c.args);
    EXPECT_FALSE(outcome.ok) << c.error.toStdString();
    EXPECT_EQ(outcome.error, c.error);
  }
  EXPECT_TRUE(saveDialog.requests.empty()) << "a refused request reached the dialog";

  // The one action taken before them all still opens the dialog.
  choose(out("kept.csv"));
  const Outcome outcome = chooseWithoutAction(chooseArgs("csv", "kept.csv"));
  EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
  EXPECT_EQ(outcome.value["name"_L1], "kept.csv");
}

TEST_F(ExportCommandTest, ChoosesOnlyRightAfterAUserActionAndOnlyOncePerAction) {
  choose(out("q.csv"));
  const struct {
    const char* name;
    std::vector<int> actionsAtS;  // before the page asks at 100 s
    std::vector<bool> chosen;     // outcome of each request, all at 100 s
  } cases[] = {
      {"no action", {}, {false}},
      {"a fresh action", {97}, {true}},
      {"one choice per action", {97}, {true, false}},
      {"actions do not add up", {96, 97}, {true, false}},
      {"an action lasts five seconds", {95}, {true}},
      {"an older one is spent", {94}, {false}},
  };
  // The age of an action is 100 minus its time: 97 gives 3 seconds and 95 gives exactly 5, both
  // accepted, while 94 gives 6 and is refused. With actions at 96 and 97, one choice uses up both.
  for (const auto& c : cases) {
    // Drops an action left over from the previous case, so each case has just the ones it lists.
    activation.consume();
    for (const int at : c.actionsAtS) {
      now = Time(seconds(at));
      activation.noteAction();
    }
    now = Time(seconds(100));
    for (const bool expected : c.chosen) {
      // Cleared for each request, because an earlier accepted one in the same case has already
      // opened the dialog.
      saveDialog.requests.clear();
      const Outcome outcome = chooseWithoutAction(chooseArgs("csv", "q.csv"));
      EXPECT_EQ(outcome.ok, expected) << c.name;
      if (expected) continue;
      EXPECT_EQ(outcome.error, "chooseExportFile: refused without a recent user action") << c.name;
      EXPECT_TRUE(saveDialog.requests.empty()) << c.name << ": the dialog opened anyway";
    }
  }
}

TEST_F(ExportCommandTest, TheDialogProposesAPlainNameWithTheFormatsExtensionAndFilter) {
  // A proposed name keeps only what follows the last slash or backslash, loses leading dots and
  // gets the format's extension unless it already has an accepted one. So "../../etc/passwd"
  // becomes "passwd.kml", ".csv" becomes "csv" and then "csv.csv", and ".." leaves nothing, which
  // gives the default name. The part before the extension is held to 150 UTF-16 units: a volcano
  // takes two, and 149 plus 2 is too many, so it is dropped whole.
  const struct {
    QString format;
    QString suggested;
    QString proposed;
    QString filter;
    QString suffix;
  } cases[] = {
      {"csv", "quakes.csv", "quakes.csv", "CSV (*.csv)", "csv"},
      {"fdsn", "orvalis_2020-06-01_2020-06-08_M0.0-10.0", "orvalis_2020-06-01_2020-06-08_M0.0-10.0.txt",
       "FDSN text (*.txt)", "txt"},
      {"geojson", "week.json", "week.json", "GeoJSON (*.geojson *.json)", "geojson"},
      {"geojson", "week", "week.geojson", "GeoJSON (*.geojson *.json)", "geojson"},
      {"quakeml", "orvalis_2020-06-01_2020-06-08_M0.0-10.0.qml",
       "orvalis_2020-06-01_2020-06-08_M0.0-10.0.qml", "QuakeML (*.qml *.xml)", "qml"},
      {"quakeml", "year.XML", "year.XML", "QuakeML (*.qml *.xml)", "qml"},
      {"kml", "../../etc/passwd", "passwd.kml", "KML (*.kml)", "kml"},
      {"png", "C:\\Users\\x\\globe.png", "globe.png", "PNG image (*.png)", "png"},
      {"csv", "", "orvalis_export.csv", "CSV (*.csv)", "csv"},
      {"csv", "/", "orvalis_export.csv", "CSV (*.csv)", "csv"},
      {"csv", ".csv", "csv.csv", "CSV (*.csv)", "csv"},
      {"csv", "..", "orvalis_export.csv", "CSV (*.csv)", "csv"},
      {"csv", ".bashrc", "bashrc.csv", "CSV (*.csv)", "csv"},
      {"csv", "quakes.txt", "quakes.txt.csv", "CSV (*.csv)", "csv"},
      {"csv", "a\nb:c?d*|<>\".csv", "a_b_c_d_____.csv", "CSV (*.csv)", "csv"},
      {"csv", QString::fromUtf8("x\u202Egsc.exe"), "x_gsc.exe.csv", "CSV (*.csv)", "csv"},
      {"csv", QString::fromUtf8("東京 — Tōkyō.csv"), QString::fromUtf8("東京 — Tōkyō.csv"), "CSV (*.csv)",
       "csv"},
      {"csv", QString(200, u'a') + ".csv", QString(150, u'a') + ".csv", "CSV (*.csv)", "csv"},
      // Cut before a character outside the basic plane, not in the middle of it.
      {"csv", QString(149, u'a') + QString::fromUtf8("🌋🌋.csv"), QString(149, u'a') + ".csv", "CSV (*.csv)",
       "csv"},
  };
  for (const auto& c : cases) {
    saveDialog.requests.clear();
    // No answer is set, so each choice is cancelled and only the request matters. chooseFile notes
    // a new action each time, since every choice uses one up.
    const Outcome outcome = chooseFile(chooseArgs(c.format, c.suggested));
    EXPECT_EQ(outcome.value, QJsonValue(kNotChosen)) << c.suggested.toStdString();
    ASSERT_EQ(saveDialog.requests.size(), 1u);
    const SaveDialog::Request& request = saveDialog.requests[0];
    // Nothing has been saved yet, so the dialog starts in the folder given as the default.
    EXPECT_EQ(request.startPath, root.filePath("Documents/") + c.proposed) << c.suggested.toStdString();
    EXPECT_EQ(request.filter, c.filter);
    EXPECT_EQ(request.defaultSuffix, c.suffix);
    EXPECT_EQ(request.title, "Export");
  }
}

TEST_F(ExportCommandTest, CancelResolvesNotChosenAndWritesNothing) {
  const auto before = testing::snapshot(root.path());
  // A dialog can report a cancel in two ways, with no value or with an empty path, and both must
  // give the same reply. The null string stands for the first, the empty one for the second.
  for (const QString& answer : {QString(), QStringLiteral("")}) {
    saveDialog.answer = [answer](const SaveDialog::Request&) {
      return answer.isNull() ? std::nullopt : std::optional<QString>(answer);
    };
    const Outcome outcome = chooseFile(chooseArgs("csv", "q.csv"));
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.value, QJsonValue(kNotChosen));
  }
  EXPECT_EQ(testing::snapshot(root.path()), before);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ExportCommandTest, WritesExactlyTheBytesAtTheChosenPathWithTheExtensionEnforced) {
  // The length is passed because the text contains NUL bytes, which would otherwise end it after
  // eight bytes. The loop adds each byte value once, so a content treated as text on its way to
  // the file would come out changed.
  QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (int i = 0; i < 256; ++i) png.append(static_cast<char>(i));
  // Mixes both kinds of line end, doubled quotes and letters outside Latin-1, so a translated line
  // end or another encoding shows up in the comparison.
  const QString csv = QString::fromUtf8(
      "time,place\r\n2020-06-01T00:00:00.000Z,\"12 km SW of Tōkyō, 東京 \"\"Kantō\"\"\"\n,حلب\n");
  const struct {
    QString format;
    QString content;
    QString chosen;
    QString written;  // under out/
    QByteArray bytes;
  } cases[] = {
      {"csv", csv, "quakes.csv", "quakes.csv", csv.toUtf8()},
      {"csv", csv, "typed-without-extension", "typed-without-extension.csv", csv.toUtf8()},
      {"csv", csv, "other.txt", "other.txt.csv", csv.toUtf8()},
      {"quakeml", "<q:quakeml/>", "upper.XML", "upper.XML", "<q:quakeml/>"},
      {"kml", "", "empty.kml", "empty.kml", ""},
      {"png", QString::fromLatin1(png.toBase64()), "globe", "globe.png", png},
  };
  for (const auto& c : cases) {
    choose(out(c.chosen));
    const Outcome chosen = chooseFile(chooseArgs(c.format, "suggested"));
    EXPECT_EQ(chosen.value["chosen"_L1], true) << c.chosen.toStdString();
    // The reply already names the file with its added extension: "other.txt" is not a CSV name and
    // becomes "other.txt.csv", while "upper.XML" is accepted because extensions are compared
    // without regard to case.
    EXPECT_EQ(chosen.value["name"_L1], c.written) << "the name the page shows";
    EXPECT_FALSE(QFileInfo::exists(out(c.written))) << "written before the content came";

    // The content comes long after the action that chose the file.
    now += seconds(60);
    const Outcome outcome = writeExport(writeArgs(chosen.value["token"_L1], c.content));
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.value, QJsonValue(saved(out(c.written)))) << c.chosen.toStdString();
    EXPECT_EQ(readAll(out(c.written)), c.bytes) << c.chosen.toStdString();
  }
  // Nothing beside the files: no temporary file left behind.
  QStringList written;
  for (const auto& c : cases) written << c.written;
  // The listing below is ordered by name, so the expected names must be too. Hidden files are
  // listed as well, since a leftover temporary file could be one.
  written.sort();
  EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ExportCommandTest, AWriteNeedsTheTokenOfAChosenFileAndUsesItUpWhateverHappens) {
  // The arguments are built by a function because the real token is known only once the file has
  // been chosen. A request that does not name a waiting file leaves the token usable; one that
  // does uses it up, even if its content is then refused.
  const struct {
    const char* name;
    QString format;
    std::function<QJsonValue(const QString& token)> args;
    QString error;
    bool spent;  // whether the chosen file's token works no more
  } cases[] = {
      {"an unknown token", "csv", [](const QString&) { return writeArgs(QString(32, u'0'), "a"); },
       kUnknownToken, false},
      {"the token with a character changed", "csv",
       [](const QString& token) {
         // Replaces the last character by "0", or by "1" if it was "0", so the result has the
         // right length and form but differs from the real token.
         return writeArgs(token.chopped(1) + (token.endsWith(u'0') ? u'1' : u'0'), "a");
       },
       kUnknownToken, false},
      {"an empty token", "csv", [](const QString&) { return writeArgs("", "a"); }, kUnknownToken, false},
      {"no token", "csv",
       [](const QString&) {
         return QJsonObject{{"content", "a"}};
       },
       kUnknownToken, false},
      {"the token in a list", "csv", [](const QString& token) { return writeArgs(QJsonArray{token}, "a"); },
       kUnknownToken, false},
      {"arguments as a list", "csv",
       [](const QString& token) {
         return QJsonArray{token, "a"};
       },
       "writeExportFile: arguments must be { token, content }", false},
      {"no content", "kml",
       [](const QString& token) {
         return QJsonObject{{"token", token}};
       },
       "writeExportFile: content must be a string", true},
      {"content that is not text", "kml",
       [](const QString& token) { return writeArgs(token, QJsonObject{}); },
       "writeExportFile: content must be a string", true},
      {"a picture that is not base64", "png",
       [](const QString& token) { return writeArgs(token, "iVBORw0KGgo=\n<svg/>"); },
       "writeExportFile: png content must be base64", true},
      {"a picture that is not ASCII", "png", [](const QString& token) { return writeArgs(token, "ümlaut"); },
       "writeExportFile: png content must be base64", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = out("t." + c.format);
    const QString token = chosenToken(c.format, path);
    const Outcome outcome = writeExport(c.args(token));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_FALSE(QFileInfo::exists(path));

    // The token once more, as a page would retry it.
    const QString valid = c.format == "png" ? QStringLiteral("iVBORw0KGgo=") : QStringLiteral("ok");
    const Outcome retry = writeExport(writeArgs(token, valid));
    if (c.spent) {
      EXPECT_EQ(retry.error, kUnknownToken);
      EXPECT_FALSE(QFileInfo::exists(path));
    } else {
      EXPECT_EQ(retry.value, QJsonValue(saved(path))) << retry.error.toStdString();
      // Several cases write to the same path, and each expects no file there after its refused
      // request.
      QFile::remove(path);
    }
  }

  // A token that has written its file writes nothing more.
  const QString token = chosenToken("csv", out("once.csv"));
  ASSERT_TRUE(writeExport(writeArgs(token, "first")).ok);
  EXPECT_EQ(writeExport(writeArgs(token, "second")).error, kUnknownToken);
  EXPECT_EQ(readAll(out("once.csv")), "first");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ExportCommandTest, KeepsOnlyTheLatestChosenFilesWaitingWithTokensNoOneCouldGuess) {
  QStringList tokens;
  // The bound is inclusive, so one file more than the saver keeps waiting is chosen, which pushes
  // out the first.
  for (std::size_t i = 0; i <= ExportSaver::kMaxPending; ++i)
    tokens << chosenToken("csv", out(QStringLiteral("f%1.csv").arg(i)));
  // 32 hexadecimal digits make 128 bits. This checks the form of the tokens, and the set below
  // that no two are equal.
  for (const QString& token : tokens)
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$"_L1).match(token).hasMatch()) << token.toStdString();
  EXPECT_EQ(QSet<QString>(tokens.begin(), tokens.end()).size(), tokens.size());

  // The oldest was dropped when one more was chosen; the others still write, in any order.
  EXPECT_EQ(writeExport(writeArgs(tokens.front(), "x")).error, kUnknownToken);
  // Runs from the newest down to index 1; index 0 is the dropped one. Going backwards shows that
  // tokens need not be used in the order they were given.
  for (qsizetype i = tokens.size() - 1; i >= 1; --i) {
    const QString path = out(QStringLiteral("f%1.csv").arg(i));
    EXPECT_EQ(writeExport(writeArgs(tokens[i], "x")).value, QJsonValue(saved(path))) << i;
  }
  EXPECT_FALSE(QFileInfo::exists(out("f0.csv")));
}

TEST_F(ExportCommandTest, ReplacesAFileTheDialogConfirmedButAsksForOneOnlyTheAddedExtensionNames) {
  // The dialog asked before handing back a path it was given; a shorter file is replaced whole.
  writeFile(out("chosen.csv"), "an older and longer file");
  choose(out("chosen.csv"));
  EXPECT_EQ(exportFile("csv", "x", "new").value, QJsonValue(saved(out("chosen.csv"))));
  EXPECT_EQ(readAll(out("chosen.csv")), "new");
  EXPECT_TRUE(dialogs.asked.empty());

  // "typed" became "typed.csv", which the user never saw in the dialog: asked while choosing.
  writeFile(out("typed.csv"), "keep me");
  choose(out("typed"));
  dialogs.replace = false;
  // Declining the replacement counts as not choosing a file at all, so the page gets the same
  // reply as for a cancelled dialog.
  EXPECT_EQ(chooseFile(chooseArgs("csv", "x")).value, QJsonValue(kNotChosen));
  EXPECT_EQ(readAll(out("typed.csv")), "keep me");
  // The question names the path with the added extension, the file that would really be replaced.
  EXPECT_EQ(dialogs.asked, QStringList{"Export|\"" + out("typed.csv") +
                                       "\" already exists.\nDo you want to replace it?|Replace|Cancel"});
  dialogs.replace = true;
  // The earlier choice gave no token, so this is a complete new export with its own action, choice
  // and write.
  EXPECT_EQ(exportFile("csv", "x", "new").value, QJsonValue(saved(out("typed.csv"))));
  EXPECT_EQ(readAll(out("typed.csv")), "new");
}

// The file system refuses files above a size, as a full disk does: the kernel cuts the write short.
class FileSizeLimit {
 public:
  // Ignoring the signal comes first, because by default exceeding the limit ends the process; once
  // ignored, the write fails with an error instead. Only the soft limit is lowered, so it can be
  // raised again without special rights.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order, so the lowered limit is not in force while the signal has its old
  // handling.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the limit a second time, possibly while another object still needs it
  // lowered.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

TEST_F(ExportCommandTest, AFailedWriteLeavesNoFileBehindAndSaysWhyWithThePath) {
  writeFile(root.filePath("a-file"), "not a folder");
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("locked")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("gone")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("out/a-folder.csv")));
  writeFile(out("full.csv"), "the previous export");
  // 65536 bytes, well above the 4096 allowed in the full-disk case, so that write is cut off
  // partway.
  const QByteArray large(64 * 1024, 'q');

  const struct {
    const char* name;
    QString path;
    QString reason;
    // Runs after the token is given and before the write, for failures that only arise in between;
    // an empty function means nothing happens there.
    std::function<void()> betweenChoiceAndWrite;
  } cases[] = {
      {"the folder is a file", root.filePath("a-file/q.csv"), "Not a directory", {}},
      {"the folder was removed after the choice", root.filePath("gone/q.csv"), "No such file or directory",
       [this] { QDir(root.filePath("gone")).removeRecursively(); }},
      {"the path is a folder", out("a-folder.csv"), "Filename refers to a directory", {}},
      {"the disk is full", out("full.csv"), "File too large", {}},
      {"the folder is read-only", root.filePath("locked/q.csv"), "Operation not permitted", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    const QString token = chosenToken("csv", c.path);
    if (c.betweenChoiceAndWrite) c.betweenChoiceAndWrite();
    // Both start empty and are filled only in the cases that need them. They live inside the loop
    // body, so the folder and the limit are restored before the next case, also when this one is
    // skipped.
    std::optional<testing::ReadOnlyFolder> locked;
    std::optional<FileSizeLimit> sizeLimit;
    // The case's name selects its setup, here and for the size limit below, so the words
    // "read-only" and "full" must stay in those names.
    if (QString(c.name).contains("read-only")) {
      locked.emplace(root.filePath("locked"));
      if (!locked->holds()) {
        std::cout << "skipped: no way to make a folder read-only for this user here\n";
        continue;
      }
    }
    // What is on disk when the write starts must be what is there after it failed.
    const auto before = testing::snapshot(root.path());
    if (QString(c.name).contains("full")) sizeLimit.emplace(4096);

    const Outcome outcome = writeExport(writeArgs(token, QString::fromLatin1(large)));
    // The limit applies to the whole process, so it is lifted as soon as the write has settled,
    // before anything else may write a file.
    sizeLimit.reset();

    // The page and the error dialog must get the same text.
    const QString text = "Could not save \"" + c.path + "\": " + c.reason;
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, text);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageDialogs::Kind::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Export");
    EXPECT_EQ(dialogs.shown[0].text, text);
    // No partial file, no temporary file, the earlier file as it was.
    EXPECT_EQ(testing::snapshot(root.path()), before);
    // A retry needs a new choice.
    EXPECT_EQ(writeExport(writeArgs(token, "x")).error, kUnknownToken);
  }
  // None of the saves in this test succeeded, so no folder may have been remembered.
  EXPECT_FALSE(settings->contains("export/lastFolder")) << "a failed save chose the next start folder";
}

TEST_F(ExportCommandTest, StartsInTheFolderOfTheLastSaveAcrossRuns) {
  // Finds the start folder by opening the dialog and cancelling it, so asking does not change the
  // answer. It also replaces the dialog's scripted path, which is why that is set again before the
  // next export.
  const auto startFolder = [this] {
    saveDialog.requests.clear();
    choose(QString());
    chooseFile(chooseArgs("kml", "q.kml"));
    return QFileInfo(saveDialog.requests.at(0).startPath).path();
  };
  EXPECT_EQ(startFolder(), root.filePath("Documents"));

  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("picked/deeper")));
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("only-chosen")));
  // Only choosing is done here; the folder is remembered when a file is written, not when it is
  // picked.
  chosenToken("csv", root.filePath("only-chosen/q.csv"));
  EXPECT_EQ(startFolder(), root.filePath("Documents")) << "a file chosen but never written";

  choose(root.filePath("picked/deeper/q.csv"));
  ASSERT_TRUE(exportFile("csv", "q.csv", "x").ok);
  EXPECT_EQ(startFolder(), root.filePath("picked/deeper"));

  // The new saver shares no memory with the old one, so the folder can only come from the settings
  // file.
  makeSaver();
  EXPECT_EQ(startFolder(), root.filePath("picked/deeper")) << "forgotten after a restart";

  // The remembered folder no longer exists, so the saver must fall back to the default one.
  QDir(root.filePath("picked")).removeRecursively();
  EXPECT_EQ(startFolder(), root.filePath("Documents")) << "a folder that is gone";
}

}  // namespace
}  // namespace orvalis
