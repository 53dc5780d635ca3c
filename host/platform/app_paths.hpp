#pragma once

#include <QString>

namespace orvalis {

// Where the web profile keeps the page's persistent storage and its HTTP cache. Needs the application
// identity to be set first.
QString webStorageDir();
QString webCacheDir();

}  // namespace orvalis
