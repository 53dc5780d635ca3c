/*
 * Checks how a release manifest is parsed, how the entry for a platform is picked from it, and how
 * its date-times are read. Parsing and picking are separate steps: the text, version, notes and
 * date are judged first, while platform entries are judged only when one is picked. The failure
 * tables compare complete error texts, because these are shown to people. The last test covers
 * accepted date-time forms directly, while refused forms are checked through the manifest's
 * `pub_date`.
 */
#include "update/release_manifest.hpp"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "update/rfc3339.hpp"
#include "update/update_error.hpp"
#include "update_test_support.hpp"

namespace orvalis {
namespace {
using testing::failureOf;

// The plain platform key used throughout; an installer kind is appended to it after a hyphen, as
// in `linux-x86_64-folder`.
const QString kKey = QStringLiteral("linux-x86_64");

TEST(ReleaseManifest, ReadsTheMembersAndPicksThePlatformEntry) {
  const ReleaseManifest manifest = parseReleaseManifest(R"({
    "version": "1.1.0-rc.2", "notes": "Faster globe", "pub_date": "2026-03-01T12:30:00.250+02:00",
    "platforms": {
      "darwin-aarch64": {"url": "https://example.org/orvalis-1.1.0-darwin-aarch64.tar.gz", "signature": "mac"},
      "linux-x86_64": {"url": "https://example.org/orvalis-1.1.0-linux-x86_64.tar.gz", "signature": "c2ln"}
    }})");
  EXPECT_EQ(manifest.versionText, QStringLiteral("1.1.0-rc.2"));
  EXPECT_EQ(manifest.version, *SemanticVersion::parse(QStringLiteral("1.1.0-rc.2")));
  EXPECT_EQ(manifest.notes, QStringLiteral("Faster globe"));
  // The offset is taken off to reach UTC: 12:30:00.250 at +02:00 is 10:30:00.250, with the
  // milliseconds kept.
  EXPECT_EQ(manifest.pubDate, QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0, 250), QTimeZone::utc()));

  // The wanted entry stands second in the JSON, so a picker that simply took the first one would
  // return the signature `mac` and fail.
  const PlatformEntry entry = pickPlatformEntry(manifest, kKey, std::nullopt);
  EXPECT_EQ(entry.url, QUrl(QStringLiteral("https://example.org/orvalis-1.1.0-linux-x86_64.tar.gz")));
  EXPECT_EQ(entry.signature, QStringLiteral("c2ln"));
}

TEST(ReleaseManifest, PrefersTheInstallerKindKeyThenFallsBackToThePlainKey) {
  const ReleaseManifest both = parseReleaseManifest(R"({"version": "2.0.0", "platforms": {
      "linux-x86_64": {"url": "https://example.org/plain.tar.gz", "signature": "plain"},
      "linux-x86_64-folder": {"url": "https://example.org/kind.tar.gz", "signature": "kind"}}})");
  // The lookup goes from the specific key to the plain one. Kind `folder` finds
  // `linux-x86_64-folder`; kind `deb` has no `linux-x86_64-deb` entry and so gets the plain one;
  // without a kind, the plain key is the one used even though a more specific entry exists.
  EXPECT_EQ(pickPlatformEntry(both, kKey, QStringLiteral("folder")).signature, QStringLiteral("kind"));
  EXPECT_EQ(pickPlatformEntry(both, kKey, std::nullopt).signature, QStringLiteral("plain"));
  EXPECT_EQ(pickPlatformEntry(both, kKey, QStringLiteral("deb")).signature, QStringLiteral("plain"));

  // Without a `platforms` object, the address and signature at the top level serve whichever
  // platform and kind is asked for.
  const ReleaseManifest topLevel = parseReleaseManifest(
      R"({"version": "2.0.0", "url": "https://example.org/any.tar.gz", "signature": "top"})");
  EXPECT_EQ(pickPlatformEntry(topLevel, kKey, QStringLiteral("folder")).signature, QStringLiteral("top"));
}

