#pragma once

#include <QWebEngineScript>

namespace orvalis {

// The page-facing bridge (window.orvalisHost and the link interceptor), with the web channel client it
// needs, as one script that runs in the main world at document creation, ahead of the page's own.
QWebEngineScript makeBridgeScript();

}  // namespace orvalis
