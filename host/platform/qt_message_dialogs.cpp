/*
 * Builds each box on the heap, connects its `finished` signal to the caller's callback and opens
 * it without waiting. The box owns that callback through the connection and frees itself after
 * closing, so no pointer to it is kept here.
 */
#include "platform/qt_message_dialogs.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orvalis {

namespace {

QMessageBox::Icon iconFor(MessageDialogs::Kind kind) {
  switch (kind) {
    case MessageDialogs::Kind::Warning:
      return QMessageBox::Warning;
    case MessageDialogs::Kind::Error:
      return QMessageBox::Critical;
    case MessageDialogs::Kind::Info:
      break;
  }
  // Info leaves the switch and lands here.
  return QMessageBox::Information;
}

// Boxes are window-modal to the active window when there is one, and delete themselves when closed.
QMessageBox* makeBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
  // Without an active window the parent is null and the box stands alone.
  auto* box = new QMessageBox(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

}  // namespace

void QtMessageDialogs::message(Kind kind, const QString& title, const QString& text,
                               std::function<void()> closed) {
  QMessageBox* box = makeBox(iconFor(kind), title, text);
  box->addButton(QMessageBox::Ok);
  // `finished` comes however the box is closed, so the callback also runs on Escape.
  QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
    if (closed) closed();
  });
  box->open();
}

void QtMessageDialogs::ask(const QString& title, const QString& text, const QString& acceptLabel,
                           const QString& rejectLabel, std::function<void(bool accepted)> answered) {
  // An offer, not a warning: the same information kind as the other boxes.
  QMessageBox* box = makeBox(QMessageBox::Information, title, text);
  QPushButton* accept = box->addButton(acceptLabel, QMessageBox::AcceptRole);
  box->addButton(rejectLabel, QMessageBox::RejectRole);
  // Enter accepts the offer.
  box->setDefaultButton(accept);
  QObject::connect(box, &QMessageBox::finished, box, [box, accept, answered = std::move(answered)](int) {
    // Compares the button itself, since the result code of custom buttons is opaque; closing by
    // Escape counts as the reject button and gives false.
    if (answered) answered(box->clickedButton() == accept);
  });
  box->open();
}

}  // namespace orvalis
