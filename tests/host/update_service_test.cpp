/*
 * Drives the update service from the check to the restart request, with the network, the dialogs,
 * the error output and the restart replaced by recorders. A test scripts answers by address,
 * starts a check, waits until its callback or a recorder shows the outcome, and then answers the
 * offer dialog by calling the stored function. The installation is a real folder in a temporary
 * directory, compared through snapshots taken before and after. The install tests add real signing
 * keys, so that download, verification and the folder swap run in full.
 */
#include "update/update_service.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <variant>

#include "app/update_command.hpp"
#include "minisign_tool.hpp"
#include "update/update_error.hpp"
#include "update_test_support.hpp"

namespace orvalis {
namespace {

const QString kEndpoint = QStringLiteral("https://updates.example.org/projects/Orvalis/app/latest.json");
const QString kArchiveUrl = QStringLiteral("https://updates.example.org/orvalis-1.1.0-linux-x86_64.tar.gz");

// Answers by address: a response, or the text of a request that failed outright. Records every request.
class ScriptedHttp {
 public:
  using Answer = std::variant<HttpResponse, QString>;

  // A later answer for the same address replaces the earlier one, which lets one test serve
  // several manifests in turn.
  void answer(const QString& url, Answer answer) {
    const std::lock_guard lock(mutex_);
    answers_[url] = std::move(answer);
  }
  // Returns a copy made under the lock, so the caller can look through it while a check is still
  // running.
  std::vector<std::pair<QString, HttpHeaders>> requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

  // The request is recorded before the lookup, so one that fails is counted too. An address
  // without an answer throws like an unknown host, and a stored text is thrown as the error
  // itself.
  HttpResponse get(const QUrl& url, const HttpHeaders& headers) {
    const std::lock_guard lock(mutex_);
    requests_.emplace_back(url.toString(), headers);
    const auto it = answers_.find(url.toString());
    if (it == answers_.end()) throw UpdateError(QStringLiteral("Host updates.example.org not found"));
    if (const auto* failure = std::get_if<QString>(&it->second)) throw UpdateError(*failure);
    return std::get<HttpResponse>(it->second);
  }

 private:
  // Guards both containers, since the service makes its requests in the background while the test
  // scripts and reads them. It is mutable so that the const requests() can lock it.
  mutable std::mutex mutex_;
  std::map<QString, Answer> answers_;
  std::vector<std::pair<QString, HttpHeaders>> requests_;
};

// The service gets its clients from a factory and owns them. Each one only refers to the shared
// script, so the answers and the record outlast any single client.
class ScriptedClient final : public HttpClient {
 public:
  explicit ScriptedClient(ScriptedHttp& http) : http_(http) {}
  HttpResponse get(const QUrl& url, const HttpHeaders& headers, qint64, std::chrono::milliseconds) override {
    return http_.get(url, headers);
  }

 private:
  ScriptedHttp& http_;
};

// Records what would have been on screen; the answer to a two-button dialog is given later by the test.
class RecordingDialogs final : public MessageDialogs {
 public:
  struct Shown {
    QString title;
    QString text;
    QStringList buttons;
    Kind kind = Kind::Info;
  };
  // The callback is dropped and never called, so nothing in these tests may wait for a plain
  // message to be closed.
  void message(Kind kind, const QString& title, const QString& text, std::function<void()>) override {
    shown.push_back({title, text, {}, kind});
  }
  // Adds to both lists, while message() adds to `shown` alone. An index into `answers` therefore
  // counts questions only and can differ from the index of the same dialog in `shown`.
  void ask(const QString& title, const QString& text, const QString& acceptLabel, const QString& rejectLabel,
           std::function<void(bool)> answered) override {
    shown.push_back({title, text, {acceptLabel, rejectLabel}, Kind::Info});
    answers.push_back(std::move(answered));
  }
  std::vector<Shown> shown;
  std::vector<std::function<void(bool)>> answers;
};

// Holds a 1.0.0 installation and all the recorders the service writes to. The services made here
// call back into the fixture, so a test must keep them local and let them go before the fixture
// ends.
class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::testApp();
    ASSERT_TRUE(root.isValid());
    testing::writeTree(root.filePath("apps"), testing::appFolderEntries("installed 1.0.0"));
    layout = layoutFor(InstallForm::LinuxFolder, QStringLiteral("linux-x86_64"),
                       root.filePath("apps/Orvalis/orvalis"));
    // Taken before any service exists, this is the state a refused update has to leave unchanged.
    installed = testing::snapshot(root.filePath("apps"));
  }

