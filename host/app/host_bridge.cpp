#include "app/host_bridge.hpp"

#include <QPointer>
#include <QUrl>

#include "app/app_scheme.hpp"
#include "app/external_links.hpp"

namespace orvalis {

HostBridge::HostBridge(const CommandDispatcher& commands, UrlOpener& opener, UserActivation& activation,
                       PageAddress pageAddress, QObject* parent)
    : QObject(parent),
      commands_(commands),
      opener_(opener),
      activation_(activation),
      pageAddress_(std::move(pageAddress)) {}

void HostBridge::invoke(const QString& command, const QJsonValue& args, const QString& callId) {
  // Handlers may settle from a background task; the signal always goes out on the bridge's own thread,
  // and not at all once the bridge is gone.
  QPointer<HostBridge> self(this);
  CommandReply reply([self, callId](bool ok, const QJsonValue& value, const QString& error) {
    HostBridge* target = self.data();
    if (!target) return;
    QMetaObject::invokeMethod(
        target,
        [self, callId, ok, value, error] {
          if (self) emit self->settled(callId, ok, value.toVariant(), error);
        },
        Qt::QueuedConnection);
  });
  // The navigation guard keeps the view on the app's pages; should anything else ever get there, it gets
  // the channel but no command.
  if (!isAppUrl(pageAddress_())) {
    reply.reject(QStringLiteral("commands are accepted only from the app's own page"));
    return;
  }
  commands_.dispatch(command, args, std::move(reply));
}

void HostBridge::openUrl(const QString& url) {
  openExternally(opener_, activation_, QUrl(url, QUrl::StrictMode));
}

}  // namespace orvalis
