#pragma once

#include <QWebEngineProfile>
#include <memory>

#include "app/asset_table.hpp"

namespace orvalis {

// The named, persistent web profile (the page's localStorage survives restarts) with the app's scheme
// answered from `assets`, which must outlive it.
std::unique_ptr<QWebEngineProfile> makeAppProfile(const AssetTable& assets);

}  // namespace orvalis