  // The environment's functions capture the fixture: each request for a client gives a new one
  // over the same script, each error line is appended, and a restart is only counted, so the test
  // process keeps running.
  std::unique_ptr<UpdateService> makeService(QStringList endpoints = {kEndpoint},
                                             const QString& publicKey = QString()) {
    UpdaterSettings settings{QStringLiteral("1.0.0"), std::move(endpoints), publicKey, {}};
    return std::make_unique<UpdateService>(
        settings, UpdateService::Environment{
                      layout, dialogs,
                      [this](const std::atomic_bool&) { return std::make_unique<ScriptedClient>(http); },
                      [this](const QString& line) { errorLines << line; }, [this] { ++restarts; }});
  }

  void serveManifest(const QByteArray& json) { http.answer(kEndpoint, HttpResponse{200, json}); }

  // The default signature is a filler for tests that never download. Tests that accept the offer
  // must pass a real one. All three values go into a single arg() call, so a `%1` inside a value
  // would not be replaced again.
  static QByteArray manifest(const char* version, const QString& signature = QStringLiteral("c2ln")) {
    return QStringLiteral(R"({"version": "%1", "pub_date": "2026-03-01T12:00:00Z", "platforms": {
                             "linux-x86_64": {"url": "%2", "signature": "%3"}}})")
        .arg(QString::fromLatin1(version), kArchiveUrl, signature)
        .toUtf8();
  }

  QTemporaryDir root;
  AppInstallLayout layout;
  QMap<QString, QString> installed;
  ScriptedHttp http;
  RecordingDialogs dialogs;
  QStringList errorLines;
  int restarts = 0;
};

