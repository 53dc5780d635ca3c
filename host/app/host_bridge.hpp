#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

#include "app/command_dispatcher.hpp"
#include "app/user_activation.hpp"
#include "platform/url_opener.hpp"

namespace orvalis {

// The object the page reaches through the web channel. The injected bridge script wraps it as
// window.orvalisHost: invoke() returns a promise that the `settled` signal completes, matched by call id.
class HostBridge final : public QObject {
  Q_OBJECT

 public:
  HostBridge(const CommandDispatcher& commands, UrlOpener& opener, UserActivation& activation,
             QObject* parent);

  Q_INVOKABLE void invoke(const QString& command, const QJsonValue& args, const QString& callId);
  Q_INVOKABLE void openUrl(const QString& url);

 signals:
  void settled(const QString& callId, bool ok, const QJsonValue& value, const QString& error);

 private:
  const CommandDispatcher& commands_;
  UrlOpener& opener_;
  UserActivation& activation_;
};

}  // namespace orvalis
