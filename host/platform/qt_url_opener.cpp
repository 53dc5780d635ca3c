/*
 * Passes the URL to QDesktopServices and returns its result unchanged.
 */
#include "platform/qt_url_opener.hpp"

#include <QDesktopServices>

namespace orvalis {

bool QtUrlOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace orvalis
