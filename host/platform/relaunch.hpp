#pragma once

#include <QString>

namespace orvalis {

// Starts `executable` as a new, independent process with this process's environment and standard streams.
// Returns false when it could not be started.
bool launchDetached(const QString& executable);

}  // namespace orvalis
