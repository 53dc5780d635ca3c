/*
 * Installs archives over a small application tree in a temporary folder and compares the disk
 * before and after. The set-up writes the old installation and records a snapshot of it; tests of
 * refused installs then check the message, or its beginning, and that the tree is unchanged.
 * Support helpers build the archives, describe a tree as text and turn a thrown error into its
 * text. The last test works without the fixture and checks the names derived from an executable's
 * path.
 */
#include "update/app_installer.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "update/update_error.hpp"
#include "update_test_support.hpp"

namespace orvalis {
namespace {

using testing::ArchiveEntry;
using Type = ArchiveEntry::Type;
using testing::failureOf;

// An "installed application" in a temporary folder: <root>/apps/Orvalis with its executable.
class AppInstaller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    apps = root.filePath("apps");
    testing::writeTree(apps, testing::appFolderEntries("old program"));
    layout = layoutFor(InstallForm::LinuxFolder, QStringLiteral("linux-x86_64"), apps + "/Orvalis/orvalis");
    // Taken last, once the tree is written. It covers the whole root, not just `apps`, so a file
    // that escapes one level up shows as a difference.
    before = testing::snapshot(root.path());
  }

  // The program text differs from the installed one, so the content tells which of the two is in
  // place.
  std::vector<ArchiveEntry> newApp() const { return testing::appFolderEntries("new program"); }

  std::vector<ArchiveEntry> newAppWith(const ArchiveEntry& extra) const {
    auto entries = newApp();
    entries.push_back(extra);
    return entries;
  }

  // Makes a folder immutable for the test's duration, where the system allows it (root on ext4 and the
  // like); false otherwise.
  bool makeImmutable(const QString& folder) {
    // `execute` returns a negative value when the program cannot be started, so a system without
    // `chattr` also gives false. The folder is noted only after success, because the tear-down
    // clears the flag on what is noted.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0) return false;
    immutable << folder;
    return true;
  }

  // Runs before the fixture is destroyed; with the flag still set, the temporary folder could not
  // be deleted.
  void TearDown() override {
    for (const QString& folder : immutable)
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
  }

  QTemporaryDir root;
  QString apps;
  AppInstallLayout layout;
  // Maps a path to its description, such as `folder 755`, or `file 755` followed by the content in
  // hex.
  QMap<QString, QString> before;
  QStringList immutable;
};

TEST_F(AppInstaller, ReplacesTheInstalledFolderWithTheArchivesAndLeavesNothingBehind) {
  auto entries = newApp();
  entries.push_back({"Orvalis/lib", Type::Folder, {}, 0755});
  entries.push_back({"Orvalis/lib/libglobe.so.1.2", Type::File, "library", 0644});
  // The symbolic link's target is relative to the link's own folder, the hard link's to the
  // archive root, hence the two spellings.
  entries.push_back({"Orvalis/lib/libglobe.so.1", Type::Symlink, "libglobe.so.1.2"});
  entries.push_back({"Orvalis/icons/same-icon.png", Type::Hardlink, "Orvalis/icons/icon-512.png"});
  // The modes from here on are wider than what may be installed. Without set-user-id and the write
  // bits of group and others, 04755 becomes 755, 0777 becomes 755, 0666 becomes 644 and 0775
  // becomes 755.
  entries.push_back({"Orvalis/setuid-tool", Type::File, "tool", 04755});
  entries.push_back({"Orvalis/shared", Type::Folder, {}, 0777});
  entries.push_back({"Orvalis/shared/notes.txt", Type::File, "notes", 0666});
  entries.push_back({"Orvalis/shared/run.sh", Type::File, "run", 0775});
  // Whole seconds, as in the comparison at the end, so an install within the same second still
  // passes.
  const qint64 started = QDateTime::currentSecsSinceEpoch();

  installUpdate(testing::makeTarGz(entries), layout);

  const auto after = testing::snapshot(apps);
  EXPECT_EQ(after.value("Orvalis/orvalis"),
            "file 755 " + QString::fromLatin1(QByteArray("new program").toHex()));
  // The snapshot shows the link's target resolved, so this also proves that it points into the
  // final folder and not into a staging one.
  EXPECT_EQ(after.value("Orvalis/lib/libglobe.so.1"), "link " + apps + "/Orvalis/lib/libglobe.so.1.2");
  EXPECT_TRUE(after.value("Orvalis/icons/same-icon.png").startsWith("file "));
  EXPECT_EQ(after.value("Orvalis/setuid-tool"), "file 755 " + QString::fromLatin1(QByteArray("tool").toHex()))
      << "no set-user-id bit from a download";
  // Nothing another user could change.
  EXPECT_EQ(after.value("Orvalis/shared"), "folder 755");
  EXPECT_EQ(after.value("Orvalis/shared/notes.txt"),
            "file 644 " + QString::fromLatin1(QByteArray("notes").toHex()));
  EXPECT_EQ(after.value("Orvalis/shared/run.sh"),
            "file 755 " + QString::fromLatin1(QByteArray("run").toHex()));
  // `Hidden` makes a leftover dot-folder show up in the list too.
  EXPECT_EQ(QDir(apps).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"Orvalis"});
  EXPECT_GE(QFileInfo(apps + "/Orvalis").lastModified().toSecsSinceEpoch(), started);
}

