#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

// One file of the packed folder, ready to be written into the asset table source.
struct PackedAsset {
  std::string path;  // relative to the folder, with a leading "/" and forward slashes
  std::string compressed;
  std::size_t size = 0;  // uncompressed
  std::string contentType;
};

std::string brotliCompress(std::string_view data);

// Compresses every regular file below `root`, sorted by path. With a cache folder, a file whose exact
// content was compressed before is taken from there: the slow, high-ratio compression then only runs for
// files that changed. Throws std::runtime_error when the folder is missing, empty or unreadable.
std::vector<PackedAsset> packDirectory(const std::filesystem::path& root,
                                       const std::optional<std::filesystem::path>& cacheDir = std::nullopt);

// Writes the C++ source that defines embeddedAssets() over the given (sorted) assets.
void writeTableSource(const std::vector<PackedAsset>& assets, std::ostream& out);

}  // namespace orvalis
