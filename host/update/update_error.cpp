/*
 * Builds the texts that the updater shows or logs: fixed sentences, some with an argument filled
 * in, and one function that makes outside text printable. Two messages apply that function
 * themselves, to the signature and to the signed name. The others insert their argument as given,
 * so a caller must escape outside text before passing it in.
 */
#include "update/update_error.hpp"

#include <QStringList>

namespace orvalis::update_errors {

QString quotable(const QString& text) {
  constexpr qsizetype kMaxCharacters = 100;
  // Whole code points are counted and classified, so a character stored as a surrogate pair is
  // neither cut in half nor misjudged.
  const QList<uint> characters = text.toUcs4();
  QString shown;
  // The limit counts characters before escaping, so the result can be longer than 100.
  for (qsizetype i = 0; i < characters.size() && i < kMaxCharacters; ++i) {
    const uint c = characters[i];
    switch (QChar::category(c)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        shown += QStringLiteral("\\u{%1}").arg(c, 4, 16, QChar(u'0'));
        break;
      default:
        shown += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
  }
  if (characters.size() > kMaxCharacters) shown += QStringLiteral("...");
  return shown;
}

QString noEndpoints() { return QStringLiteral("Updater does not have any endpoints set."); }

// The check reports this when each endpoint answered with an unsuccessful status; a malformed
// manifest has its own text.
QString noValidRelease() { return QStringLiteral("Could not fetch a valid release JSON from the remote"); }

QString insecureEndpoint() {
  return QStringLiteral("The configured updater endpoint must use a secure protocol like `https`.");
}

QString platformNotFound(const QString& key) {
  return QStringLiteral("the platform `%1` was not found in the response `platforms` object").arg(key);
}

QString fallbackPlatformsNotFound(const QStringList& keys) {
  // The separator carries the inner backticks and the sentence supplies the outer pair.
  return QStringLiteral("None of the fallback platforms `%1` were found in the response `platforms` object")
      .arg(keys.join(QStringLiteral("`, `")));
}

QString invalidPubDate(const QString& reason) {
  return QStringLiteral("invalid value for `pub_date`: ") + reason;
}

// Used for the manifest's version and for the application's own.
QString invalidVersion(const QString& reason) {
  return QStringLiteral("invalid value for `version`: ") + reason;
}

QString invalidReleaseJson(const QString& reason) {
  return QStringLiteral("invalid release JSON: ") + reason;
}

QString downloadStatus(int status) {
  return QStringLiteral("Download request failed with status: %1").arg(status);
}

QString signatureNotBase64(const QString& signature) {
  return QStringLiteral(
             "The signature `%1` could not be decoded as base64; give the contents of the signature file as "
             "a "
             "string")
      .arg(quotable(signature));
}

QString invalidMinisignEncoding() { return QStringLiteral("Invalid encoding in minisign data"); }

QString signatureVerificationFailed() { return QStringLiteral("The signature verification failed"); }

QString differentKey() {
  return QStringLiteral("The signature was created with a different key than the one provided");
}

QString signedForAnotherRelease(const QString& signedFor, const QString& expected) {
  // Both values go into one `arg` call: in a chain, a `%2` inside the signed text would be taken
  // for the second place.
  return QStringLiteral("The signed archive is `%1`, not `%2`").arg(quotable(signedFor), expected);
}

QString unexpectedAlgorithm() { return QStringLiteral("Unexpected signature algorithm"); }

QString unsupportedAlgorithm() {
  return QStringLiteral("This signature algorithm is not supported by this implementation");
}

// The installer tests compare this text in full.
QString moveFailed() { return QStringLiteral("Failed to move the new app into place"); }

QString folderNotWritable(const QString& folder) {
  return QStringLiteral(
             "The folder `%1` is not writable by this user, so the update cannot be installed. Update "
             "Orvalis as a user who may change that folder, or keep Orvalis in a folder of your own.")
      .arg(folder);
}

QString authenticationFailed() { return QStringLiteral("Authentication failed or was cancelled"); }

// Also the wrapper for exceptions that are not an UpdateError.
QString io(const QString& reason) { return QStringLiteral("I/O error: ") + reason; }

}  // namespace orvalis::update_errors
