/*
 * Prints the tables of enemy family 09 as one JSON object on standard output, so that they can be
 * compared outside the program. The single command fills a fresh data record, then writes each
 * table either with a fixed length or row by row up to a terminator. The helpers write the
 * separators, so the order of calls is also the order of the keys.
 */
#include "en09_probe.h"

#include <iostream>

#include "enemies/en09.h"
#include "enemies/module_bindings.h"

namespace {

// The unary plus promotes each value, so bytes print as numbers and not as characters.
template <typename T>
void en09_list(const T* values, std::size_t n) {
  std::cout << '[';
  for (std::size_t i = 0; i < n; ++i) std::cout << (i ? ", " : "") << +values[i];
  std::cout << ']';
}

// Rows of `width` ints up to and with the terminating row (first value -1).
void en09_rows(const char* name, const void* table, std::size_t width) {
  // The table carries no row count: it must consist of 32-bit ints and hold a row starting with
  // -1, or the loop would read on. That last row is printed too.
  const auto* v = static_cast<const std::int32_t*>(table);
  std::cout << ",\n\"" << name << "\": [";
  for (std::size_t r = 0;; ++r) {
    std::cout << (r ? ", " : "");
    en09_list(v + r * width, width);
    if (v[r * width] == -1) break;
  }
  std::cout << ']';
}

void en09_tables() {
  ORVEK_EN09_DATA data{};
  orvek_en09_fill_data(&data);
  // Nine significant digits are enough to restore any 32-bit float exactly.
  std::cout.precision(9);
  std::cout << "{\"hit_points\": ";
  en09_list(static_cast<const std::int32_t*>(data.table[0]), 32);
  en09_rows("root_events", data.table[1], 10);
  en09_rows("sound_events", data.table[2], 11);
  en09_rows("vibration_events", data.table[3], 11);
  en09_rows("death_reactions", data.table[4], 23);
  std::cout << ",\n\"weapon_reactions\": ";
  en09_list(static_cast<const std::int32_t*>(data.table[5]), 22 * 5);
  std::cout << ",\n\"slide23\": ";
  en09_list(static_cast<const float*>(data.table[12]), 35);
  std::cout << ",\n\"pulse\": ";
  en09_list(static_cast<const float*>(data.table[13]), 40);
  std::cout << ",\n\"node_chains\": ";
  en09_list(static_cast<const std::uint8_t*>(data.table[14]), 64);
  std::cout << ",\n\"grab_motions\": ";
  en09_list(static_cast<const std::int32_t*>(data.table[15]), 4);
  std::cout << ",\n\"jump_up\": ";
  // Each frame takes two floats, hence twice the frame count.
  en09_list(static_cast<const float*>(data.table[16]), 2 * en09::kJumpUpFrames);
  std::cout << ",\n\"jump_down\": ";
  en09_list(static_cast<const float*>(data.table[17]), 2 * en09::kJumpDownFrames);
  std::cout << ",\n\"attack_state\": ";
  en09_list(en09::kAttackState, 4);
  std::cout << ",\n\"jump_ang\": ";
  en09_list(en09::kJumpAngle, 4);
  std::cout << ",\n\"grab_link\": ";
  en09_list(&en09::kGrabLink[0][0][0][0], 24);
  // Covers every slot of the record, including those not printed above.
  std::cout << ",\n\"filled\": " << (std::all_of(std::begin(data.table), std::end(data.table),
                                                  [](const void* t) { return t != nullptr; })
                                         ? "true"
                                         : "false");
  std::cout << "}\n";
}

}  // namespace

bool en09_probe_run(const std::string& op, std::istream&) {
  // An unknown command returns before anything is printed, which leaves the output free for
  // another handler.
  if (op != "tables09") return false;
  en09_tables();
  return true;
}
