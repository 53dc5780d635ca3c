#pragma once

#include <QByteArray>

#include "platform/app_install_layout.hpp"

namespace orvalis {

// Installs a verified update archive over the installed application: unpacks it into a hidden folder
// beside the installation (same file system, so the swap is one rename), checks that it holds a complete
// application folder, and puts that folder in the place of the installed one. On any failure the installed
// folder is untouched and UpdateError says why; the temporary folder is removed either way.
void installUpdate(const QByteArray& archive, const AppInstallLayout& layout);

// Throws UpdateError when an update could not be installed over `layout`'s folder: it is not an installed
// application, or this user may not change it or the folder holding it (the swap renames both).
void checkInstallable(const AppInstallLayout& layout);

// Removes the hidden folders that installs interrupted by a crash or power loss left beside the
// installation. A folder changed within the last hour may belong to an install running right now (a
// second instance of the program) and is kept.
void removeStaleStagingFolders(const AppInstallLayout& layout);

}  // namespace orvalis
