// The last step of the position pass while the player is held, thrown or
// carried (control modes 4 to 6): it keeps the player on its body's position.
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kSpPlayer = 0x1;
constexpr std::uint32_t kFrozen = 0x1000000;        // stflg: the player is held in place
constexpr std::int32_t kPendingRelease = 0x4;       // the player's flag word (word 30)
constexpr std::int32_t kReleaseFlags = 0x1E0;
constexpr std::uint32_t kSpecialModeFlgKeep = 0xC96FFFFFu;
constexpr std::uint32_t kBodyHitsWalls = 0x10;      // flg: the step still runs
constexpr std::uint32_t kPlayerMayMove = 0x1;       // sp_flg

}  // namespace

void World::player_special_mode_step() {
  const std::uint8_t mode0 = player_control[0];
  if (mode0 < 4 || mode0 > 6 || !(sp_flags & kSpPlayer) || !player_pose) return;
  std::uint32_t& stflg = event_vm ? event_vm->flags.word0(kPlayerStFlg) : flag_substitutes.bank14;
  if (stflg & kFrozen) return;

  std::int32_t& word30 = player_exchange.word30;
  if (word30 & kPendingRelease) word30 = (word30 & ~kPendingRelease) | kReleaseFlags;

  if (event_vm) {
    EventFlags& f = event_vm->flags;
    std::uint32_t& st_flg = f.word0(kStFlg);
    std::uint32_t& gm_flg = f.word0(kGmFlg);
    const std::uint32_t st_before = st_flg;
    st_flg |= 0x4;
    if (gm_flg & 0x40) {
      gm_flg &= ~0x40u;
      if (!(gm_flg & 0x1000000)) gm_flg &= ~0x80u;
      gm_flg |= 0x800;
      if (st_before & 0x800000) {
        st_flg &= ~0x800000u;
        gm_flg &= ~0x80000u;
        f.word0(kTsFlg) |= 0x1;
      }
    }
  }

  player_state.position = {player_pose->x, player_pose->y, player_pose->z};
  player_state.step_word = 0;

  std::uint32_t& flg =
      event_vm ? event_vm->flags.word0(kPlayerFlg) : reinterpret_cast<std::uint32_t&>(flag_substitutes.bank13);
  flg &= kSpecialModeFlgKeep;
  if (event_vm) event_vm->bank13_copy = flg;

  if (flg & kBodyHitsWalls) {
    player_state.step_word = 0;
    if ((sp_flags & kSpPlayer) && (!event_vm || (event_vm->flags.word0(kSpFlg) & kPlayerMayMove))) {
      NJS_VECTOR position{player_pose->x, player_pose->y, player_pose->z};
      apply_player_step(position, static_cast<std::int32_t>(player_pose->word));
      player_pose->x = position.x;
      player_pose->y = position.y;
      player_pose->z = position.z;
      player_state.step_done = 1;
    }
  }
}

}  // namespace orvek
