/*
 * Checks signature verification and public-key parsing against keys and signatures produced by the
 * real minisign program. Two key pairs are shared by the suite, and each parameterized test runs
 * once with legacy signatures and once with prehashed ones. The refusal cases start from a good or
 * foreign signature, change one aspect of it and compare the exact error text. Edits work through
 * two layers of base64: the whole signature file is encoded, and its second and fourth lines are
 * encoded again inside it.
 */
#include "update/minisign.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "minisign_tool.hpp"
#include "update/update_error.hpp"
#include "update_test_support.hpp"

namespace orvalis {
namespace {

using testing::failureOf;
using testing::MinisignTool;

// The 30-byte line repeated 100 times gives 3000 bytes, so the tampering below changes byte 1500,
// far from either end.
const QByteArray kPayload = QByteArrayLiteral("orvalis release archive bytes\n").repeated(100);

// The decoded signature file, one line per element, edited and encoded again.
QString editSignature(const QString& signature, const std::function<void(QList<QByteArray>&)>& edit) {
  QList<QByteArray> lines = QByteArray::fromBase64(signature.toLatin1()).split('\n');
  edit(lines);
  return QString::fromLatin1(lines.join('\n').toBase64());
}

// Changes the bytes inside one inner base64 line and encodes them again, so a test can reach a
// binary field while the line stays valid base64.
QByteArray editBase64(const QByteArray& line, const std::function<void(QByteArray&)>& edit) {
  QByteArray bytes = QByteArray::fromBase64(line);
  edit(bytes);
  return bytes.toBase64();
}

class Minisign : public ::testing::TestWithParam<bool> {
 protected:
  // Runs once for both modes. Each tool needs its own subfolder because it uses fixed file names:
  // in a shared folder the second key pair would collide with the first.
  static void SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    ASSERT_TRUE(QDir(folder->path()).mkpath("a") && QDir(folder->path()).mkpath("b"));
    ours = std::make_unique<MinisignTool>(folder->filePath("a"));
    theirs = std::make_unique<MinisignTool>(folder->filePath("b"));
  }
  // The folder goes last because the tools refer to files inside it, and destroying it deletes
  // them.
  static void TearDownTestSuite() {
    ours.reset();
    theirs.reset();
    folder.reset();
  }
  bool legacy() const { return GetParam(); }

  static std::unique_ptr<QTemporaryDir> folder;
  static std::unique_ptr<MinisignTool> ours;
  static std::unique_ptr<MinisignTool> theirs;
};

std::unique_ptr<QTemporaryDir> Minisign::folder;
std::unique_ptr<MinisignTool> Minisign::ours;
std::unique_ptr<MinisignTool> Minisign::theirs;

TEST_P(Minisign, AcceptsASignatureOfTheToolAndReturnsItsTrustedComment) {
  const QString signature = ours->sign(kPayload, legacy(), QStringLiteral("timestamp:1 file:orvalis.tar.gz"));
  const QByteArray signatureLine = QByteArray::fromBase64(signature.toLatin1()).split('\n').at(1);
  // The first two bytes name the algorithm. Checking them proves that the tool really signed in
  // the requested mode, so the two parameter values do not test the same thing twice.
  EXPECT_EQ(QByteArray::fromBase64(signatureLine).left(2), legacy() ? "Ed" : "ED");

  const MinisignPublicKey key = parseMinisignPublicKey(ours->publicKeyText());
  EXPECT_EQ(verifyMinisign(kPayload, signature, key), QByteArray("timestamp:1 file:orvalis.tar.gz"));
}

TEST_P(Minisign, RefusesEveryAlteredOrForeignSignatureWithItsText) {
  const MinisignPublicKey key = parseMinisignPublicKey(ours->publicKeyText());
  const QString good = ours->sign(kPayload, legacy());
  const QString foreign = theirs->sign(kPayload, legacy());
  // In the decoded key line, bytes 0 and 1 are the algorithm and bytes 2 to 9 the key id, hence
  // `mid(2, 8)`.
  const QByteArray ourKeyId =
      QByteArray::fromBase64(QByteArray::fromBase64(ours->publicKeyText().toLatin1()).split('\n').at(1))
          .mid(2, 8);
  QByteArray tampered = kPayload;
  tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x01);

