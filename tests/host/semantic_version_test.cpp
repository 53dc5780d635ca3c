/*
 * Pins down how version texts are parsed, ranked and refused. The ranking tests go through a
 * helper that turns a text into a version or throws, while the refusal test calls parse directly
 * to read the reason it reports. Both the order and the exact wording of the reasons are fixed
 * here.
 */
#include "update/semantic_version.hpp"

#include <gtest/gtest.h>

namespace orvalis {
namespace {

// A mistyped version in a test throws, which GoogleTest reports as a failure, instead of an empty
// optional being dereferenced.
SemanticVersion v(const char* text) {
  const auto version = SemanticVersion::parse(QString::fromLatin1(text));
  if (!version) throw std::invalid_argument(text);
  return *version;
}

TEST(SemanticVersion, OrdersByPrecedenceIncludingPreReleases) {
  // Each version ranks strictly above the one before it.
  const char* ascending[] = {"0.9.9",         "0.10.0",
                             "1.0.0-0",       "1.0.0-2",
                             "1.0.0-10",      "1.0.0-alpha",
                             "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta",    "1.0.0-beta.2",
                             "1.0.0-beta.11", "1.0.0-rc.1",
                             "1.0.0",         "1.0.1",
                             "1.1.0",         "1.10.0",
                             "2.0.0",         "18446744073709551615.0.0"};
  // Only neighbours are compared, so a new entry must go at its exact rank. Numeric parts compare
  // as numbers: 0.9.9 is below 0.10.0, and `-2` below `-10`. The last entry holds the largest
  // unsigned 64-bit number.
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    EXPECT_LT(v(ascending[i - 1]), v(ascending[i])) << ascending[i - 1] << " < " << ascending[i];
    EXPECT_GT(v(ascending[i]), v(ascending[i - 1])) << ascending[i] << " > " << ascending[i - 1];
  }
}

TEST(SemanticVersion, IgnoresBuildMetadataInComparisons) {
  EXPECT_EQ(v("1.0.0+build.5"), v("1.0.0"));
  EXPECT_EQ(v("1.0.0-rc.1+001"), v("1.0.0-rc.1+exp.sha.5114f85"));
  // The pre-release part is split at its dots and the numeric `7` stays text. Build metadata is
  // kept for reading although comparisons skip it.
  EXPECT_EQ(v("1.2.3-x.7.z+meta").preRelease, (QStringList{"x", "7", "z"}));
  EXPECT_EQ(v("1.2.3-x.7.z+meta").build, QStringLiteral("meta"));
}

TEST(SemanticVersion, RefusesWhatIsNotAVersionAndSaysWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"1.0", "`1.0` is not of the form MAJOR.MINOR.PATCH"},
      {"1.0.0.0", "`1.0.0.0` is not of the form MAJOR.MINOR.PATCH"},
      {"", "`` is not of the form MAJOR.MINOR.PATCH"},
      {"v1.0.0", "`v1.0.0`: MAJOR, MINOR and PATCH must be numbers without leading zeros"},
      {"01.0.0", "`01.0.0`: MAJOR, MINOR and PATCH must be numbers without leading zeros"},
      {"1.0. 0", "`1.0. 0`: MAJOR, MINOR and PATCH must be numbers without leading zeros"},
      {"1.0.-1", "`1.0.-1`: MAJOR, MINOR and PATCH must be numbers without leading zeros"},
      {"1.0.0-", "`1.0.0-` has an invalid pre-release part"},
      {"1.0.0-01", "`1.0.0-01` has an invalid pre-release part"},
      {"1.0.0-a..b", "`1.0.0-a..b` has an invalid pre-release part"},
      {"1.0.0-a_b", "`1.0.0-a_b` has an invalid pre-release part"},
      {"1.0.0+", "`1.0.0+` has invalid build metadata"},
      {"1.0.0+a+b", "`1.0.0+a+b` has invalid build metadata"},
      {"99999999999999999999.0.0", "`99999999999999999999.0.0`: a number is too large"},
  };
  // The reason is compared in full because it reaches users inside update error messages. The
  // twenty nines of the last case exceed 64 bits.
  for (const auto& c : cases) {
    QString reason;
    EXPECT_FALSE(SemanticVersion::parse(QString::fromLatin1(c.text), &reason)) << c.text;
    EXPECT_EQ(reason.toStdString(), c.reason);
  }
}

}  // namespace
}  // namespace orvalis
