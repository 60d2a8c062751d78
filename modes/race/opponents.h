#pragma once
// The opponent database: six names per country, one table read by the
// matchmaking (which draws and stores an opponent) and by the race manager
// (which shows it). An opponent is its country value and an index into that
// country's row. The readers below turn a stored value outside the table into
// 0 with an error line, so a damaged store never indexes out of range.
#include <array>
#include <string_view>

#include "modes/race/country_name.h"
#include "progress/key.h"

namespace rh::KVX {

inline constexpr int kOpponentsPerCountry = 6;

using OpponentRow = std::array<const char*, kOpponentsPerCountry>;
extern const std::array<OpponentRow, kCountryCount> kOpponentDatabase;

// The name of opponent `index` of `country`; both must be in range.
std::string_view opponentName(int country, int index);

// `key`'s stored value when it lies in [0, count); otherwise 0 and an error
// line "<key>: stored value <v> is outside 0..<count-1>, read as 0".
int storedIndex(const IntKey& key, int count);

// The stored profile and opponent indices, each through storedIndex.
int storedPlayerCountry();
int storedOpponentCountry();
int storedOpponentIndex();

}  // namespace rh::KVX
