#pragma once

#include <QMainWindow>
#include <QWebEngineProfile>

#include "app/command_dispatcher.hpp"
#include "app/user_activation.hpp"
#include "platform/url_opener.hpp"

class QWebEngineView;

namespace orvalis {

// The one window: the web view showing the viewer, the bridge wired into its page. The user's clicks and
// keys in it are noted in `activation`, which must outlive the window.
class MainWindow final : public QMainWindow {
 public:
  MainWindow(QWebEngineProfile& profile, const CommandDispatcher& commands, UrlOpener& opener,
             UserActivation& activation);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showContextMenu(const QPoint& position);

  QWebEngineView* view_;  // child widget, owned by the window
  UserActivation& activation_;
};

}  // namespace orvalis
