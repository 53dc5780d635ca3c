#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/asset_entry.hpp"

namespace orvalis {

struct Asset {
  std::string bytes;
  std::string_view contentType;
};

// Read access to a sorted table of compressed files; decompression happens on each read, so the table
// itself costs no memory beyond the executable's image.
class AssetTable {
 public:
  explicit AssetTable(std::span<const AssetEntry> entries);

  const AssetEntry* find(std::string_view path) const;
  // The decompressed file, or nothing for an unknown path or a damaged entry.
  std::optional<Asset> read(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

// Decompresses one Brotli stream whose decompressed size is known; nothing when the data does not
// decode to exactly that size.
std::optional<std::string> brotliDecompress(std::string_view compressed, std::size_t size);

}  // namespace orvalis
