#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace orvalis {

// A minisign Ed25519 public key: the key id the signatures name and the key itself.
struct MinisignPublicKey {
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 32> key{};
};

// `text` is the base64 encoding of the two-line public-key file. Throws UpdateError.
MinisignPublicKey parseMinisignPublicKey(const QString& text);

// Checks `data` against `signature`, the base64 encoding of a minisign signature file, in either of its
// modes: Ed25519 over the bytes ("Ed") or over their BLAKE2b-512 hash ("ED"). The trusted comment's own
// signature is checked too. Returns the trusted comment; throws UpdateError on any mismatch.
QByteArray verifyMinisign(QByteArrayView data, const QString& signature, const MinisignPublicKey& key);

}  // namespace orvalis
