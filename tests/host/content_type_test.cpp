/*
 * Checks the content type that contentTypeFor derives from a path for a table of names, printing
 * the path when a case fails.
 */
#include "asset_packer/content_type.hpp"

#include <gtest/gtest.h>

namespace orvalis {
namespace {

TEST(ContentType, ByFileNameOfEveryEmbeddedKind) {
  // Only the last part of the path counts: the dot in "/data.json/file" belongs to a folder, and
  // "LICENSE" is text only as the whole name, not in "LICENSE.md".
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/vendor/three.min.js", "text/javascript; charset=utf-8"},
      {"/vendor/land-10m.json", "application/json"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/data/earth.jpg", "image/jpeg"},
      {"/icons/icon-192.png", "image/png"},
      {"/data/slab2.bin", "application/octet-stream"},
      {"/LICENSE", "text/plain; charset=utf-8"},
      // Unknown or missing extensions are served as opaque bytes, never as something the engine runs.
      {"/data/notes", "application/octet-stream"},
      {"/data/archive.tar.gz", "application/octet-stream"},
      {"/data.json/file", "application/octet-stream"},
      {"/vendor/LICENSE.md", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
}

}  // namespace
}  // namespace orvalis
