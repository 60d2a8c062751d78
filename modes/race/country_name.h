#pragma once
// The countries of the race profiles, stored as their integer value (the
// player's and the drawn opponent's "KVX_" country keys). The flag lists of
// the menu and the race scene are in this order.
#include <array>

namespace rh::KVX {

enum class CountryName : int { USA, England, Bangladesh, India, Pakistan, Canada, Finland, UAE, RSA, Japan };

inline constexpr int kCountryCount = 10;

// The option text of each country, by value: the enumerator's own name.
inline constexpr std::array<const char*, kCountryCount> kCountryNames = {
    "USA", "England", "Bangladesh", "India", "Pakistan", "Canada", "Finland", "UAE", "RSA", "Japan"};

inline constexpr const char* countryText(CountryName c) { return kCountryNames[static_cast<int>(c)]; }

}  // namespace rh::KVX
