// Answers back-colour queries for the Python check: each input line holds
// stage, room, value 21, number, event (0 or 1) and the two event flag words;
// each output line the colour in hex, or "throw" and the error's text.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "bridge/back_color_rule.h"

int main() {
  constexpr std::uint32_t kDefault = 0x80ABCDEF, kKey = 0x00777777;
  std::int32_t stage, room, value21, number, event;
  std::uint32_t w9, w12;
  while (std::cin >> stage >> room >> value21 >> number >> event >> w9 >> w12) {
    try {
      std::printf("%06x\n", orvek::gkChangeBackColorEvt(stage, room, value21, number, event != 0, kDefault, kKey,
                                                        w9, w12));
    } catch (const std::runtime_error& e) {
      std::printf("throw %s\n", e.what());
    }
  }
  return 0;
}