TEST_F(UpdateServiceTest, ShowsEachCheckOutcomeAsTheStartupAndTheManualCheckMust) {
  struct Case {
    const char* name;
    QStringList endpoints;
    // Without a value no answer is scripted. Answers stay in place from case to case, so such
    // cases belong at the top, before the first one that sets an answer.
    std::optional<ScriptedHttp::Answer> answer;
    QString error;  // empty: the check succeeds and finds no update
  };
  // An empty error covers 204 as well as versions that are not newer: 1.0.0-rc.1 ranks below the
  // installed 1.0.0, so it is no update. In the last case the version is 5002 characters long and
  // the message keeps the first 100, all nines, followed by `...`.
  const Case cases[] = {
      {"no endpoint", {}, std::nullopt, "Updater does not have any endpoints set."},
      {"plain HTTP endpoint",
       {"http://updates.example.org/projects/Orvalis/app/latest.json"},
       std::nullopt,
       "The configured updater endpoint must use a secure protocol like `https`."},
      {"offline",
       {kEndpoint},
       ScriptedHttp::Answer(QStringLiteral("Connection refused")),
       "Connection refused"},
      {"204 No Content", {kEndpoint}, HttpResponse{204, {}}, ""},
      {"404",
       {kEndpoint},
       HttpResponse{404, "<h1>Not Found</h1>"},
       "Could not fetch a valid release JSON from the remote"},
      {"500", {kEndpoint}, HttpResponse{500, {}}, "Could not fetch a valid release JSON from the remote"},
      {"not JSON",
       {kEndpoint},
       HttpResponse{200, "<h1>Welcome</h1>"},
       "invalid release JSON: illegal value at offset 1"},
      {"bad pub_date",
       {kEndpoint},
       HttpResponse{200, R"({"version": "1.1.0", "pub_date": "2026-02-30T00:00:00Z"})"},
       "invalid value for `pub_date`: day out of range for the month"},
      {"missing platform",
       {kEndpoint},
       HttpResponse{
           200,
           R"({"version": "1.1.0", "platforms": {"darwin-aarch64": {"url": "https://a.b/c", "signature": "s"}}})"},
       "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"same version", {kEndpoint}, HttpResponse{200, manifest("1.0.0")}, ""},
      {"older version", {kEndpoint}, HttpResponse{200, manifest("0.9.9")}, ""},
      {"pre-release of the same version", {kEndpoint}, HttpResponse{200, manifest("1.0.0-rc.1")}, ""},
      // Manifest text in a line of standard error and in the dialog: escaped and cut short.
      {"terminal escapes in the version",
       {kEndpoint},
       HttpResponse{200, R"({"version": "1.1.0\u001b[2J\n"})"},
       "invalid value for `version`: `1.1.0\\u{001b}[2J\\u{000a}`: MAJOR, MINOR and PATCH must be numbers "
       "without leading zeros"},
      {"a long version",
       {kEndpoint},
       HttpResponse{200, R"({"version": ")" + QByteArray(5000, '9') + R"(.0"})"},
       "invalid value for `version`: `" + QString(100, u'9') + "...` is not of the form MAJOR.MINOR.PATCH"},
  };
  for (const Case& c : cases) {
    // Every case runs as both kinds of check, because the same outcome has to be silent or logged
    // at start-up and shown in a dialog when the user asked.
    for (const bool manual : {false, true}) {
      const std::string name = std::string(c.name) + (manual ? " (manual)" : " (start-up)");
      dialogs.shown.clear();
      errorLines.clear();
      if (c.answer) http.answer(kEndpoint, *c.answer);
      const auto service = makeService(c.endpoints);
      bool presented = false;
      std::size_t dialogsWhenPresented = 0;
      // The number of dialogs is read inside the callback. Reading it after the wait could not
      // tell a dialog shown before the callback from one shown just after it.
      service->check(manual ? UpdateService::CheckKind::Manual : UpdateService::CheckKind::Startup, [&] {
        presented = true;
        dialogsWhenPresented = dialogs.shown.size();
      });
      ASSERT_TRUE(testing::waitUntil([&] { return presented; })) << name;

      // At start-up nothing may appear on screen. A failure leaves one line with its prefix, and
      // finding no update leaves no line at all.
      if (!manual) {
        EXPECT_TRUE(dialogs.shown.empty()) << name;
        EXPECT_EQ(errorLines,
                  c.error.isEmpty() ? QStringList() : QStringList{"update check failed: " + c.error})
            << name;
        continue;
      }
      // A manual check reports only through its dialog, so the error output must stay empty even
      // when the check failed.
      EXPECT_TRUE(errorLines.isEmpty()) << name;
      // This has to stop the test on failure, since the lines below index the first dialog.
      ASSERT_EQ(dialogs.shown.size(), 1u) << name;
      EXPECT_EQ(dialogsWhenPresented, 1u) << name << ": the page's call settles once the dialog is up";
      EXPECT_EQ(dialogs.shown[0].title, "Check for updates") << name;
      EXPECT_EQ(dialogs.shown[0].text, c.error.isEmpty()
                                           ? QStringLiteral("You have the latest version (1.0.0).")
                                           : "Could not check for updates.\n" + c.error)
          << name;
      EXPECT_TRUE(dialogs.shown[0].buttons.isEmpty()) << name << ": the platform's single OK button";
      EXPECT_EQ(dialogs.shown[0].kind, MessageDialogs::Kind::Info) << name;
    }
  }
}

TEST_F(UpdateServiceTest, TheStartupCheckRemovesWhatAnInterruptedInstallLeftBehind) {
  const QString apps = root.filePath("apps");
  // Sets both times of a path back by whole hours, so 2 gives 7200 seconds ago. Links are not
  // followed: the link itself is aged, not the folder it points to.
  const auto age = [](const QString& path, int hours) {
    const timespec then{QDateTime::currentSecsSinceEpoch() - hours * 3600, 0};
    const timespec times[2] = {then, then};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
  };
  // The first two names have the same shape and differ only in age, so age alone decides between
  // them. The other three are old enough but miss the expected name: a suffix of three characters
  // instead of six, another application's name, and no leading dot.
  const struct {
    const char* name;
    int hoursOld;
    bool removed;
  } leftovers[] = {
      {".Orvalis-update-a1B2c3", 2, true},
      {".Orvalis-update-d4E5f6", 0, false},  // an install that may be running in another instance
      {".Orvalis-update-old", 2, false},     // not a name the installer gives
      {".Other-update-a1B2c3", 2, false},
      {"Orvalis-update-a1B2c3", 2, false},
  };
  for (const auto& leftover : leftovers) {
    testing::writeTree(apps + u'/' + leftover.name,
                       {{"unpacked/Orvalis", testing::ArchiveEntry::Type::Folder, {}, 0755},
                        {"unpacked/Orvalis/orvalis", testing::ArchiveEntry::Type::File, "part", 0755}});
    // The age is set after the contents are written, because creating entries inside a folder
    // renews its modification time.
    age(apps + u'/' + leftover.name, leftover.hoursOld);
  }
  // A link of the right name leads elsewhere; what it points to is not the installer's to remove.
  testing::writeTree(root.filePath("elsewhere"), {{"keep", testing::ArchiveEntry::Type::File, "x"}});
  ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), apps + "/.Orvalis-update-l1n2k3"));
  // The link gets the same age as the removable leftover, so only its being a link can save it.
  age(apps + "/.Orvalis-update-l1n2k3", 2);

  const auto application = testing::snapshot(apps + "/Orvalis");
  // With no endpoints the check itself fails, and the leftovers must be gone all the same by the
  // time its callback runs.
  const auto service = makeService({});
  bool presented = false;
  service->check(UpdateService::CheckKind::Startup, [&] { presented = true; });
  ASSERT_TRUE(testing::waitUntil([&] { return presented; }));

  for (const auto& leftover : leftovers)
    EXPECT_EQ(QFileInfo::exists(apps + u'/' + leftover.name), !leftover.removed) << leftover.name;
  EXPECT_TRUE(QFileInfo::exists(root.filePath("elsewhere/keep")));
  // Both halves matter: the file behind the link is still there, and so is the link itself.
  EXPECT_TRUE(QFileInfo(apps + "/.Orvalis-update-l1n2k3").isSymLink());
  EXPECT_EQ(testing::snapshot(apps + "/Orvalis"), application);
}

