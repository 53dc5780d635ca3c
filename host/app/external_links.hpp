#pragma once

#include <QUrl>

#include "app/user_activation.hpp"
#include "platform/url_opener.hpp"

namespace orvalis {

// The one way out of the app to the system browser: the allow-list decides, and the page may only go there
// right after a user's action, which this uses up. A refusal is logged on standard error. Returns whether
// the address was handed on.
bool openExternally(UrlOpener& opener, UserActivation& activation, const QUrl& url);

}  // namespace orvalis
