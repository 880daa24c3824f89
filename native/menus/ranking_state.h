#pragma once
// The ranking screen's record: whether it shows and the console game's words
// of the ranking it shows.
//
// Stand-in: the ranking screen comes with the menus subsystem; until then it
// never shows and its words stay 0.
#include <cstdint>

namespace orvek {

struct RankingState {
  std::uint8_t active = 0;  // the ranking screen is shown
  std::uint32_t typ_md0 = 0;
  std::uint32_t mode_01 = 0;
  std::int32_t ranking = 0;
  std::int32_t allscore = 0;
};

}  // namespace orvek