TEST_F(UpdateServiceTest, OffersANewerVersionOnBothKindsOfCheckAndDoesNothingOnLater) {
  serveManifest(manifest("1.1.0"));
  const auto service = makeService();
  // One service runs both checks in turn. Waiting for each callback keeps the dialogs in a known
  // order and the requests countable.
  for (const auto kind : {UpdateService::CheckKind::Startup, UpdateService::CheckKind::Manual}) {
    bool presented = false;
    service->check(kind, [&] { presented = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return presented; }));
  }
  ASSERT_EQ(dialogs.shown.size(), 2u);
  for (const auto& shown : dialogs.shown) {
    EXPECT_EQ(shown.title, "Update available");
    EXPECT_EQ(shown.text, "Orvalis 1.1.0 is available.\nYou have 1.0.0.");
    EXPECT_EQ(shown.buttons, (QStringList{"Update & restart", "Later"}));
  }
  // Both offers are still open at this point, and each is declined through its own stored
  // function.
  dialogs.answers[0](false);
  dialogs.answers[1](false);

  // A valid version can still be long: the dialog shows its start.
  serveManifest(manifest(qPrintable("1.1.0-" + QString(200, u'a'))));
  bool presented = false;
  service->check(UpdateService::CheckKind::Manual, [&] { presented = true; });
  ASSERT_TRUE(testing::waitUntil([&] { return presented; }));
  ASSERT_EQ(dialogs.shown.size(), 3u);
  // The version is 206 characters long and is cut after 100: the six of `1.1.0-` and 94 letters.
  EXPECT_EQ(dialogs.shown[2].text,
            "Orvalis 1.1.0-" + QString(94, u'a') + "... is available.\nYou have 1.0.0.");
  dialogs.answers[2](false);
  // The condition never holds, so this simply waits out 200 ms. A download started by mistake gets
  // that time to show up in the record.
  testing::waitUntil([] { return false; }, 200);
  // One request for each of the three checks, all of them for the manifest.
  EXPECT_EQ(http.requests().size(), 3u) << "no download after Later";
  EXPECT_TRUE(errorLines.isEmpty());
  EXPECT_EQ(restarts, 0);
}

