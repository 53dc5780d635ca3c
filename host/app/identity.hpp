#pragma once

namespace orvalis::identity {

inline constexpr char kProductName[] = "Orvalis";
inline constexpr char kVersion[] = "1.0.0";
inline constexpr char kBundleId[] = "com.velmar.orvalis";
inline constexpr char kProfileName[] = "orvalis";

}  // namespace orvalis::identity
