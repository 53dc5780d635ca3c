#pragma once

#include <QJsonValue>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QThreadPool>
#include <deque>

#include "app/command_dispatcher.hpp"
#include "app/user_activation.hpp"
#include "platform/message_dialogs.hpp"
#include "platform/save_dialog.hpp"

namespace orvalis {

// Saving an export takes two commands, because the page may spend longer writing a large export than a
// user action stays recent:
// - `chooseExportFile { format, suggestedName }`, right after a user action (and using it up), opens the
//   save dialog. Only the dialog's answer decides the path; the page's name is only its proposal. Resolves
//   { chosen: false } when the user cancels, or { chosen: true, token, name } with a one-time token for the
//   chosen file and that file's name.
// - `writeExportFile { token, content }` writes the content (text, or base64 of a PNG's bytes) as it came
//   to the file chosen for the token. The token is the proof of the user's choice, so no action is needed;
//   it is used up by the call whatever its outcome. Resolves { saved: true, path } once the file is on
//   disk; a failed write is shown in a dialog and rejected with the same text.
class ExportSaver final : public QObject {
 public:
  struct Environment {
    SaveDialog& saveDialog;
    MessageDialogs& dialogs;
    UserActivation& activation;
    QSettings& settings;    // remembers the folder of the last save
    QString defaultFolder;  // where the dialog starts before the first save, or once that folder is gone
  };

  // Chosen files waiting for their content; choosing one more forgets the oldest, so files chosen for
  // exports that the page abandoned are not kept for the whole run.
  static constexpr std::size_t kMaxPending = 4;

  explicit ExportSaver(Environment environment, QObject* parent = nullptr);
  // Waits for a write in progress.
  ~ExportSaver() override;

  void choose(const QJsonValue& args, CommandReply reply);
  void write(const QJsonValue& args, CommandReply reply);

 private:
  struct Pending {
    QString token;
    QString format;
    QString path;  // absolute
  };

  // `path` is the dialog's answer, `chosen`, with the format's extension added where it had none.
  void confirmChosen(const QString& format, const QString& chosen, const QString& path, CommandReply reply);
  void remember(const QString& format, const QString& path, CommandReply reply);
  void writeFile(const QString& path, const QByteArray& bytes, CommandReply reply);
  void finish(const QString& path, const std::optional<QString>& failure, CommandReply reply);
  QString startFolder() const;

  Environment environment_;
  std::deque<Pending> pending_;  // oldest first
  QThreadPool writes_;
};

// The user's documents folder, or the home folder where there is none.
QString defaultExportFolder();

void addExportCommands(CommandDispatcher& commands, ExportSaver& saver);

}  // namespace orvalis