TEST(ReleaseManifest, ReportsEveryBadManifestWithItsText) {
  const struct {
    const char* name;
    const char* body;
    const char* expected;
  } cases[] = {
      {"not JSON", "<html>Not Found</html>", "invalid release JSON: illegal value at offset 1"},
      {"empty body", "", "invalid release JSON: illegal value at offset 0"},
      {"not an object", R"(["1.1.0"])", "invalid release JSON: the document is not an object"},
      {"no version", R"({"notes": "x"})", "invalid release JSON: `version` is missing or not a text"},
      {"numeric version", R"({"version": 2})", "invalid release JSON: `version` is missing or not a text"},
      {"bad version", R"({"version": "2.0"})",
       "invalid value for `version`: `2.0` is not of the form MAJOR.MINOR.PATCH"},
      {"notes not text", R"({"version": "2.0.0", "notes": ["a"]})",
       "invalid release JSON: `notes` is not a text"},
      {"pub_date not RFC 3339", R"({"version": "2.0.0", "pub_date": "2026-03-01 12:00"})",
       "invalid value for `pub_date`: `2026-03-01 12:00` is not an RFC 3339 date-time (YYYY-MM-DDTHH:MM:SS "
       "with Z "
       "or an offset)"},
      {"pub_date without zone", R"({"version": "2.0.0", "pub_date": "2026-03-01T12:00:00"})",
       "invalid value for `pub_date`: `2026-03-01T12:00:00` is not an RFC 3339 date-time "
       "(YYYY-MM-DDTHH:MM:SS with "
       "Z or an offset)"},
      {"pub_date month 13", R"({"version": "2.0.0", "pub_date": "2026-13-01T12:00:00Z"})",
       "invalid value for `pub_date`: month out of range"},
      {"pub_date 30 February", R"({"version": "2.0.0", "pub_date": "2026-02-30T12:00:00Z"})",
       "invalid value for `pub_date`: day out of range for the month"},
      {"pub_date hour 24", R"({"version": "2.0.0", "pub_date": "2026-02-03T24:00:00Z"})",
       "invalid value for `pub_date`: hour out of range"},
      {"pub_date offset", R"({"version": "2.0.0", "pub_date": "2026-02-03T10:00:00+24:00"})",
       "invalid value for `pub_date`: offset out of range"},
      {"pub_date number", R"({"version": "2.0.0", "pub_date": 1767225600})",
       "invalid value for `pub_date`: not a text"},
      // Manifest text reaches standard error and a dialog: control characters escaped, long text cut.
      {"terminal escapes in the version", R"({"version": "1.0.0\u001b]0;owned\u0007"})",
       "invalid value for `version`: `1.0.0\\u{001b}]0;owned\\u{0007}`: MAJOR, MINOR and PATCH must be "
       "numbers without leading zeros"},
      {"line breaks and a direction override in pub_date",
       R"({"version": "2.0.0", "pub_date": "2026\r\nupdate check failed: \u202e"})",
       "invalid value for `pub_date`: `2026\\u{000d}\\u{000a}update check failed: \\u{202e}` is not an RFC "
       "3339 date-time (YYYY-MM-DDTHH:MM:SS with Z or an offset)"},
  };
  // The dates separate two kinds of refusal. Text of the wrong shape, such as a space instead of
  // `T` or a missing zone, gets the message about the format; text of the right shape with an
  // impossible value, such as month 13 or 30 February, gets a message naming the part out of
  // range.
  for (const auto& c : cases)
    EXPECT_EQ(failureOf([&] { parseReleaseManifest(c.body); }).toStdString(), c.expected) << c.name;
}

TEST(ReleaseManifest, ReportsAMissingOrUnusablePlatformEntry) {
  const struct {
    const char* name;
    const char* body;
    // The kind changes the error text as well as the lookup: without one, the message names the
    // single key tried, and with `folder` it lists both keys in the order they were tried.
    std::optional<QString> installerKind;
    const char* expected;
  } cases[] = {
      {"other platform only",
       R"({"version": "2.0.0", "platforms": {"darwin-aarch64": {"url": "https://e.org/a", "signature": "s"}}})",
       std::nullopt, "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"no platforms, no top-level entry", R"({"version": "2.0.0"})", std::nullopt,
       "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"no key of the fallback list",
       R"({"version": "2.0.0", "platforms": {"darwin-aarch64": {"url": "https://e.org/a", "signature": "s"}}})",
       QStringLiteral("folder"),
       "None of the fallback platforms `linux-x86_64-folder`, `linux-x86_64` were found in the response "
       "`platforms` object"},
      {"platforms not an object", R"({"version": "2.0.0", "platforms": []})", std::nullopt,
       "invalid release JSON: `platforms` is not an object"},
      {"entry without signature",
       R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "https://e.org/a"}}})", std::nullopt,
       "invalid release JSON: the platform entry `linux-x86_64` needs the texts `url` and `signature`"},
      {"top-level url only", R"({"version": "2.0.0", "url": "https://e.org/a"})", std::nullopt,
       "invalid release JSON: the release needs the texts `url` and `signature`"},
      {"plain HTTP download",
       R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "http://e.org/a.tar.gz", "signature": "s"}}})",
       std::nullopt,
       "invalid release JSON: the download address `http://e.org/a.tar.gz` must be an https address"},
      {"download address with a line break",
       R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "https://e.org/a\nb", "signature": "s"}}})",
       std::nullopt,
       "invalid release JSON: the download address `https://e.org/a\\u{000a}b` must be an https address"},
  };
  for (const auto& c : cases) {
    // Parsing stands outside `failureOf` because it has to succeed for all these bodies, even with
    // `platforms` as an array or an entry lacking its signature. An exception here would fail the
    // test instead of being compared, which pins the rule that such faults are reported when
    // picking.
    const ReleaseManifest manifest = parseReleaseManifest(c.body);
    EXPECT_EQ(failureOf([&] { pickPlatformEntry(manifest, kKey, c.installerKind); }).toStdString(),
              c.expected)
        << c.name;
  }
}

// Each form is compared with a UTC value, so the tests cover the conversion as well as acceptance.
TEST(Rfc3339, AcceptsTheFormsOfTheStandard) {
  const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
  EXPECT_EQ(parseRfc3339("2026-03-01T12:00:00Z"), noon);
  EXPECT_EQ(parseRfc3339("2026-03-01t12:00:00z"), noon);
  // A negative offset is added to reach UTC: 07:30 plus 4:30 is 12:00.
  EXPECT_EQ(parseRfc3339("2026-03-01T07:30:00-04:30"), noon);
  // The result holds milliseconds, so nine fraction digits are accepted and .123456789 keeps just
  // 123 ms.
  EXPECT_EQ(parseRfc3339("2026-03-01T12:00:00.123456789Z"), noon.addMSecs(123));
  // 2028 is a leap year, so 29 February must pass the same day check that refuses 30 February in
  // the manifest cases.
  EXPECT_EQ(parseRfc3339("2028-02-29T00:00:00Z"),
            QDateTime(QDate(2028, 2, 29), QTime(0, 0), QTimeZone::utc()));
  // Second 60 is a legal leap second, but `QTime` has no such value. It is read as second 59 of
  // the same minute, and does not roll over into the next year.
  EXPECT_EQ(parseRfc3339("2016-12-31T23:59:60Z"),
            QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59), QTimeZone::utc()));
}

}  // namespace
}  // namespace orvalis
