/*
 * Runs tools/release on a small built tree and passes what it writes through the updater's own
 * steps. The manifest is parsed, this host's entry is picked, the archive is fetched from a stub
 * client and checked against the public key, and the result is installed over an older copy. Every
 * stage takes its input from the one before, so a change of format on either side breaks the test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "minisign_tool.hpp"
#include "update/app_installer.hpp"
#include "update/minisign.hpp"
#include "update/update_check.hpp"
#include "update_test_support.hpp"

namespace orvalis {
namespace {

// A file that cannot be opened gives an empty array, just as an empty file does. Output the tool
// failed to write is therefore not reported here but by the calls that use the bytes.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves one archive, whatever is asked.
class OneArchive final : public HttpClient {
 public:
  explicit OneArchive(QByteArray archive) : archive_(std::move(archive)) {}
  HttpResponse get(const QUrl&, const HttpHeaders&, qint64, std::chrono::milliseconds) override {
    return HttpResponse{200, archive_};
  }

 private:
  QByteArray archive_;
};

// tools/release and the updater have to agree: the manifest's entry, the signature's trusted comment and
// an archive the installer takes, even from a folder reached through a link and holding links that lead
// out of it (which the installer refuses).
TEST(ReleaseTool, MakesAReleaseTheUpdaterDownloadsAndInstalls) {
#if !defined(__linux__)
  GTEST_SKIP() << "the installed layout checked here is the Linux folder";
#endif
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  testing::writeTree(root.filePath("built"), testing::appFolderEntries("program 1.1.0"));
  testing::writeTree(root.filePath("shared"),
                     {{"THIRD-PARTY.txt", testing::ArchiveEntry::Type::File, "licence text", 0644}});
  ASSERT_TRUE(
      QFile::link(root.filePath("shared/THIRD-PARTY.txt"), root.filePath("built/Orvalis/THIRD-PARTY.txt")));
  // The link's target is relative, so it resolves from the folder holding the link and not from
  // the test's working directory.
  ASSERT_TRUE(QFile::link(QStringLiteral("built/Orvalis"), root.filePath("current")));
  ASSERT_TRUE(QDir(root.path()).mkdir("keys"));
  const testing::MinisignTool keys(root.filePath("keys"));

  QProcess release;
  // Standard error is merged in so that the failure message below shows all the tool printed.
  release.setProcessChannelMode(QProcess::MergedChannels);
  release.start(
      QStringLiteral(ORVALIS_TEST_SOURCE_DIR "/tools/release"),
      {"--app-dir", root.filePath("current"), "--version", "1.1.0", "--out", root.filePath("release"),
       "--base-url", "https://example.org/app", "--secret-key", keys.secretKeyFile()});
  ASSERT_TRUE(release.waitForFinished(60000));
  ASSERT_EQ(release.exitCode(), 0) << release.readAll().toStdString();

  const QString platform = hostPlatformKey();
  const QString archiveName = "orvalis-1.1.0-" + platform + ".tar.gz";
  const ReleaseManifest manifest = parseReleaseManifest(readFile(root.filePath("release/latest.json")));
  const PlatformEntry entry = pickPlatformEntry(manifest, platform, std::nullopt);
  EXPECT_EQ(entry.url, QUrl("https://example.org/app/" + archiveName));

  // The version comes from the manifest and the platform from this host. The signature's trusted
  // comment has to name both.
  const Update update{manifest.versionText, QStringLiteral("1.0.0"), platform, entry, manifest};
  OneArchive http(readFile(root.filePath("release/" + archiveName)));
  const QByteArray archive = downloadVerifiedUpdate(update, keys.publicKeyText(), http);

  testing::writeTree(root.filePath("apps"), testing::appFolderEntries("program 1.0.0"));
  installUpdate(archive,
                layoutFor(InstallForm::LinuxFolder, platform, root.filePath("apps/Orvalis/orvalis")));
  const auto installed = testing::snapshot(root.filePath("apps"));
  EXPECT_EQ(installed.value("Orvalis/orvalis"),
            "file 755 " + QString::fromLatin1(QByteArray("program 1.1.0").toHex()));
  // The entry must come out as a regular file with the text of the link's target, not as a link.
  EXPECT_EQ(installed.value("Orvalis/THIRD-PARTY.txt"),
            "file 644 " + QString::fromLatin1(QByteArray("licence text").toHex()));
}

}  // namespace
}  // namespace orvalis
