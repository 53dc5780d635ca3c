#include "app/host_bridge.hpp"

#include <QPointer>
#include <QUrl>

#include "app/external_links.hpp"

namespace orvalis {

HostBridge::HostBridge(const CommandDispatcher& commands, UrlOpener& opener, UserActivation& activation,
                       QObject* parent)
    : QObject(parent), commands_(commands), opener_(opener), activation_(activation) {}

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
          if (self) emit self->settled(callId, ok, value, error);
        },
        Qt::QueuedConnection);
  });
  commands_.dispatch(command, args, std::move(reply));
}

void HostBridge::openUrl(const QString& url) {
  openExternally(opener_, activation_, QUrl(url, QUrl::StrictMode));
}

}  // namespace orvalis
