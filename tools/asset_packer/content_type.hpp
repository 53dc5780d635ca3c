#pragma once

#include <string_view>

namespace orvalis {

// The content type a served file gets, decided by its name; text types carry their charset so the page
// never depends on sniffing.
std::string_view contentTypeFor(std::string_view path);

}  // namespace orvalis
