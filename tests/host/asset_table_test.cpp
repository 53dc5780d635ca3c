/*
 * Packs throwaway folders with packDirectory, feeds the result to an AssetTable and checks that
 * reading each path gives back the bytes that went in. The packed assets pass through entriesOf,
 * which turns them into the entries a table is built on. In these tests the packed vector stays in
 * scope as long as the table is read. Other tests hand the table damaged entries, or check the
 * table from embeddedAssets() for order, decodability and the version text in the page.
 */
#include "app/asset_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_packer/packer.hpp"

namespace orvalis {
namespace {

namespace fs = std::filesystem;

// A new folder under the system's temporary directory, removed with all its contents when the
// object leaves scope. The random number in the name keeps tests running at the same time out of
// each other's folders.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("orvalis-packer-" + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // Not copyable, because two objects holding the same path would each remove the folder, the
  // first while the other may still be using it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Creates the missing parent folders first, so nested names work. Binary mode keeps line ends and
// NUL bytes as given, and the temporary stream closes at the end of its statement, so the content
// is written out before the caller packs the folder.
void writeFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

std::string randomBytes(std::size_t count) {
  // The fixed seed gives the same bytes on each run, so a failing round trip can be repeated.
  std::mt19937 generator(42);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

// Keeps the order of the packed assets, which the tests check to be sorted by path.
std::vector<AssetEntry> entriesOf(const std::vector<PackedAsset>& packed) {
  std::vector<AssetEntry> entries;
  for (const auto& asset : packed)
    entries.push_back({asset.path, asset.compressed, asset.size, asset.contentType});
  return entries;
}

// A folder shaped like the viewer's dist: text, nested binary (incompressible, with NUL bytes), an empty
// file and a name without extension.
std::map<std::string, std::string> sampleFiles() {
  // The 5000 repeated characters give the compressor something to shrink, while the generated
  // bytes do not. The 1000 NUL bytes at the end of slab2.bin would be lost by code that treats
  // content as a C string.
  return {
      {"/index.html", "<!doctype html><title>Orvalis \xe2\x80\x94 test</title>" + std::string(5000, 'x')},
      {"/data/slab2.bin", randomBytes(200000) + std::string(1000, '\0')},
      {"/vendor/land-110m.json", "{\"type\":\"Topology\"}"},
      {"/icons/empty.png", ""},
      {"/LICENSE", "MIT"},
  };
}

TEST(AssetPacker, RoundTripsAFolderThroughTheTable) {
  TempDir dir;
  const auto files = sampleFiles();
  // The leading slash has to go: joining a folder with an absolute path such as "/index.html"
  // yields just "/index.html", outside the temporary folder.
  for (const auto& [path, content] : files) writeFile(dir.path() / path.substr(1), content);

  const auto packed = packDirectory(dir.path());
  ASSERT_EQ(packed.size(), files.size());
  std::vector<std::string> paths;
  for (const auto& asset : packed) paths.push_back(asset.path);
  // The expected order compares bytes, so the capital L of "/LICENSE" sorts before the small d of
  // "/data". The size check below relies on it, since index 3 must be "/index.html".
  EXPECT_EQ(paths, (std::vector<std::string>{"/LICENSE", "/data/slab2.bin", "/icons/empty.png", "/index.html",
                                             "/vendor/land-110m.json"}));
  // Text really is compressed; the table is not just a copy.
  EXPECT_LT(packed[3].compressed.size(), files.at("/index.html").size() / 10);

  const auto entries = entriesOf(packed);
  const AssetTable table(entries);
  for (const auto& [path, content] : files) {
    // The assertion stops the test before an absent asset is dereferenced.
    const auto asset = table.read(path);
    ASSERT_TRUE(asset.has_value()) << path;
    EXPECT_EQ(asset->bytes, content) << path;
  }
  EXPECT_EQ(table.read("/index.html")->contentType, "text/html; charset=utf-8");
  EXPECT_EQ(table.read("/LICENSE")->contentType, "text/plain; charset=utf-8");
  // Lookup takes the exact path only: a missing leading slash, a folder with or without a trailing
  // slash, another letter case and the empty path all find nothing.
  for (const char* unknown : {"/missing.js", "index.html", "/data", "/data/", "/INDEX.HTML", ""})
    EXPECT_FALSE(table.read(unknown).has_value()) << unknown;
}

TEST(AssetPacker, CacheNeverServesTheOldContentOfAChangedFile) {
  TempDir dir;
  // The cache gets a folder of its own, outside the one being packed, so its files do not turn up
  // as assets.
  TempDir cache;
  writeFile(dir.path() / "index.html", "first version of the page");
  packDirectory(dir.path(), cache.path());
  writeFile(dir.path() / "index.html", "second version of the page, longer");
  const auto packed = packDirectory(dir.path(), cache.path());
  // A third run over unchanged files must give the same compressed bytes as the second, whether or
  // not they come from the cache.
  const auto again = packDirectory(dir.path(), cache.path());

  const auto entries = entriesOf(packed);
  EXPECT_EQ(AssetTable(entries).read("/index.html")->bytes, "second version of the page, longer");
  EXPECT_EQ(again[0].compressed, packed[0].compressed);
}

TEST(AssetPacker, RefusesAMissingOrEmptyFolder) {
  // The constructor creates the folder with nothing in it, which is the empty case; "absent" below
  // it is not created, which is the missing case.
  TempDir dir;
  EXPECT_THROW(packDirectory(dir.path()), std::runtime_error);
  EXPECT_THROW(packDirectory(dir.path() / "absent"), std::runtime_error);
}

TEST(AssetPacker, RefusesFileNamesThatAreNotPlainUrlPaths) {
  for (const char* name : {"q\"uote.js", "with space.json", "back\\slash.bin", "caf\xc3\xa9.png"}) {
    TempDir dir;
    // With a valid page already in the folder, the exception must come from the bad name and not
    // from the folder being empty.
    writeFile(dir.path() / "index.html", "page");
    writeFile(dir.path() / "data" / name, "x");
    EXPECT_THROW(packDirectory(dir.path()), std::runtime_error) << name;
  }
}

TEST(AssetTable, DamagedEntriesAreNotServed) {
  const std::string content = "some content that compresses " + std::string(300, 'z');
  const std::string compressed = brotliCompress(content);
  // Cutting the stream in half leaves a valid start without its end, so decoding has to notice
  // that the data stops early.
  const std::string truncated = compressed.substr(0, compressed.size() / 2);
  // The announced size is wrong by one byte in each direction, so the table must compare it
  // exactly. The entries are listed in path order, and the intact one sits between damaged ones to
  // show that they do not affect it.
  const AssetEntry entries[] = {
      {"/announced-larger", compressed, content.size() + 1, "text/plain"},
      {"/announced-smaller", compressed, content.size() - 1, "text/plain"},
      {"/good", compressed, content.size(), "text/plain"},
      {"/truncated", truncated, content.size(), "text/plain"},
  };
  const AssetTable table(entries);
  EXPECT_EQ(table.read("/good")->bytes, content);
  for (const char* path : {"/announced-larger", "/announced-smaller", "/truncated"})
    EXPECT_FALSE(table.read(path).has_value()) << path;
}

// The table compiled into the host: generated by the packer from the real dist folder and decoded here
// exactly as the scheme handler decodes it.
TEST(EmbeddedAssets, SortedAndEveryEntryDecodes) {
  const auto entries = embeddedAssets();
  ASSERT_FALSE(entries.empty());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].path.substr(0, 1), "/") << entries[i].path;
    if (i > 0) {
      // Strictly less, so two entries with the same path fail as well as two in the wrong order.
      EXPECT_LT(entries[i - 1].path, entries[i].path);
    }
    EXPECT_TRUE(brotliDecompress(entries[i].compressed, entries[i].size).has_value()) << entries[i].path;
  }
  const AssetTable table(entries);
  const auto index = table.read("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
  EXPECT_NE(index->bytes.find("bootTerminal"), std::string::npos);
  // Looking the paths up is enough here, since the loop above has already decoded each entry.
  for (const char* path :
       {"/LICENSE", "/manifest.webmanifest", "/vendor/three.min.js", "/vendor/land-110m.json"})
    EXPECT_NE(table.find(path), nullptr) << path;
}

// The page shows and reports the version the build gave it, the one the updater compares, not a copy.
TEST(EmbeddedAssets, ThePageCarriesTheProjectVersion) {
  const auto index = AssetTable(embeddedAssets()).read("/index.html");
  ASSERT_TRUE(index.has_value());
  // Refers to the bytes held in index, which must therefore outlive it.
  const std::string& page = index->bytes;
  const std::string version = ORVALIS_TEST_PROJECT_VERSION;
  EXPECT_NE(page.find("appVersion: \"" + version + '"'), std::string::npos) << "the scripts' build settings";
  std::size_t headings = 0;
  // Each search resumes one character after the start of the last hit, so the same heading is not
  // counted twice and the loop ends when no further one is found.
  for (auto at = page.find("<h3>Orvalis " + version + " — "); at != std::string::npos;
       at = page.find("<h3>Orvalis " + version + " — ", at + 1))
    ++headings;
  EXPECT_EQ(headings, 8u) << "the terms of use in each language";
  // A marker left in the text would mean a place the version did not reach, which the checks above
  // could miss.
  EXPECT_EQ(page.find("@VERSION"), std::string::npos);
}

}  // namespace
}  // namespace orvalis
