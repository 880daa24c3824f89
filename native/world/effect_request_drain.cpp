// Applying the effect outbox to the world: World::flush_effect_requests.
#include <optional>
#include <string>

#include "events/event_vm.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

namespace {

// The room effect channel the effect code's sound effects play on.
constexpr std::int32_t kEffectSoundChannel = 6;

bool inside(std::int32_t slot, const std::vector<EffectSlot>& eff) {
  return slot >= 0 && static_cast<std::size_t>(slot) < eff.size();
}

// Set first, then clear: a bit in both masks ends clear.
void apply_event_masks(World& world, std::uint32_t bank, std::uint32_t set, std::uint32_t clear,
                       const char* unowned) {
  if ((set | clear) == 0) return;
  if (!world.event_vm) {
    world.report(unowned);
    return;
  }
  std::uint32_t& word = world.event_vm->flags.word0(bank);
  word |= set;
  word &= ~clear;
}

}  // namespace

std::int32_t World::flush_effect_requests() {
  // The pass drains after every index, mostly with nothing queued.
  if (effect_outbox().empty()) return 0;
  // The outbox trades places with the spare, whose emptied containers keep
  // their storage, so a tick of effect requests allocates nothing anew. A
  // flush inside a flush takes the outbox into a box of its own.
  EffectOutbox nested;
  EffectOutbox& box = effect_flush_depth == 0 ? effect_outbox_spare : nested;
  std::swap(box, effect_outbox());
  ++effect_flush_depth;
  struct Emptied {
    EffectOutbox& box;
    std::uint32_t& depth;
    ~Emptied() {
      --depth;
      box.requests.clear();
      box.system_flags = box.cb_set = box.cb_clear = box.st_set = box.st_clear = 0;
      box.missing_routines.clear();
      box.clear_diagnostics();
      box.sounds.clear();
      box.weapon_sounds.clear();
      box.flash = EffectFlash{};
      box.flash_set = 0;
      box.blasts.clear();
      box.kill_player = 0;
      box.background_sounds.clear();
      box.signal = 0;
    }
  } emptied{box, effect_flush_depth};

  std::int32_t failures = 0;
  {
    // Placing requests frees no slot: each allocation may start where the
    // last one ended. The floor goes away with the loop, however it ends.
    struct BusyFloor {
      std::optional<std::uint32_t>& floor;
      explicit BusyFloor(std::optional<std::uint32_t>& f) : floor(f) { floor = 0; }
      ~BusyFloor() { floor.reset(); }
    } busy_floor(effect_busy_floor);
    for (const EF& r : box.requests) {
      const bool owned = r.link_slot >= 0;
      const std::int32_t slot = owned ? set_effect(r, static_cast<std::uint32_t>(r.link_slot) + 1u,
                                                   static_cast<std::uint32_t>(r.link_node))
                                      : set_effect(r, 0, 0);
      if (slot < 0) {
        ++failures;
      } else {
        EffectSlot& placed = eff[static_cast<std::size_t>(slot)];
        if (owned && r.link_clear) placed.sprite.flg &= ~kEffectLinked;
        if (inside(r.link_from, eff)) placed.slot_word = eff[static_cast<std::size_t>(r.link_from)].slot_word;
      }
      // Placed or not: the parent learns the outcome (-1 for a failure).
      if (inside(r.jno_parent, eff) && r.jno_index >= 0 && r.jno_index < 32)
        eff[static_cast<std::size_t>(r.jno_parent)].sprite.jno[r.jno_index] = static_cast<std::int16_t>(slot);
    }
  }

  effect_flags |= box.system_flags;
  apply_event_masks(*this, kCbFlg, box.cb_set, box.cb_clear, "sys->cb_flg ohne Eventbesitzer");
  apply_event_masks(*this, kStFlg, box.st_set, box.st_clear, "sys->st_flg ohne Eventbesitzer");

  for (const std::uint32_t n : box.missing_routines) report("gkEff" + std::to_string(n));
  for (const std::string& text : box.diagnostics) report(text);

  if (sound) {
    for (const std::uint32_t id : box.sounds)
      sound_play_se(*sound, static_cast<std::int32_t>((id >> 8) & 0xF), static_cast<std::int32_t>(id & 0xFF),
                    kEffectSoundChannel);
  }
  for (const EffectWeaponSound& request : box.weapon_sounds) {
    std::uint32_t first = 0, second = 0;
    if (!wpn_tab_attachment(current_weapon, first, second)) continue;
    if (sound) sound_play_arms_slot10_se(*sound, first, {request.x, request.y, request.z}, request.code);
  }

  if (box.flash_set) {
    if (flash_lights.empty()) flash_lights.emplace_back();
    flash_lights[0] = box.flash;
  }

  for (const EffectBlast& blast : box.blasts) check_bomb_hit(blast);

  if (box.kill_player && !player_life.dead) {
    std::int32_t& hp = player_life.hit_points();
    player_life.damage_total += std::int64_t{hp} + 1;
    hp = -1;
    player_life.dead = 1;
  }

  // The effect-127 signal is answered once per room.
  if (box.signal && !effect_signal_latched) {
    ++effect_signals;
    effect_signal_latched = 1;
  }

  if (sound) {
    for (const EffectBackgroundSound& request : box.background_sounds)
      sound_background_play(*sound, static_cast<std::int32_t>(request.slot), static_cast<std::int32_t>(request.value),
                            0);
  }
  return failures;
}

}  // namespace orvek
