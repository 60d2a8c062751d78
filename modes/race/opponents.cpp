/*
 * Holds the opponent names and turns stored profile numbers into indices that fit the tables.
 * Country values pick the row, so the rows must stay in CountryName order.
 */
#include "modes/race/opponents.h"

#include <string>

#include "progress/keys.h"

namespace rh::KVX {

// "Liam", "Noah" and "Benjamin" stand in two rows each: two opponents may share a name.
const std::array<OpponentRow, kCountryCount> kOpponentDatabase = {{
    {"Liam", "Noah", "Emma", "Sophia", "Amelia", "Benjamin"},                 // USA
    {"Oliver", "Thomas", "Isla", "Isabella", "Oscar", "Lily"},                // England
    {"Moeen", "Ghulam", "Shamsher", "Jamiruddin", "Abdul", "Tareqe"},         // Bangladesh
    {"Aarav", "Vihaan", "Aditya", "Arjun", "Aryan", "Reyansh"},               // India
    {"Haseeb", "Arqam", "Talha", "Fahad", "Ibrahim", "Salman"},               // Pakistan
    {"Liam", "Jackson", "Logan", "Lucas", "Noah", "Ethan"},                   // Canada
    {"Juhani", "Johannes", "Olavi", "Mikael", "Onni", "Benjamin"},            // Finland
    {"Mohammed", "Omar", "Abdullah", "Sara", "Maryam", "Noor"},               // UAE
    {"Dlamini", "Nkosi", "Ndlovu", "Mokoena", "Ngcobo", "Mkhize"},            // RSA
    {"Sato", "Takahashi", "Tanaka", "Watanabe", "Yamamoto", "Nakamura"},      // Japan
}};

// Neither index is checked here, so stored values must pass through storedIndex first.
std::string_view opponentName(int country, int index) { return kOpponentDatabase[country][index]; }

// With count 6, a stored 5 is returned as it is, while 6 or -1 logs an error and gives 0. The key
// itself is not rewritten, so a bad value is reported again at the next read.
int storedIndex(const IntKey& key, int count) {
  const int v = key.get();
  if (v >= 0 && v < count) return v;
  engine().log().error(std::string(key.name) + ": stored value " + std::to_string(v) + " is outside 0.." +
                       std::to_string(count - 1) + ", read as 0");
  return 0;
}

// Each reader passes the size of the table its value will index: 0..9 for countries, 0..5 for
// names.
int storedPlayerCountry() { return storedIndex(Keys::KVX_Player_Country, kCountryCount); }
int storedOpponentCountry() { return storedIndex(Keys::KVX_Opponent_Country, kCountryCount); }
int storedOpponentIndex() { return storedIndex(Keys::KVX_Opponent_Index, kOpponentsPerCountry); }

}  // namespace rh::KVX
