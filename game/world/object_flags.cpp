/*
 * Converts flag bit sets to and from the letter strings of the level text.
 */
#include "game/world/object_flags.h"

uint32_t ParseFlags(std::string_view letters) {
  uint32_t bits = 0;
  for (char c : letters) bits |= 1u << ((static_cast<uint8_t>(c) - uint32_t{'a'}) & 31u);
  return bits;
}

std::string FormatFlags(uint32_t bits) {
  std::string letters;
  // Stops once no set bit remains above n.
  for (uint32_t n = 0; n < 32 && (bits >> n) != 0; ++n) {
    if (bits & (1u << n)) letters.push_back(static_cast<char>('a' + n));
  }
  return letters;
}
