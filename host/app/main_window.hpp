#pragma once

#include <QMainWindow>
#include <QWebEngineProfile>

#include "app/command_dispatcher.hpp"
#include "platform/url_opener.hpp"

class QWebEngineView;

namespace orvalis {

// The one window: the web view showing the viewer, the bridge wired into its page.
class MainWindow final : public QMainWindow {
 public:
  MainWindow(QWebEngineProfile& profile, const CommandDispatcher& commands, UrlOpener& opener);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showContextMenu(const QPoint& position);

  QWebEngineView* view_;  // child widget, owned by the window
};

}  // namespace orvalis
