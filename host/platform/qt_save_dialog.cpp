#include "platform/qt_save_dialog.hpp"

#include <QApplication>
#include <QFileDialog>

namespace orvalis {

// Window-modal to the active window and answered through a signal, like the message boxes: the page's
// window keeps drawing while the dialog is up. The dialog deletes itself when closed.
void QtSaveDialog::choose(const Request& request, Answer answered) {
  auto* dialog = new QFileDialog(QApplication::activeWindow(), request.title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(request.filter);
  dialog->setDefaultSuffix(request.defaultSuffix);
  dialog->selectFile(request.startPath);
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [dialog, answered = std::move(answered)](int result) {
                     const QStringList files = dialog->selectedFiles();
                     if (result == QDialog::Accepted && !files.isEmpty())
                       answered(files.first());
                     else
                       answered(std::nullopt);
                   });
  dialog->open();
}

PresetSaveDialog::PresetSaveDialog(QString answer) : answer_(std::move(answer)) {}

void PresetSaveDialog::choose(const Request&, Answer answered) {
  if (answer_ == QLatin1String("cancel"))
    answered(std::nullopt);
  else
    answered(answer_);
}

}  // namespace orvalis