// Adds two key pairs, shared by all tests of the suite. The service is always given the public key
// of `ours`, so anything signed by `theirs` must be refused.
class UpdateInstallTest : public UpdateServiceTest {
 protected:
  // Each tool gets a folder of its own, so the two key pairs cannot overwrite each other.
  static void SetUpTestSuite() {
    keys = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(QDir(keys->path()).mkpath("ours") && QDir(keys->path()).mkpath("theirs"));
    ours = std::make_unique<testing::MinisignTool>(keys->filePath("ours"));
    theirs = std::make_unique<testing::MinisignTool>(keys->filePath("theirs"));
  }
  // The folder goes last, since the key files of both tools are inside it.
  static void TearDownTestSuite() {
    ours.reset();
    theirs.reset();
    keys.reset();
  }

  // Offers 1.1.0 with `signature` for the archive served as `archive`, accepts, and waits for the outcome.
  void acceptUpdate(const QString& signature, const ScriptedHttp::Answer& archive) {
    serveManifest(manifest("1.1.0", signature));
    http.answer(kArchiveUrl, archive);
    const auto service = makeService({kEndpoint}, ours->publicKeyText());
    service->check(UpdateService::CheckKind::Startup);
    // Waits for exactly one question, so a caller that runs this more than once must clear
    // `answers` first. A failed assertion here leaves only this helper, and the calling test goes
    // on to its own checks.
    ASSERT_TRUE(testing::waitUntil([&] { return dialogs.answers.size() == 1; }));
    dialogs.answers[0](true);
    // Either a restart request or an error line ends the wait. Lines left over from an earlier run
    // would end it at once, so callers clear those as well.
    ASSERT_TRUE(testing::waitUntil([&] { return restarts > 0 || !errorLines.isEmpty(); }));
  }

  // Our signature of `archive` with the trusted comment tools/release gives 1.1.0 on this platform.
  static QString release(const QByteArray& archive, bool legacy = false,
                         const QString& comment = QStringLiteral("orvalis 1.1.0 linux-x86_64")) {
    // The comment is a parameter so that a test can sign a genuine archive under another version
    // or platform. `legacy` selects the other signature form, which has to be checked just as
    // strictly.
    return ours->sign(archive, legacy, comment);
  }

  static std::unique_ptr<QTemporaryDir> keys;
  static std::unique_ptr<testing::MinisignTool> ours;
  static std::unique_ptr<testing::MinisignTool> theirs;
};

// Static members need a definition outside the class. They stay empty until SetUpTestSuite fills
// them.
std::unique_ptr<QTemporaryDir> UpdateInstallTest::keys;
std::unique_ptr<testing::MinisignTool> UpdateInstallTest::ours;
std::unique_ptr<testing::MinisignTool> UpdateInstallTest::theirs;

TEST_F(UpdateInstallTest, DownloadsVerifiesInstallsAndAsksForTheRestart) {
  const QByteArray archive = testing::makeTarGz(testing::appFolderEntries("new 1.1.0"));
  acceptUpdate(release(archive), HttpResponse{200, archive});

  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join('\n').toStdString();
  EXPECT_EQ(restarts, 1);
  // The snapshot gives type, mode and contents in hex, so this also proves that the new program is
  // executable.
  EXPECT_EQ(testing::snapshot(root.filePath("apps")).value("Orvalis/orvalis"),
            "file 755 " + QString::fromLatin1(QByteArray("new 1.1.0").toHex()));
  const auto requests = http.requests();
  // The first request is the manifest and the second the archive. A third would mean that
  // something was fetched twice.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].first, kArchiveUrl);
  EXPECT_EQ(requests[1].second, (HttpHeaders{{"Accept", "application/octet-stream"}}));
}

