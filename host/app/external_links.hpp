#pragma once

#include <QUrl>

#include "platform/url_opener.hpp"

namespace orvalis {

// The one way out of the app to the system browser: the allow-list decides, a refusal is logged on
// standard error. Returns whether the address was handed on.
bool openExternally(UrlOpener& opener, const QUrl& url);

}  // namespace orvalis
