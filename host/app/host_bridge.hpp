#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "app/command_dispatcher.hpp"
#include "app/user_activation.hpp"
#include "platform/url_opener.hpp"

namespace orvalis {

// The object the page reaches through the web channel. The injected bridge script wraps it as
// window.orvalisHost: invoke() returns a promise that the `settled` signal completes, matched by call id.
// Commands run only while the page shows the app's own address.
class HostBridge final : public QObject {
  Q_OBJECT

 public:
  // The address of the page the bridge is installed in, as it is now.
  using PageAddress = std::function<QUrl()>;

  HostBridge(const CommandDispatcher& commands, UrlOpener& opener, UserActivation& activation,
             PageAddress pageAddress, QObject* parent);

  Q_INVOKABLE void invoke(const QString& command, const QJsonValue& args, const QString& callId);
  Q_INVOKABLE void openUrl(const QString& url);

 signals:
  // The value travels as a variant: the channel sends a QJsonValue holding an object as an empty array.
  void settled(const QString& callId, bool ok, const QVariant& value, const QString& error);

 private:
  const CommandDispatcher& commands_;
  UrlOpener& opener_;
  UserActivation& activation_;
  PageAddress pageAddress_;
};

}  // namespace orvalis
