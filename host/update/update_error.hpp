#pragma once

#include <QString>
#include <stdexcept>

namespace orvalis {

// A failed update check or install. The text is what the user reads in the dialog or on standard error.
class UpdateError : public std::runtime_error {
 public:
  explicit UpdateError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// Every text the update service reports, in one place.
namespace update_errors {

// Outside text (from the manifest or a server) as a message quotes it: control and format characters
// escaped, cut after 100 characters, so that it can neither flood nor garble a log line or a dialog.
QString quotable(const QString& text);

QString noEndpoints();
QString noValidRelease();
QString insecureEndpoint();
QString platformNotFound(const QString& key);
QString fallbackPlatformsNotFound(const QStringList& keys);
QString invalidPubDate(const QString& reason);
QString invalidVersion(const QString& reason);
QString invalidReleaseJson(const QString& reason);
QString downloadStatus(int status);
QString signatureNotBase64(const QString& signature);
QString invalidMinisignEncoding();
QString signatureVerificationFailed();
QString differentKey();
QString signedForAnotherRelease(const QString& signedFor, const QString& expected);
QString unexpectedAlgorithm();
QString unsupportedAlgorithm();
QString moveFailed();
QString folderNotWritable(const QString& folder);
QString authenticationFailed();
QString io(const QString& reason);

}  // namespace update_errors

}  // namespace orvalis
