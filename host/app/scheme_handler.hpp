#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

#include "app/asset_table.hpp"

namespace orvalis {

struct SchemeReply {
  QByteArray contentType;
  QByteArray body;
};

// What a GET of `url` answers: the embedded file, or nothing (not found) for another host, an unknown
// path or a damaged entry. The root serves the entry page.
std::optional<SchemeReply> answerAppRequest(const AssetTable& assets, const QUrl& url);

class SchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  SchemeHandler(const AssetTable& assets, QObject* parent);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  const AssetTable& assets_;
};

}  // namespace orvalis
