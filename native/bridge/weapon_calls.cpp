// The world's calls into the weapon routines that run on a temporary weapon
// work: each builds its function table, table block and system view on the
// stack, makes the one call and lets them go.
#include <algorithm>
#include <cstring>

#include "bridge/weapon_callbacks.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/weapon_routines.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {

namespace {

// The first shot word in the world's order that the routine holds first.
constexpr std::size_t kShotWordsFirst = 9;
constexpr std::size_t kShotWords = 17;

// The bullet hit check's block: every table the weapon code has. The near,
// middle and far enemy damage tables, the timing table and the second weapon
// table come with the weapon code and are null until then.
WeaponHostData full_host_data() {
  WeaponHostData data;
  data.weapon_table = WpnTab;
  data.parameter_block = weapon_parameter_block();
  data.name = u"dhmre";
  return data;
}

}  // namespace

WeaponShotWords to_weapon_order(const ORVEK_GA_WORK& shot) {
  std::uint32_t world_order[kShotWords];
  std::memcpy(world_order, &shot, sizeof world_order);
  WeaponShotWords words{};
  std::copy(world_order + kShotWordsFirst, world_order + kShotWords, words.begin());
  std::copy(world_order, world_order + kShotWordsFirst, words.begin() + (kShotWords - kShotWordsFirst));
  return words;
}

void from_weapon_order(const WeaponShotWords& words, ORVEK_GA_WORK& shot) {
  std::uint32_t world_order[kShotWords];
  std::copy(words.begin(), words.begin() + (kShotWords - kShotWordsFirst), world_order + kShotWordsFirst);
  std::copy(words.begin() + (kShotWords - kShotWordsFirst), words.end(), world_order);
  std::memcpy(&shot, world_order, sizeof world_order);
}

std::int32_t World::check_gun_atari(ORVEK_GA_WORK& shot) {
  const WeaponHostData data = full_host_data();
  const WeaponHostTable table = world_context_table(*this);
  WeaponSystemView view;
  if (event_vm) {
    view.event_value = event_vm->values[2];
    view.gm_flg = &event_vm->flags.word0(kGmFlg);
    view.st_flg = &event_vm->flags.word0(kStFlg);
  }
  WeaponShotWords words = to_weapon_order(shot);
  const std::int32_t result = call_weapon_action(&data, &table, &view, words.data());
  from_weapon_order(words, shot);
  return result;
}

bool World::search_near_enemy(const NJS_VECTOR& point, std::int32_t n, std::int32_t& a, float& b,
                              std::int32_t& c) {
  const WeaponHostTable table = world_context_table(*this);
  WeaponSystemView view;
  std::int32_t a_copy = a, c_copy = c;
  float b_copy = b;
  const std::int32_t found =
      weapon_temp_work_call(&table, &view, point.x, point.y, point.z, n, &a_copy, &b_copy, &c_copy);
  a = a_copy;
  b = b_copy;
  c = c_copy;
  return found != 0;
}

std::uint32_t World::event_shell_casing(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix,
                                        const NJS_VECTOR& point, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t extra) {
  WeaponHostData data;
  data.weapon_table = WpnTab;
  data.parameter_block = weapon_parameter_block();
  WeaponRequestContext context{this, static_cast<std::int32_t>(kind), index};
  const WeaponHostTable table = shell_casing_table(context);
  WeaponSystemView view;
  view.weapon_state = static_cast<std::uint32_t>(weapon_word);
  shell_casing_seed = gkSetYakkyou(&data, &table, &view, matrix.m, &point, a, b, c, extra, shell_casing_seed);
  weapon_word = static_cast<std::int32_t>(view.weapon_state);
  return shell_casing_seed;
}

ORVEK_ENEMY_WORK* World::model_work_of(const WeaponEffectRequest& request) {
  if (model_scratch.empty()) model_scratch.emplace_back();
  ORVEK_ENEMY_WORK& work = model_scratch.front();
  work = ORVEK_ENEMY_WORK{};
  work.flg = request.flg;
  work.id = request.id;
  work.type = request.type;
  work.px = request.position[0], work.py = request.position[1], work.pz = request.position[2];
  work.ax = request.ax;
  work.ay = request.ay;
  work.scl[0] = request.scale[0], work.scl[1] = request.scale[1], work.scl[2] = request.scale[2];
  return &work;
}

std::int32_t World::set_linked_weapon_effect(const WeaponEffectRequest&, std::uint32_t, std::uint32_t) {
  report("World::set_linked_weapon_effect: not built yet");
  return -1;
}

}  // namespace orvek