TEST_F(AppInstaller, RefusesHostileOrIncompleteArchivesAndLeavesTheInstallationUntouched) {
  // A small archive that unpacks to a great many files.
  auto flood = newApp();
  // Together with the application's own entries these go over the limit of 10000.
  for (int i = 0; i < 10000; ++i) flood.push_back({QStringLiteral("Orvalis/f%1").arg(i), Type::File, {}});
  // In the link cases the number of `..` steps matters: from `Orvalis/out` the first reaches the
  // archive's root and the second leaves it. That case must fail at the link, before
  // `Orvalis/out/x` could be written through it.
  const struct {
    const char* name;
    std::vector<ArchiveEntry> entries;
    const char* expected;
  } cases[] = {
      {"path traversal", newAppWith({"Orvalis/../../escaped", Type::File, "x"}),
       "I/O error: archive entry `Orvalis/../../escaped` leaves the folder"},
      {"absolute path", newAppWith({"/tmp/orvalis-escaped", Type::File, "x"}),
       "I/O error: archive entry `/tmp/orvalis-escaped` has an absolute path"},
      {"symlink to an absolute place", newAppWith({"Orvalis/etc", Type::Symlink, "/etc"}),
       "I/O error: archive entry `Orvalis/etc` links outside the folder (`/etc`)"},
      {"symlink climbing out", newAppWith({"Orvalis/up", Type::Symlink, "../../.."}),
       "I/O error: archive entry `Orvalis/up` links outside the folder (`../../..`)"},
      {"symlink then a file through it",
       {{"Orvalis", Type::Folder, {}, 0755},
        {"Orvalis/out", Type::Symlink, "../.."},
        {"Orvalis/out/x", Type::File, "x"}},
       "I/O error: archive entry `Orvalis/out` links outside the folder (`../..`)"},
      {"hard link out", newAppWith({"Orvalis/passwd", Type::Hardlink, "../../etc/passwd"}),
       "I/O error: archive entry `Orvalis/passwd` links outside the folder (`../../etc/passwd`)"},
      {"special file", newAppWith({"Orvalis/pipe", Type::Fifo, {}}),
       "I/O error: archive entry `Orvalis/pipe` is not a file, folder or link"},
      {"too many entries", flood, "I/O error: the update archive holds more than 10000 entries"},
      // What `cp -a` of a linked folder gives: the swap would install a link to nothing.
      {"application folder a link",
       {{"Orvalis-1.1.0", Type::Folder, {}, 0755},
        {"Orvalis-1.1.0/orvalis", Type::File, "x", 0755},
        {"Orvalis-1.1.0/com.velmar.orvalis.desktop", Type::File, "x"},
        {"Orvalis", Type::Symlink, "Orvalis-1.1.0"}},
       "I/O error: the update archive's `Orvalis` is a link, not a folder"},
      {"no application folder",
       {{"orvalis", Type::File, "x", 0755}},
       "I/O error: the update archive holds no complete `Orvalis` folder (`Orvalis/orvalis`)"},
      {"program not executable",
       {{"Orvalis/orvalis", Type::File, "x", 0644}, {"Orvalis/com.velmar.orvalis.desktop", Type::File, "x"}},
       "I/O error: the update archive holds no complete `Orvalis` folder (`Orvalis/orvalis`)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf([&] { installUpdate(testing::makeTarGz(c.entries), layout); }).toStdString(),
              c.expected)
        << c.name;
    EXPECT_EQ(testing::snapshot(root.path()), before) << c.name;
    // This path lies outside the snapshot's root, so it needs a check of its own.
    EXPECT_FALSE(QFileInfo::exists("/tmp/orvalis-escaped")) << c.name;
  }
}

