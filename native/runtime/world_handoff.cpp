#include "runtime/world_handoff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "assets/saturate.h"
#include "events/event_flags.h"
#include "runtime/host.h"

namespace orvek {

namespace {

constexpr std::uint32_t kBank4 = 4;
// Bank 12: the game ends when the player dies.
constexpr std::uint32_t kHandoffGameEndsOnDeath = 0x4000;
// Offsets of the player work's two words the host owns in its control state.
constexpr std::uint32_t kWorkFieldAuxA = 72, kWorkFieldAuxB = 80;

}  // namespace

void drain_world_requests(Host& host) {
  if (!host.world) return;
  World& world = *host.world;
  PlayerHandoff& w = world.handoff;
  if (w.word_exchange) {
    w.word_exchange = 0;
    host.player_control.words.translation_word = w.exchange_word;
  }
  const std::vector<std::pair<std::int32_t, std::int32_t>> vibrations = std::exchange(world.vibration_request_list, {});
  for (const auto& [channel, pattern] : vibrations) StartVibrationEx(host.vibration, channel, pattern);
  if (w.vibration_gate_pending) host.vibration.gate = w.vibration_gate;
  w.vibration_gate_pending = 0;

  const std::vector<std::pair<std::uint32_t, float>> fields = std::exchange(world.pexp_float_list, {});
  for (const auto& [offset, value] : fields) {
    if (offset == kWorkFieldAuxA) host.control_state.variant = saturate_cast<std::int32_t>(value);
    else if (offset == kWorkFieldAuxB) host.control_state.counter = saturate_cast<std::int32_t>(value);
    else world.report("PEXP0_F(" + std::to_string(offset) + ") ohne nativen Besitzer");
  }
  // The host request list (kind, value) is taken every tick; no host step
  // acts on its kinds yet, so the requests end here.
  world.host_requests.clear();
  if (world.settle_frames > 0) --world.settle_frames;
  // The host value request is taken once; no host step answers it yet.
  world.host_value_request.reset();

  if (w.status_request[0]) host.item_work.curable_status = 1;
  if (w.status_request[1]) host.item_work.lasting_status = 1;
  w.status_request[0] = w.status_request[1] = 0;

  // Damage through the world never makes hp negative and, unless it may be
  // lethal, leaves at least one hit point.
  if (const std::int32_t damage = std::exchange(w.pending_damage, 0); damage != 0) {
    const std::int32_t floor = w.lethal_damage ? 0 : 1;
    const std::int64_t left = std::int64_t{host.item_work.hp} - damage;
    // A negative damage heals; the sum stays within the hp word.
    host.item_work.hp = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, floor, INT32_MAX));
  }

  EventVm* vm = host.event_vm.get();
  // The world's request stays up until mirror_player_hp sees the player alive.
  const bool world_ends = w.game_end_request && vm && (vm->flags.word0(kTsFlg) & kHandoffGameEndsOnDeath);
  if (world_ends || (vm && vm->game_end)) {
    vm->game_end = 0;
    vm->flags.word0(kTsFlg) &= ~kHandoffGameEndsOnDeath;
    host.game_over_request = true;
  }
  if (vm) {
    vm->flags.word0(kBank4) |= std::exchange(w.flag_bank_request, 0u);
    vm->sync_game_record_bits();
  }
}

void mirror_player_state(Host& host) {
  if (!host.world) return;
  PlayerHandoff& w = host.world->handoff;
  w.weapon_status = host.combat ? host.combat->weapon_status() : 0;
  w.translation_word = host.player_control.words.translation_word;
  w.attack_mode = host.combat && host.combat->is_attack_mode() ? 1 : 0;
  w.env_params[0] = host.player_control.words.env_param_a;
  w.env_params[1] = host.player_control.words.env_param_b;
  w.env_params_valid = 1;
}

void mirror_player_hp(Host& host, std::int32_t hp) {
  if (!host.world) return;
  World& world = *host.world;
  if (world.handoff.lethal_damage && hp < 1) return;
  if (hp > 0) world.handoff.game_end_request = world.handoff.lethal_damage = 0;
  world.player_life.hp_copy = hp;
}

void mirror_player_hp(Host& host) { mirror_player_hp(host, host.item_work.hp); }

}  // namespace orvek
