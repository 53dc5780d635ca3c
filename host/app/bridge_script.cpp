#include "app/bridge_script.hpp"

#include <QFile>
#include <stdexcept>

namespace orvalis {

namespace {

QString readResource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + name.toStdString());
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QWebEngineScript makeBridgeScript() {
  // One function scope keeps the channel client and the bridge's state out of the page's globals.
  const QString source =
      QStringLiteral("(function () {\n") + readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
      QStringLiteral("\n") + readResource(QStringLiteral(":/orvalis/bridge.js")) + QStringLiteral("})();\n");
  QWebEngineScript script;
  script.setName(QStringLiteral("orvalis-bridge"));
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace orvalis
