// Effect 21, the letterbox switch: while the room's events give it a command
// it sets cb_flg 0x40 and marks its special draw; the screen passes draw the
// bars (gkDraw021). Without one it clears the flag and hides the work.
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace orvek {

namespace {

constexpr std::uint32_t kLetterboxFlag = 0x40;         // cb_flg
constexpr std::uint32_t kLetterboxHidden = 0x1000000;  // flg

}  // namespace

void gkEff021(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (op.mode1 != 0) {
    set_event_cb_flags(kLetterboxFlag, 0);
    op.special_draw = 1;
    return;
  }
  set_event_cb_flags(0, kLetterboxFlag);
  op.flg |= kLetterboxHidden;
}

}  // namespace orvek
