/*
 * Picks a content type from the last segment of a path: the exact name LICENSE first, then the
 * extension looked up in a fixed table, then a generic binary type.
 */
#include "asset_packer/content_type.hpp"

#include <array>
#include <utility>

namespace orvalis {

namespace {

constexpr std::string_view kFallback = "application/octet-stream";

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kByExtension{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".bin", kFallback},
    {".txt", "text/plain; charset=utf-8"},
}};

}  // namespace

std::string_view contentTypeFor(std::string_view path) {
  const auto slash = path.rfind('/');
  // Cutting off the folders first keeps their dots from counting: "/v1.2/data" yields "data",
  // which has no extension.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "LICENSE") return "text/plain; charset=utf-8";
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return kFallback;
  // The last dot decides, so "app.min.js" gives ".js". The comparison is case-sensitive, and
  // ".PNG" gets the fallback.
  const auto extension = name.substr(dot);
  for (const auto& [known, type] : kByExtension) {
    if (extension == known) return type;
  }
  return kFallback;
}

}  // namespace orvalis