TEST_F(UpdateInstallTest, RefusesEveryBadDownloadWithOneLineAndKeepsTheInstallation) {
  const QByteArray archive = testing::makeTarGz(testing::appFolderEntries("new 1.1.0"));
  QByteArray tampered = archive;
  // Flips a single bit in the middle byte, so the size stays the same and only the signature can
  // reveal the change.
  tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
  auto hostileEntries = testing::appFolderEntries("new 1.1.0");
  // The first `..` cancels `Orvalis` and the other two climb above the folder being unpacked into.
  // This archive is signed with our key below, so the refusal has to come from the unpacking and
  // not from the signature.
  hostileEntries.push_back({"Orvalis/../../../outside", testing::ArchiveEntry::Type::File, "x"});
  const QByteArray hostile = testing::makeTarGz(hostileEntries);

  // The signed comment must match as a whole: `linux-x86_64-appimage` begins with the right
  // platform and is still refused. In the long signature the 100 characters kept are the 10 of
  // `not base64`, the line break counted as one, and 89 letters, so escaping does not use up the
  // limit.
  const struct {
    const char* name;
    QString signature;
    ScriptedHttp::Answer archive;
    QString error;
  } cases[] = {
      {"download refused", release(archive), HttpResponse{403, "Forbidden"},
       "Download request failed with status: 403"},
      {"download failed outright", release(archive), QStringLiteral("Connection reset by peer"),
       "Connection reset by peer"},
      {"tampered archive", release(archive), HttpResponse{200, tampered},
       "The signature verification failed"},
      {"tampered archive, legacy signature", release(archive, true), HttpResponse{200, tampered},
       "The signature verification failed"},
      {"signed with another key", theirs->sign(archive, false, QStringLiteral("orvalis 1.1.0 linux-x86_64")),
       HttpResponse{200, archive}, "The signature was created with a different key than the one provided"},
      // The manifest is not signed: an older or another platform's genuine archive must not pass for 1.1.0.
      {"an older release", release(archive, false, QStringLiteral("orvalis 0.9.0 linux-x86_64")),
       HttpResponse{200, archive},
       "The signed archive is `orvalis 0.9.0 linux-x86_64`, not `orvalis 1.1.0 linux-x86_64`"},
      {"another platform's release", release(archive, false, QStringLiteral("orvalis 1.1.0 linux-aarch64")),
       HttpResponse{200, archive},
       "The signed archive is `orvalis 1.1.0 linux-aarch64`, not `orvalis 1.1.0 linux-x86_64`"},
      {"an older release of another platform",
       release(archive, true, QStringLiteral("orvalis 0.9.0 linux-aarch64")), HttpResponse{200, archive},
       "The signed archive is `orvalis 0.9.0 linux-aarch64`, not `orvalis 1.1.0 linux-x86_64`"},
      {"a pre-release of the version",
       release(archive, false, QStringLiteral("orvalis 1.1.0-rc.1 linux-x86_64")), HttpResponse{200, archive},
       "The signed archive is `orvalis 1.1.0-rc.1 linux-x86_64`, not `orvalis 1.1.0 linux-x86_64`"},
      {"the platform's name with more after it",
       release(archive, false, QStringLiteral("orvalis 1.1.0 linux-x86_64-appimage")),
       HttpResponse{200, archive},
       "The signed archive is `orvalis 1.1.0 linux-x86_64-appimage`, not `orvalis 1.1.0 linux-x86_64`"},
      {"signature not base64", "archive.tar.gz.minisig", HttpResponse{200, archive},
       "The signature `archive.tar.gz.minisig` could not be decoded as base64; give the contents of the "
       "signature file as a string"},
      {"signature not base64, long and with a line break", "not base64\n" + QString(300, u'A'),
       HttpResponse{200, archive},
       "The signature `not base64\\u{000a}" + QString(89, u'A') +
           "...` could not be decoded as base64; give the contents of the signature file as a string"},
      {"hostile archive, properly signed", release(hostile), HttpResponse{200, hostile},
       "I/O error: archive entry `Orvalis/../../../outside` leaves the folder"},
  };
  for (const auto& c : cases) {
    // acceptUpdate waits for the first question and the first error line, so both lists must be
    // empty before each case.
    dialogs.answers.clear();
    errorLines.clear();
    acceptUpdate(c.signature, c.archive);
    // The whole list is compared, so a second line for the same failure would fail the case too.
    EXPECT_EQ(errorLines, QStringList{"update install failed: " + c.error}) << c.name;
    EXPECT_EQ(restarts, 0) << c.name;
    EXPECT_EQ(testing::snapshot(root.filePath("apps")), installed) << c.name;
    // The snapshot looks only inside `apps`. This catches anything written beside it, hidden
    // entries included.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"apps"})
        << c.name;
  }
}

