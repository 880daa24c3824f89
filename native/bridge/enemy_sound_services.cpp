// The entries that hand enemy sound requests, voice lines and system sounds
// to the world's sound interface. Slot 15 can trace each request to the
// error stream while ZOMBIE_SE_DBG is set; the shared routines' copy of it
// never traces.
#include <cstdio>
#include <cstdlib>

#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kSoundWorkNotShown = 0x1000000;  // stflg: the work is inactive
constexpr std::uint32_t kSystemSoundMarker = 0x80000000u;

void request_enemy_se(World& world, std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound,
                      std::int32_t extra) {
  if (!world.sound) return;
  const NJS_VECTOR copy = point ? *point : NJS_VECTOR{};
  // An enemy number outside the table is the game routine's fault: reported,
  // the routine goes on.
  try {
    RequestEnemySeBasic(*world.sound, enemy, copy, sound, 1, extra);
  } catch (const std::exception& e) {
    world.report(e.what());
  }
}

}  // namespace

void enemy_se_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound) {
  World* world = served_world();
  if (!world) return;
  if (std::getenv("ZOMBIE_SE_DBG")) {
    const ORVEK_ENEMY_WORK* work =
        enemy >= 0 && enemy < 128 ? world->enemy_table.ene[static_cast<std::size_t>(enemy)] : nullptr;
    const std::uint32_t stflg = work ? work->stflg : 0;
    std::fprintf(stderr, "ZOMBIE_SE enemy_se enemy=%u se=%d inactive=%d stflg=%u\n", static_cast<unsigned>(enemy),
                 sound, (stflg & kSoundWorkNotShown) ? 1 : 0, static_cast<unsigned>(stflg));
  }
  request_enemy_se(*world, enemy, point, sound, 0);
}

void enemy_se_untraced_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound) {
  if (World* world = served_world()) request_enemy_se(*world, enemy, point, sound, 0);
}

void enemy_se_ex_entry(std::int32_t enemy, const NJS_VECTOR* point, std::int32_t sound, std::int32_t extra) {
  if (World* world = served_world()) request_enemy_se(*world, enemy, point, sound, extra);
}

std::int32_t enemy_se_playing_entry(std::int32_t sound, std::int32_t owner) {
  World* world = served_world();
  return world && world->sound && sound_se_active(*world->sound, owner, sound) ? 1 : 0;
}

void voice_entry(std::int32_t voice) {
  World* world = served_world();
  if (!world || !world->sound) return;
  if (world->enemy_targets_partner)
    sound_play_companion_voice(*world->sound, voice);
  else
    world->sound->sound_play_player_voice(voice);
}

void system_se_entry(std::uint32_t code) {
  World* world = served_world();
  if (!world) return;
  if (!(code & kSystemSoundMarker)) return world->report("CallSystemSeBasic ohne Bit 31");
  if (world->sound) world->sound->sound_play_system_midi(code);
}

}  // namespace orvek