  const QString failed = QStringLiteral("The signature verification failed");
  const QString encoding = QStringLiteral("Invalid encoding in minisign data");
  struct Case {
    const char* name;
    QByteArray data;
    QString signature;
    QString expected;
  };
  const Case cases[] = {
      {"tampered archive", tampered, good, failed},
      {"one byte more", kPayload + 'x', good, failed},
      {"another key", kPayload, foreign,
       QStringLiteral("The signature was created with a different key than the "
                      "one provided")},
      {"another key under our key id", kPayload,
       editSignature(foreign,
                     [&](QList<QByteArray>& lines) {
                       // With our key id in place, the foreign signature no longer fails as
                       // belonging to a different key. The cryptographic check itself has to
                       // refuse it, which is why the expected text differs from the case above.
                       lines[1] = editBase64(lines[1], [&](QByteArray& b) { b.replace(2, 8, ourKeyId); });
                     }),
       failed},
      {"edited trusted comment", kPayload,
       editSignature(good, [](QList<QByteArray>& lines) { lines[2] = "trusted comment: version 9.9.9"; }),
       failed},
      {"trusted comment of another signature", kPayload,
       editSignature(good,
                     [&](QList<QByteArray>& lines) {
                       // The fourth line signs the data signature together with the trusted
                       // comment. The replacement comes from our own key and has the same default
                       // comment, but it belongs to a signature of other data, so it must not be
                       // accepted here.
                       lines[3] =
                           QByteArray::fromBase64(ours->sign("other", legacy()).toLatin1()).split('\n')[3];
                     }),
       failed},
      {"truncated on a base64 boundary", kPayload, good.left(good.size() / 8 * 4), encoding},
      {"truncated mid-group", kPayload, good.left(good.size() / 2 + 1),
       QStringLiteral("The signature `%1...` could not be decoded as base64; give the contents of the "
                      "signature file as a string")
           .arg(good.left(100))},
      {"not base64", kPayload, QStringLiteral("orvalis.tar.gz.minisig"),
       QStringLiteral(
           "The signature `orvalis.tar.gz.minisig` could not be decoded as base64; give the contents "
           "of the signature file as a string")},
      {"base64 of something else", kPayload, QStringLiteral("aGVsbG8gd29ybGQ="), encoding},
      {"short signature line", kPayload,
       editSignature(good,
                     [](QList<QByteArray>& lines) {
                       // Dropping a byte before encoding again keeps the line valid base64, so the
                       // wrong length is what gets refused.
                       lines[1] = editBase64(lines[1], [](QByteArray& b) { b.chop(1); });
                     }),
       encoding},
      {"signature line not base64", kPayload,
       editSignature(good, [](QList<QByteArray>& lines) { lines[1].insert(10, "*"); }), encoding},
      {"no trusted comment line", kPayload,
       editSignature(good, [](QList<QByteArray>& lines) { lines[2] = "comment: release"; }), encoding},
      {"unknown algorithm", kPayload,
       editSignature(good,
                     [](QList<QByteArray>& lines) {
                       lines[1] = editBase64(lines[1], [](QByteArray& b) { b.replace(0, 2, "Eb"); });
                     }),
       QStringLiteral("Unexpected signature algorithm")},
  };
  // The signature text has a length divisible by four. For a length of 400, `size / 8 * 4` keeps
  // 200 characters, which still decode, so the error concerns the contents; `size / 2 + 1` keeps
  // 201, which is not whole groups, so the outer decoding fails and the message quotes the first
  // 100 characters.
  for (const Case& c : cases)
    EXPECT_EQ(failureOf([&] { verifyMinisign(c.data, c.signature, key); }), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(BothModes, Minisign, ::testing::Values(true, false),
                         [](const auto& instance) { return instance.param ? "Legacy" : "Prehashed"; });

TEST(MinisignPublicKey, ReadsTheBuildSettingFormAndRefusesOthers) {
  QTemporaryDir folder;
  const MinisignTool tool(folder.path());
  const QString text = tool.publicKeyText();
  EXPECT_EQ(text.size(), 152);
  EXPECT_NO_THROW(parseMinisignPublicKey(text));

  const QByteArray file = QByteArray::fromBase64(text.toLatin1());
  const QByteArray keyLine = file.split('\n').at(1);
  // Keeps the comment line and swaps only the key line, so a refusal can come only from the key
  // itself.
  const auto withKeyLine = [&](const QByteArray& line) {
    return QString::fromLatin1((file.split('\n').at(0) + '\n' + line + '\n').toBase64());
  };
  // "ED" is valid at the start of a signature but not of a public key: keys carry "Ed" in both
  // signing modes.
  EXPECT_EQ(failureOf([&] {
              parseMinisignPublicKey(
                  withKeyLine(editBase64(keyLine, [](QByteArray& b) { b.replace(0, 2, "ED"); })));
            }),
            QStringLiteral("This signature algorithm is not supported by this implementation"));
  // The bare key line lacks the outer encoding, so decoding it once gives raw key bytes instead of
  // a two-line file.
  EXPECT_EQ(failureOf([&] { parseMinisignPublicKey(QString::fromLatin1(keyLine)); }),
            QStringLiteral("Invalid encoding in minisign data"));
  // 100 characters are 25 whole base64 groups and decode to 75 bytes, so the refusal comes from
  // the incomplete file inside.
  EXPECT_EQ(failureOf([&] { parseMinisignPublicKey(text.left(100)); }),
            QStringLiteral("Invalid encoding in minisign data"));
}

}  // namespace
}  // namespace orvalis
