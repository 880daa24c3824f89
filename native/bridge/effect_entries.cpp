// Starting effect works for carried-over code and for the world.
#include "bridge/effect_entries.h"
#include "bridge/world_host_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/saturate.h"
#include "bridge/bind_scope.h"
#include "bridge/current_world.h"
#include "bridge/module_tables.h"
#include "enemies/module_bindings.h"
#include "effects/effect_particles.h"
#include "effects/effect_water_splash.h"
#include "enemies/effect_entry_routines.h"
#include "enemies/enemy_work.h"
#include "world/wall_set.h"
#include "world/world.h"

namespace orvek {
namespace {

// The same bit pattern as -1: set_effect_table_entry casts the result back to a signed slot, so
// its callers see a negative number for a refused link.
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
// Link modes of World::set_effect: the owner's entity kind + 1, or 6 for an
// enemy-table slot.
constexpr std::uint32_t kLinkNone = 0, kLinkPlayer = 1, kLinkCharacter = 2, kLinkEnemySlot = 6;
constexpr std::int32_t kWaterSplash = 11;
constexpr std::int32_t kAxeAfterimage = 364;
constexpr std::int32_t kLinkedEffect = 1;
constexpr std::uint32_t kAfterimageFlag = 0x20;  // flg2
constexpr std::int32_t kAfterimageLinkKind = 5;
// Multiplied by radians this gives 16-bit style angles: a quarter turn, 1.5708, becomes about
// 16384, which is 0x4000.
constexpr float kAngleUnits = 10430.381f;         // 65536 / 2 pi
constexpr std::uint32_t kLinkedEffectFlags = 0x240001u;
constexpr std::uint8_t kProgramEnd = 0xFF;
constexpr std::size_t kProgramBytes = 15;  // the linked effect's program in its first gauge bytes

// The request of the thirteen EF words.
EF request_of(std::uint32_t flg, std::int32_t id, std::int32_t type, std::int32_t word3, std::int32_t word4,
              const NJS_VECTOR& position, const NJS_VECTOR& scale, std::int32_t ax, std::int32_t ay) {
  // init_ef must run first: fields not assigned below keep the values it gives them, and callers
  // then overwrite single ones such as lkono or lo_set.
  EF r;
  init_ef(r);
  r.flg = flg;
  r.id = id;
  r.type = type;
  r.flr_no = word3;
  r.mdlver = word4;
  r.px = position.x, r.py = position.y, r.pz = position.z;
  r.sx = scale.x, r.sy = scale.y, r.sz = scale.z;
  r.ax = ax;
  r.ay = ay;
  return r;
}

// NaN (asin of a sheared matrix) becomes 0, huge values the nearest limit.
std::int32_t to_angle(double radians) { return saturate_cast<std::int32_t>(radians * double(kAngleUnits)); }

}  // namespace

// The link tests run in a fixed order: the player flag wins, then a null work means no link, then
// room figures, and last the enemy table. The cast of set_effect's signed result keeps a negative
// slot recognisable as a value with the top bit set.
std::uint32_t gkSetEffectTb(World& world, std::uint32_t flg, std::int32_t id, std::int32_t type, std::int32_t word3,
                            const NJS_VECTOR& position, const NJS_VECTOR& scale, std::int32_t ax, std::int32_t ay,
                            const NJS_VECTOR* extra_position, void* link_work, bool player_link,
                            std::int32_t extra_word) {
  EF r = request_of(flg, id, type, word3, 0, position, scale, ax, ay);
  r.lkono = extra_word;
  // lo_set marks lox, loy and loz as given; without an extra position all four stay as init_ef
  // left them.
  if (extra_position) {
    r.lo_set = 1;
    r.lox = extra_position->x, r.loy = extra_position->y, r.loz = extra_position->z;
  }
  // An acting_player of 1 links to player 1, every other value to player 0. lkwkp is not set on
  // this path, even when a link work was passed.
  if (player_link) return static_cast<std::uint32_t>(world.set_effect(r, kLinkPlayer, world.acting_player == 1 ? 1 : 0));
  if (!link_work) return static_cast<std::uint32_t>(world.set_effect(r, kLinkNone, 0));
  std::uint32_t index = 0;
  if (world.actor_id_of_work(link_work, index)) {
    r.lkwkp = link_work;
    return static_cast<std::uint32_t>(world.set_effect(r, kLinkCharacter, index));
  }
  // Enemy slots are accepted up to 127. A work found at index 128 or higher falls through to the
  // report and gets no effect, just like a work that is in neither place.
  if (world.enemy_index_of_work(static_cast<const ORVEK_ENEMY_WORK*>(link_work), index) && index < 128) {
    r.lkwkp = link_work;
    return static_cast<std::uint32_t>(world.set_effect(r, kLinkEnemySlot, index));
  }
  world.report("gkSetEffectTb: Linkwork ohne ene[]-Platz");
  return kNoSlot;
}

// Starts three water splashes around a point if the ground below it is under water. It returns 0
// when there is no wall set or no water, which cannot be told apart from slot 0.
std::int32_t World::set_ground_effect(float y, std::int32_t angle, const NJS_VECTOR& point, std::int32_t type,
                                      float sx, float sy, float sz) {
  // Both syncs come before the ground query, so the height is taken from the walls as they leave
  // them.
  sync_push_blocks();
  sync_push_block_walls();
  if (!wall_set) return 0;
  // The given y is only where the ground search starts. Water is tested at the ground height
  // found, and the splash is then placed at the surface height check_water writes to top.
  const float ground = wall_set->ground_position({point.x, y, point.z});
  float top = 0;
  if (!check_water({point.x, ground, point.z}, top)) return 0;
  EF r = request_of(1, kWaterSplash, type, 0, 0, {point.x, top, point.z}, {sx, sy, sz}, 0, 0);
  std::int32_t result = 0;
  // A quarter turn to either side and a half turn. With angle 0x1000 the splashes face 0x5000,
  // -0x3000 and 0x9000; the sums are not wrapped to 16 bits. lkono carries 0, 1 or 2 to tell them
  // apart.
  const std::int32_t turns[3] = {0x4000, -0x4000, 0x8000};
  for (std::int32_t i = 0; i < 3; ++i) {
    r.ay = angle + turns[i];
    r.lkono = i;
    // Only the last splash's slot is returned; the results of the first two are overwritten.
    result = set_effect(r, kLinkNone, 0);
  }
  return result;
}

// The two-sided splash at a position the caller already knows, with no ground or water test. Only
// the second slot is returned.
std::int32_t World::set_effect_011(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx,
                                   float sy, float sz) {
  EF r = request_of(1, kWaterSplash, type, 0, 0, position, {sx, sy, sz}, 0, 0);
  r.ay = angle + 0x4000;
  r.lkono = 0;
  set_effect(r, kLinkNone, 0);
  r.ay = angle - 0x4000;
  r.lkono = 1;
  return set_effect(r, kLinkNone, 0);
}

void World::set_effect_011_pair(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx, float sy,
                                float sz) {
  // The qualifier is needed: inside the member, the plain name would find the member itself and
  // hide the free function that takes the hook.
  orvek::set_effect_011_pair(position, angle, type, sx, sy, sz, set_effect_now_hook(*this));
}

// Works for a matrix applied to row vectors, turning about x first, then y, then z. The identity
// gives 0, 0, 0. With y at a quarter turn the four elements read for x and z approach zero, so
// those two angles are no longer well determined.
void matrix_angles(const BoneMatrix& matrix, std::int32_t& x, std::int32_t& y, std::int32_t& z) {
  const float* m = matrix.m;  // m[row * 4 + column]
  x = to_angle(std::atan2(double(m[6]), double(m[10])));
  y = to_angle(std::asin(-double(m[2])));
  z = to_angle(std::atan2(double(m[1]), double(m[0])));
}

void gkEne17_AfterimageAxEffect(World& world, void* enemy_work, const BoneMatrix& matrix, const NJS_VECTOR& point,
                                std::int32_t value) {
  const float* m = matrix.m;
  // Row-vector transform: the point multiplies the rows and m[12] to m[14] add the translation.
  const NJS_VECTOR p{point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12],
                     point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13],
                     point.x * m[2] + point.y * m[6] + point.z * m[10] + m[14]};
  const EF r = request_of(1, kAxeAfterimage, 0, 0, 1, p, {1.0f, 1.0f, 1.0f}, 0, 0);
  const std::int32_t s = world.set_effect(r, kLinkNone, 0);
  if (s < 0) {
    world.report("gkEne17_AfterimageAxEffect: eff[-1] original out-of-bounds (en17:1705)");
    return;
  }
  // The reference is taken only after set_effect, because eff is a growing container and an older
  // reference could dangle.
  EffectSlot& slot = world.eff[static_cast<std::size_t>(s)];
  slot.sprite.flg2 |= kAfterimageFlag;
  slot.sprite.link_index = 0;
  std::uint32_t character = 0;
  // Without a matching figure the afterimage still runs; only its link fields are left alone and a
  // report is made.
  if (enemy_work && world.actor_id_of_work(enemy_work, character)) {
    slot.lkno = character;
    slot.lkflg = kAfterimageLinkKind;
  } else {
    world.report("gkEne17_AfterimageAxEffect: mlwP = &epw->mdl[5] ohne Raumfigur");
  }
  matrix_angles(matrix, slot.sprite.ax, slot.sprite.ay, slot.sprite.az);
  slot.afterimage_on = 1;
  slot.afterimage_value = value;
}

