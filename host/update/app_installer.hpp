#pragma once

#include <QByteArray>

#include "platform/app_install_layout.hpp"

namespace orvalis {

// Installs a verified update archive over the installed application: unpacks it into a hidden folder
// beside the installation (same file system, so the swap is one rename), checks that it holds a complete
// application folder, and puts that folder in the place of the installed one. On any failure the installed
// folder is untouched and UpdateError says why; the temporary folder is removed either way.
void installUpdate(const QByteArray& archive, const AppInstallLayout& layout);

}  // namespace orvalis
