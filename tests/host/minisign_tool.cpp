/*
 * Runs the minisign program to make a key pair and sign data, and hands back its files as base64
 * text. A program that fails or a file that cannot be opened ends in an exception.
 */
#include "minisign_tool.hpp"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <stdexcept>

namespace orvalis::testing {

namespace {

// A program that cannot start also lands in the exception, because `waitForFinished` then returns
// false.
void runMinisign(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(ORVALIS_TEST_MINISIGN), arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    throw std::runtime_error("minisign " + arguments.join(u' ').toStdString() +
                             " failed: " + process.readAllStandardError().toStdString());
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

}  // namespace

MinisignTool::MinisignTool(const QString& folder)
    : folder_(folder), publicKeyFile_(folder + "/key.pub"), secretKeyFile_(folder + "/key.sec") {
  // `-W` creates the key without a password, so neither this call nor later signing stops at a
  // prompt.
  runMinisign({"-G", "-W", "-p", publicKeyFile_, "-s", secretKeyFile_});
}

QString MinisignTool::publicKeyText() const {
  return QString::fromLatin1(readAll(publicKeyFile_).toBase64());
}

// Calls reuse the same payload and signature paths, so two calls on one folder must not overlap.
QString MinisignTool::sign(const QByteArray& data, bool legacy, const QString& trustedComment) const {
  const QString file = folder_ + "/payload";
  const QString signature = file + ".minisig";
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
    throw std::runtime_error("cannot write the payload");
  // Closing flushes the buffered bytes before minisign reads the file.
  out.close();
  QStringList arguments{"-S", "-s", secretKeyFile_, "-m", file, "-x", signature, "-t", trustedComment};
  if (legacy) arguments << "-l";
  runMinisign(arguments);
  return QString::fromLatin1(readAll(signature).toBase64());
}

}  // namespace orvalis::testing