// Claims a slot whose index the caller chose, replacing whatever was there. Growing eff
// invalidates references and pointers to other slots, so callers must fetch theirs again.
void World::alloc_particle_effect(std::uint32_t index, std::uint32_t flags, std::uint32_t id) {
  if (index >= kEffectSlots) throw std::runtime_error("particle allocation outside eff[512]");
  if (eff.size() <= index) eff.resize(index + 1);
  effect_walk.insert(index);
  EffectSlot& slot = eff[index];
  // The whole slot is reset before the new fields go in, and the entity record is reset below, so
  // nothing of an earlier effect carries over.
  slot = EffectSlot{};
  slot.sprite.flg = flags;
  slot.sprite.id = static_cast<std::int32_t>(id);
  slot.slot_bytes[kSlotHoldB] = 1;
  slot.slot_bytes[kSlotRanThisTick] = 0;
  entity(kEntityEffect, index) = WorldEntity{};
}

std::int32_t World::alloc_linked_effect(std::optional<std::span<const std::uint8_t>> program, void* link_work,
                                        std::int32_t word, const std::array<float, 3>& values) {
  const std::int32_t n = alloc_effect_slot(0);
  if (n < 0) return -1;
  EffectSlot& slot = eff[static_cast<std::size_t>(n)];
  EffectSprite& s = slot.sprite;
  s.sx = s.bsx = values[0];
  s.sy = s.bsy = values[1];
  s.sz = s.bsz = values[2];
  s.flg = kLinkedEffectFlags | (link_work ? kEffectLinked : 0u);
  s.lkwkp = link_work;
  s.id = kLinkedEffect;
  s.mode1 = program ? 0 : 1;  // no program to run
  s.link_index = -1;
  s.ct0 = s.ct1 = s.ct2 = s.ct3 = 0;
  s.ax = s.ay = s.az = 0;
  s.lkono = word;
  // Zeroing first leaves a defined tail behind a short program: 3, 7, 0xFF, 9 is stored as 3, 7,
  // 0xFF and twelve zeros, since the copy stops after the end mark. Bytes past the fifteenth are
  // dropped.
  std::memset(s.gauge, 0, kProgramBytes);
  if (program) {
    const std::size_t limit = std::min(program->size(), kProgramBytes);
    for (std::size_t i = 0; i < limit; ++i) {
      s.gauge[i] = (*program)[i];
      if ((*program)[i] == kProgramEnd) break;
    }
  } else {
    s.gauge[0] = kProgramEnd;
  }
  slot.slot_flag = 0;
  slot.slot_bytes[kSlotRanThisTick] = 0;
  return n;
}

