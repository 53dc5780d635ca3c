/*
 * Finds a path by binary search in the given span and decompresses the match into a new string.
 * The entries are not copied, so their storage must outlive the table and the contentType of every
 * Asset read from it.
 */
#include "app/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace orvalis {

AssetTable::AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

const AssetEntry* AssetTable::find(std::string_view path) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), path,
                       [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
  // lower_bound() stops at the first path not below the key: with only "/a" and "/c", a search for
  // "/b" lands on "/c".
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<Asset> AssetTable::read(std::string_view path) const {
  const AssetEntry* entry = find(path);
  if (!entry) return std::nullopt;
  auto bytes = brotliDecompress(entry->compressed, entry->size);
  if (!bytes) return std::nullopt;
  return Asset{std::move(*bytes), entry->contentType};
}

std::optional<std::string> brotliDecompress(std::string_view compressed, std::size_t size) {
  // One spare byte lets a stream that is longer than announced fail instead of being cut silently.
  std::string out(size + 1, '\0');
  // Capacity going in, bytes written coming out.
  std::size_t decoded = out.size();
  const auto result =
      BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()),
                              &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace orvalis
