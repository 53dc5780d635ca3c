/*
 * Parses minisign public keys and checks signatures with libsodium. Both entry points start the
 * library, decode the outer base64 into a small text file, split it into lines and decode the
 * base64 fields to an exact size. verifyMinisign then checks the form, algorithm and key id, next
 * the signature over the data, and last the one over the trusted comment. The comment is returned
 * only when both signatures hold; every failure leaves as UpdateError.
 */
#include "update/minisign.hpp"

#include <sodium.h>

#include <QList>
#include <algorithm>
#include <optional>

#include "update/update_error.hpp"

namespace orvalis {

namespace {

constexpr std::size_t kAlgorithmSize = 2;
constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kSignatureSize = crypto_sign_BYTES;
constexpr std::size_t kKeySize = crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kHashSize = crypto_generichash_BYTES_MAX;
// The arrays in MinisignPublicKey have fixed sizes, so a larger kKeySize would make copy_n write
// past the end.
static_assert(kSignatureSize == 64 && kKeySize == 32 && kHashSize == 64);

const QByteArray kUntrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray kTrustedPrefix = QByteArrayLiteral("trusted comment: ");

void initSodium() {
  // sodium_init returns 1 when it has already run, so repeated calls are fine and only a negative
  // result is a failure.
  if (sodium_init() < 0)
    throw UpdateError(update_errors::io(QStringLiteral("the crypto library cannot start")));
}

// Strict standard base64 with padding; the whole text must be consumed.
std::optional<QByteArray> decodeBase64(QByteArrayView text) {
  // Room for the decoded bytes plus a spare group: 56 characters get 56 / 4 * 3 + 3 = 45 bytes,
  // though a 42-byte key line fills only 42. The rest is cut off below.
  QByteArray bytes(text.size() / 4 * 3 + 3, Qt::Uninitialized);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium can report success after stopping at a foreign character, so
  // comparing `end` is what rejects trailing text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()),
                        static_cast<std::size_t>(bytes.size()), text.data(),
                        static_cast<std::size_t>(text.size()), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.truncate(static_cast<qsizetype>(length));
  return bytes;
}

// The exact size lets callers slice the result at fixed offsets without further length checks.
QByteArray decodeField(QByteArrayView text, std::size_t expectedSize) {
  const auto bytes = decodeBase64(text);
  if (!bytes || static_cast<std::size_t>(bytes->size()) != expectedSize)
    throw UpdateError(update_errors::invalidMinisignEncoding());
  return *bytes;
}

// The lines of a minisign file; a final line feed and carriage returns before line feeds are allowed.
QList<QByteArray> linesOf(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  // Text ending in a line feed splits into an extra empty item. Only one is dropped, so a further
  // blank line still fails the callers' line counts.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

// The pointer borrows from `bytes` and is valid only while that array lives unchanged.
const unsigned char* bytesOf(const QByteArray& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.constData());
}

}  // namespace

MinisignPublicKey parseMinisignPublicKey(const QString& text) {
  initSodium();
  const auto file = decodeBase64(text.toLatin1());
  if (!file) throw UpdateError(update_errors::invalidMinisignEncoding());
  const QList<QByteArray> lines = linesOf(*file);
  if (lines.size() != 2 || !lines[0].startsWith(kUntrustedPrefix))
    throw UpdateError(update_errors::invalidMinisignEncoding());
  // 2 + 8 + 32 = 42 bytes: the algorithm at 0, the key id at 2 and the key at 10.
  const QByteArray keyLine = decodeField(lines[1], kAlgorithmSize + kKeyIdSize + kKeySize);
  if (keyLine.left(kAlgorithmSize) != QByteArrayLiteral("Ed"))
    throw UpdateError(update_errors::unsupportedAlgorithm());
  MinisignPublicKey key;
  std::copy_n(bytesOf(keyLine) + kAlgorithmSize, kKeyIdSize, key.keyId.begin());
  std::copy_n(bytesOf(keyLine) + kAlgorithmSize + kKeyIdSize, kKeySize, key.key.begin());
  return key;
}

QByteArray verifyMinisign(QByteArrayView data, const QString& signature, const MinisignPublicKey& key) {
  initSodium();
  const auto file = decodeBase64(signature.toLatin1());
  if (!file) throw UpdateError(update_errors::signatureNotBase64(signature));

  const QList<QByteArray> lines = linesOf(*file);
  if (lines.size() != 4 || !lines[0].startsWith(kUntrustedPrefix) || !lines[2].startsWith(kTrustedPrefix))
    throw UpdateError(update_errors::invalidMinisignEncoding());
  // 2 + 8 + 64 = 74 bytes, with the signature itself starting at offset 10.
  const QByteArray signatureLine = decodeField(lines[1], kAlgorithmSize + kKeyIdSize + kSignatureSize);
  // The signature covers the comment without its prefix or line ending, so the prefix is cut here.
  const QByteArray trustedComment = lines[2].mid(kTrustedPrefix.size());
  const QByteArray globalSignature = decodeField(lines[3], kSignatureSize);

  const QByteArray algorithm = signatureLine.left(kAlgorithmSize);
  const bool prehashed = algorithm == QByteArrayLiteral("ED");
  if (!prehashed && algorithm != QByteArrayLiteral("Ed"))
    throw UpdateError(update_errors::unexpectedAlgorithm());
  // A matching id only shows which key is meant; the proof is the signature check below.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), bytesOf(signatureLine) + kAlgorithmSize))
    throw UpdateError(update_errors::differentKey());

  const QByteArray fileSignature = signatureLine.mid(kAlgorithmSize + kKeyIdSize);
  const auto* message = reinterpret_cast<const unsigned char*>(data.data());
  auto messageSize = static_cast<unsigned long long>(data.size());
  // Declared outside the branch because `message` points into it until the signature has been
  // checked.
  std::array<unsigned char, kHashSize> hash{};
  if (prehashed) {
    crypto_generichash(hash.data(), hash.size(), message, messageSize, nullptr, 0);
    message = hash.data();
    messageSize = hash.size();
  }
  if (crypto_sign_verify_detached(bytesOf(fileSignature), message, messageSize, key.key.data()) != 0)
    throw UpdateError(update_errors::signatureVerificationFailed());

  // The trusted comment is signed together with the file's signature, so neither can be swapped.
  const QByteArray signedComment = fileSignature + trustedComment;
  if (crypto_sign_verify_detached(bytesOf(globalSignature), bytesOf(signedComment),
                                  static_cast<unsigned long long>(signedComment.size()), key.key.data()) != 0)
    throw UpdateError(update_errors::signatureVerificationFailed());
  return trustedComment;
}

}  // namespace orvalis
