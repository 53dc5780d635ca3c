#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <functional>
#include <ostream>
#include <vector>

namespace orvalis::testing {

// One entry of a tar archive made for a test.
struct ArchiveEntry {
  enum class Type { File, Folder, Symlink, Hardlink, Fifo };
  QString path;
  Type type = Type::File;
  QByteArray content;  // file bytes, or the link target
  int mode = 0644;
};

// A gzip-compressed tar archive (pax format) holding exactly these entries, in this order.
QByteArray makeTarGz(const std::vector<ArchiveEntry>& entries);

// A complete application folder "Orvalis" as a release archive holds it; `executable` is its program.
std::vector<ArchiveEntry> appFolderEntries(const QByteArray& executable);

// Everything below `folder`: relative path -> kind, mode and content (a link's target; long contents hashed),
// so two calls compare equal exactly when nothing was added, removed or changed.
QMap<QString, QString> snapshot(const QString& folder);

// Writes the entries under `folder` as plain files and folders (no links).
void writeTree(const QString& folder, const std::vector<ArchiveEntry>& entries);

// The text of the update failure that `action` raises, or "(no failure)".
QString failureOf(const std::function<void()>& action);

// Makes a folder unwritable for this user while it lives: read-only, or immutable where the user (root)
// could write to a read-only folder and the system allows it. `holds()` tells whether either took.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(QString folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool holds() const;

 private:
  QString folder_;
  bool immutable_ = false;
};

// The process's one application object, for tests that need an event loop.
QCoreApplication& testApp();

// Runs the event loop until `done` holds or `timeoutMs` passes; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace orvalis::testing

// Readable test failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