TEST_F(AppInstaller, RefusesArchivesThatCannotBeRead) {
  // Incompressible content, so that half the archive ends inside a file.
  QByteArray program(64 * 1024, Qt::Uninitialized);
  // A fixed seed gives the same bytes on each run.
  QRandomGenerator noise(18);
  for (char& byte : program) byte = static_cast<char>(noise.bounded(256));
  const QByteArray good = testing::makeTarGz(testing::appFolderEntries(program));
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"truncated", good.left(good.size() / 2)},
      {"not gzip", QByteArray("PK\x03\x04 a zip file, not a tar.gz")},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    // The beginning alone is compared, which leaves room for a different cause in each case. The
    // install in the message part runs only when the expectation fails, because gtest evaluates
    // streamed values only then.
    EXPECT_TRUE(
        failureOf([&] { installUpdate(c.bytes, layout); }).startsWith("I/O error: the update archive"))
        << c.name << ": " << failureOf([&] { installUpdate(c.bytes, layout); }).toStdString();
    EXPECT_EQ(testing::snapshot(root.path()), before) << c.name;
  }
}

TEST_F(AppInstaller, ReportsAFolderThatCannotBeReplacedAndKeepsIt) {
  // The installed folder itself cannot be moved; its parent takes no new entries.
  for (const QString& locked : {apps + "/Orvalis", apps}) {
    // Skipping returns from the whole test; the tear-down still runs.
    if (!makeImmutable(locked)) GTEST_SKIP() << "chattr +i is not allowed here";
    EXPECT_EQ(failureOf([&] { installUpdate(testing::makeTarGz(newApp()), layout); }),
              "Failed to move the new app into place")
        << locked.toStdString();
    // Called by hand so that the next round has one locked folder, not two. Clearing the list
    // afterwards keeps the automatic tear-down from repeating the work.
    TearDown();
    immutable.clear();
    EXPECT_EQ(testing::snapshot(root.path()), before) << locked.toStdString();
  }
}

TEST_F(AppInstaller, NeverReplacesAFolderThatIsNotAnInstallation) {
  ASSERT_TRUE(QFile::remove(apps + "/Orvalis/com.velmar.orvalis.desktop"));
  // A new snapshot is needed, because `before` still lists the removed marker.
  const auto withoutMarker = testing::snapshot(root.path());
  // The archive is the plain new application, so the refusal comes from the state of the installed
  // folder.
  EXPECT_EQ(failureOf([&] { installUpdate(testing::makeTarGz(newApp()), layout); }),
            "I/O error: `" + apps + "/Orvalis` is not an installed application folder");
  EXPECT_EQ(testing::snapshot(root.path()), withoutMarker);
}

TEST(AppInstallLayout, FindsTheFolderAnUpdateReplacesOnEachSystem) {
  const AppInstallLayout linux = layoutFor(InstallForm::LinuxFolder, QStringLiteral("linux-x86_64"),
                                           QStringLiteral("/opt/Orvalis/orvalis"));
  // `appFolder` and `executable` joined by a slash give the path back: one component is split off
  // on Linux, three for the bundle.
  EXPECT_EQ(linux.appFolder, "/opt/Orvalis");
  EXPECT_EQ(linux.archiveFolder, "Orvalis");
  EXPECT_EQ(linux.executable, "orvalis");
  EXPECT_EQ(linux.marker, "com.velmar.orvalis.desktop");

  const AppInstallLayout mac = layoutFor(InstallForm::MacBundle, QStringLiteral("darwin-aarch64"),
                                         QStringLiteral("/Applications/Orvalis.app/Contents/MacOS/Orvalis"));
  EXPECT_EQ(mac.appFolder, "/Applications/Orvalis.app");
  EXPECT_EQ(mac.archiveFolder, "Orvalis.app");
  EXPECT_EQ(mac.executable, "Contents/MacOS/Orvalis");
  EXPECT_EQ(mac.platformKey, "darwin-aarch64");

#if defined(__linux__) && defined(__x86_64__)
  EXPECT_EQ(hostPlatformKey(), "linux-x86_64");
#endif
}

}  // namespace
}  // namespace orvalis
