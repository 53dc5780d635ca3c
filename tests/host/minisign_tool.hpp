#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvalis::testing {

// A key pair made by the real minisign program in a folder of the caller's, and signatures made with it.
class MinisignTool {
 public:
  explicit MinisignTool(const QString& folder);

  // The public key as the build setting holds it: base64 of the two-line public-key file.
  QString publicKeyText() const;
  // The secret key file, for a tool that signs itself (it has no password).
  const QString& secretKeyFile() const { return secretKeyFile_; }
  // The base64 text of the signature file for `data`, legacy (Ed25519 over the bytes) or prehashed.
  QString sign(const QByteArray& data, bool legacy,
               const QString& trustedComment = QStringLiteral("release")) const;

 private:
  QString folder_;
  QString publicKeyFile_;
  QString secretKeyFile_;
};

}  // namespace orvalis::testing
