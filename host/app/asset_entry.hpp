#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvalis {

// One embedded file as the asset packer writes it into the generated table source.
struct AssetEntry {
  std::string_view path;  // with a leading "/", e.g. "/data/slab2.bin"
  std::string_view compressed;
  std::size_t size;  // uncompressed
  std::string_view contentType;
};

// The viewer's files compiled into the executable, sorted by path (defined in the generated source).
std::span<const AssetEntry> embeddedAssets();

}  // namespace orvalis
