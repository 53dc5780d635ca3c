#pragma once

#include <QByteArray>
#include <QUrl>

namespace orvalis {

// The viewer is served from orvalis://app/ so that it has a real, secure origin of its own (persistent
// localStorage, same-origin requests for its embedded files).
inline constexpr char kSchemeName[] = "orvalis";
inline constexpr char kAppHost[] = "app";

// Must run before the application object exists.
void registerAppScheme();

QUrl entryUrl();
bool isAppUrl(const QUrl& url);

}  // namespace orvalis
