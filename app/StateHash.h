#pragma once
#include <cstdint>
#include <string>

namespace fc {

// A fingerprint of where a run ended: the frames it ran, the game time, the
// saved keys and the active scene's tree (names, active flags, positions to
// the bit, texts). Two runs that played the same way print the same hash.
std::uint64_t FinalStateHash();
std::string FinalStateHashText();  // 16 hex digits

}  // namespace fc