TEST_F(UpdateInstallTest, SaysBeforeDownloadingThatTheFolderCannotBeChanged) {
  const QByteArray archive = testing::makeTarGz(testing::appFolderEntries("new 1.1.0"));
  // The swap renames the installed folder within the folder holding it: both must be writable.
  for (const QString& folder : {root.filePath("apps"), root.filePath("apps/Orvalis")}) {
    dialogs.shown.clear();
    dialogs.answers.clear();
    errorLines.clear();
    // Requests pile up over both rounds of the loop, so only the difference is meaningful.
    const std::size_t requestsBefore = http.requests().size();
    {
      // The lock lives only in this block, so the folder is released before the checks below and
      // before the next round.
      const testing::ReadOnlyFolder locked(folder);
      if (!locked.holds()) GTEST_SKIP() << "no way to make a folder read-only for this user here";
      acceptUpdate(release(archive), HttpResponse{200, archive});
    }
    const QString text = "The folder `" + folder +
                         "` is not writable by this user, so the update cannot be installed. Update Orvalis "
                         "as a user who may change that folder, or keep Orvalis in a folder of your own.";
    EXPECT_EQ(errorLines, QStringList{"update install failed: " + text});
    // acceptUpdate returns once the error line is there, which need not mean that the warning is
    // up. The offer is the first dialog and the warning the second.
    ASSERT_TRUE(testing::waitUntil([&] { return dialogs.shown.size() == 2; }));
    EXPECT_EQ(dialogs.shown[1].kind, MessageDialogs::Kind::Warning);
    EXPECT_EQ(dialogs.shown[1].title, "Update available");
    EXPECT_EQ(dialogs.shown[1].text, text);
    // The one added request shows that the folder is tested after the offer is accepted but before
    // the archive is fetched.
    EXPECT_EQ(http.requests().size(), requestsBefore + 1) << "the manifest only, no download";
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(testing::snapshot(root.filePath("apps")), installed);
  }
}

TEST_F(UpdateServiceTest, TheManualCommandResolvesThePagesCallOnceTheDialogIsUp) {
  // Without endpoints the check fails without any scripted answer, which is enough to bring up a
  // dialog.
  const auto service = makeService({});
  CommandDispatcher commands;
  addUpdateCommand(commands, *service);

  // Each settling adds the number of dialogs shown at that moment. Comparing the whole list with a
  // single 1 proves both that the reply came once and that the dialog was there first.
  std::vector<std::size_t> dialogsWhenSettled;
  bool ok = false;
  // Starts as a text so that the check for undefined or null below passes only if the reply really
  // delivered a value.
  QJsonValue value = QStringLiteral("unset");
  commands.dispatch(QStringLiteral("check_update_manual"), QJsonValue(),
                    CommandReply([&](bool settledOk, const QJsonValue& settledValue, const QString&) {
                      ok = settledOk;
                      value = settledValue;
                      dialogsWhenSettled.push_back(dialogs.shown.size());
                    }));
  // dispatch must return before the reply is settled, otherwise the caller would be held up for as
  // long as the check takes.
  EXPECT_TRUE(dialogsWhenSettled.empty()) << "the check runs in the background";
  ASSERT_TRUE(testing::waitUntil([&] { return !dialogsWhenSettled.empty(); }));
  EXPECT_EQ(dialogsWhenSettled, std::vector<std::size_t>{1});
  EXPECT_TRUE(ok) << "a failed check is the dialog's business, not a rejection";
  EXPECT_TRUE(value.isUndefined() || value.isNull());
  EXPECT_EQ(dialogs.shown[0].text, "Could not check for updates.\nUpdater does not have any endpoints set.");
}

}  // namespace
}  // namespace orvalis
