#include "app/main_window.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <iostream>
#include <optional>

#include "app/app_page.hpp"
#include "app/app_scheme.hpp"
#include "app/bridge_script.hpp"
#include "app/host_bridge.hpp"
#include "app/identity.hpp"

namespace orvalis {

namespace {

// The page's own theme colour: shown from the first frame so the window never flashes white.
const QColor kBackground(5, 7, 13);
constexpr QSize kInitialSize(1440, 900);
constexpr QSize kMinimumSize(900, 600);

void paintBackground(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, kBackground);
  palette.setColor(QPalette::Base, kBackground);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

}  // namespace

MainWindow::MainWindow(QWebEngineProfile& profile, const CommandDispatcher& commands, UrlOpener& opener,
                       UserActivation& activation)
    : view_(new QWebEngineView(this)), activation_(activation) {
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QString::fromLatin1(identity::kProductName));
  setMinimumSize(kMinimumSize);
  paintBackground(*this);
  paintBackground(*view_);

  auto* page = new AppPage(&profile, opener, activation_, view_);
  page->setBackgroundColor(kBackground);
  page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);

  auto* channel = new QWebChannel(page);
  const auto pageAddress = [page] { return page->url(); };
  channel->registerObject(QStringLiteral("orvalisHost"),
                          new HostBridge(commands, opener, activation_, pageAddress, channel));
  page->setWebChannel(channel, QWebEngineScript::MainWorld);
  page->scripts().insert(makeBridgeScript());

  // A crashed page is reloaded, but not in a loop: a second crash within a minute leaves the window as is.
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [page, lastReload = std::optional<QElapsedTimer>()](
              QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) mutable {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            std::cerr << "web content process ended unexpectedly (exit code " << exitCode << ")\n";
            if (lastReload && !lastReload->hasExpired(60000)) return;
            lastReload.emplace();
            lastReload->start();
            page->load(entryUrl());
          });

  view_->setPage(page);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &MainWindow::showContextMenu);
  setCentralWidget(view_);

  const QRect available = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kInitialSize, available));

  view_->load(entryUrl());
  view_->setFocus();

  // The engine's view gets its input through a widget of its own, made when it first shows; watching the
  // application catches whichever widget of this window takes it. Qt drops the filter with the window.
  qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (isUserAction(*event))
    if (const auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
      activation_.noteAction();
  return QMainWindow::eventFilter(watched, event);
}

// Window managers honour the minimum size hint; where none does (a bare X server, some tiling set-ups),
// a window forced below it is put back once.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const QSize allowed = event->size().expandedTo(minimumSize());
  if (allowed != event->size()) QTimer::singleShot(0, this, [this, allowed] { resize(allowed); });
}

// Only text editing is offered; the engine's page actions (back, reload, view source, save) make no sense
// for an app.
void MainWindow::showContextMenu(const QPoint& position) {
  const QWebEngineContextMenuRequest* request = view_->lastContextMenuRequest();
  if (!request) return;
  const bool editable = request->isContentEditable();
  if (!editable && request->selectedText().isEmpty()) return;
  QMenu menu;
  const auto add = [&](QWebEnginePage::WebAction action) { menu.addAction(view_->pageAction(action)); };
  if (editable) {
    add(QWebEnginePage::Undo);
    add(QWebEnginePage::Redo);
    menu.addSeparator();
    add(QWebEnginePage::Cut);
  }
  add(QWebEnginePage::Copy);
  if (editable) add(QWebEnginePage::Paste);
  menu.addSeparator();
  add(QWebEnginePage::SelectAll);
  menu.exec(view_->mapToGlobal(position));
}

}  // namespace orvalis
