#pragma once

// The version is the project VERSION in CMakeLists.txt; it reaches the code with the updater settings.
namespace orvalis::identity {

inline constexpr char kProductName[] = "Orvalis";
inline constexpr char kBundleId[] = "com.velmar.orvalis";
inline constexpr char kProfileName[] = "orvalis";

}  // namespace orvalis::identity