void gkEff_E12_BintaEffControl(World& world, void* link_work, std::int32_t value) {
  OneShotEntry entry(world);
  entry.bind_shared_routines();
  auto* work = static_cast<ORVEK_ENEMY_WORK*>(link_work);
  // The id is read through the cast, so link_work must be null or point to an enemy work; another
  // enemy's work is only reported.
  if (work && work->id == 12) orvek_en12_set_fire_binta_effect(work, value);
  else world.report("gkEff_E12_BintaEffControl: lkwkp ist kein EN12-Work");
}

void World::fire_effect_body(std::int32_t value, const NJS_VECTOR& point, float size, std::int32_t word) {
  OneShotEntry entry(*this);
  entry.bind_shared_routines();
  gkEne_SetFireEffectBody(nullptr, 1, value, point, size, word);
}

std::int32_t World::run_en11_command(ORVEK_ENEMY_WORK* work, std::int32_t request) {
  OneShotEntry entry(*this);
  // en11's table from the stand-alone builder, bound for this command only.
  const ORVEK_EN11_SERVICES table = build_en11_table(current_module_table_sources(zonzon_services));
  const ORVEK_EN11_SERVICES* saved = orvek_en11_get_services();
  orvek_en11_set_services(&table);
  // Declared after the table, so it is destroyed first: the saved services are back in place
  // before the table goes out of scope, also when the command throws.
  struct Unbind {
    const ORVEK_EN11_SERVICES* saved;
    ~Unbind() { orvek_en11_set_services(saved); }
  } unbind{saved};
  return gkEne11_LightControl_checked(work, request);
}

void ef_request_callable(std::int32_t value, const NJS_VECTOR* position) {
  World* world = served_world();
  if (!world) return;
  // A copy, so the changes below do not reach the global request. Without a position, its own
  // lo_set and offsets remain in force.
  EF r = global_ef();
  r.lkono = value;
  if (position) {
    r.lo_set = 1;
    r.lox = position->x, r.loy = position->y, r.loz = position->z;
  }
  world->set_effect(r, kLinkNone, 0);
}

// Types 0 and 5 need as many frames as their step says, so step 7 gives 7. Type 3 needs two at
// every step. The others need one for steps 0 and 1 and two from step 2 on.
std::uint32_t weapon_flash_frames(const EffectWeaponFlash& flash) {
  switch (flash.type) {
    case 0:
    case 5:
      return flash.frame;
    case 3:
      return 2;
    default:
      return flash.frame > 1 ? 2 : 1;
  }
}

}  // namespace orvek
