#pragma once

#include <QJsonValue>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QThreadPool>

#include "app/command_dispatcher.hpp"
#include "app/user_activation.hpp"
#include "platform/message_dialogs.hpp"
#include "platform/save_dialog.hpp"

namespace orvalis {

// `saveExport { format, suggestedName, content }`: the page hands over a finished export (text, or base64
// of a PNG's bytes) and the user picks where it goes. Only the dialog's answer decides the path; the page's
// name is only the dialog's proposal, and its content is written as it came. The page may start one save
// per user action. Resolves { saved: false } when the user cancels and { saved: true, path } once the file
// is on disk; a failed write is shown in a dialog and rejected with the same text.
class ExportSaver final : public QObject {
 public:
  struct Environment {
    SaveDialog& saveDialog;
    MessageDialogs& dialogs;
    UserActivation& activation;
    QSettings& settings;    // remembers the folder of the last save
    QString defaultFolder;  // where the dialog starts before the first save, or once that folder is gone
  };

  explicit ExportSaver(Environment environment, QObject* parent = nullptr);
  // Waits for a write in progress.
  ~ExportSaver() override;

  void save(const QJsonValue& args, CommandReply reply);

 private:
  // `path` is the dialog's answer, `chosen`, with the format's extension added where it had none.
  void writeChosen(const QString& chosen, const QString& path, const QByteArray& bytes, CommandReply reply);
  void write(const QString& path, const QByteArray& bytes, CommandReply reply);
  void finish(const QString& path, const std::optional<QString>& failure, CommandReply reply);
  QString startFolder() const;

  Environment environment_;
  QThreadPool writes_;
};

// The user's documents folder, or the home folder where there is none.
QString defaultExportFolder();

void addSaveExportCommand(CommandDispatcher& commands, ExportSaver& saver);

}  // namespace orvalis
