// asset_packer <dist-folder> <output.cpp> [<cache-folder>]
//
// Compresses every file of the viewer's dist folder and writes the asset table source the host links.
// The output is only rewritten when its content changes, so an unchanged page does not relink the host.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "asset_packer/packer.hpp"

namespace {

bool sameContent(const std::filesystem::path& file, const std::string& content) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string existing{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return existing == content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: asset_packer <dist-folder> <output.cpp> [<cache-folder>]\n";
    return 2;
  }
  try {
    std::optional<std::filesystem::path> cache;
    if (argc == 4) cache = argv[3];
    const auto assets = orvalis::packDirectory(argv[1], cache);
    std::ostringstream source;
    orvalis::writeTableSource(assets, source);
    const std::filesystem::path output = argv[2];
    if (sameContent(output, source.str())) return 0;
    const auto temporary = std::filesystem::path(output).concat(".tmp");
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << source.str();
      if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, output);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "asset_packer: " << error.what() << '\n';
    return 1;
  }
}
