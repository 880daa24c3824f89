// Enemy family 18: the hatches and hit targets of the family-13 creature.
// A hatch sits at a fixed place on its parent (lkwkp, a family-13 work),
// opens and closes by blending its three model parts, and while it opens it
// sends one of the parent's small creatures out or lets the parent's
// tentacle strike; while open it is a round moving wall whose radius follows
// the opening. Types 4 to 9 are hit targets on the parent's body, and
// gkEne18_HitMark turns their hits into blood, fire and acid.
#include <algorithm>
#include <array>
#include <cmath>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en13.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"

namespace en18 {
namespace {

using orvek::NJS_VECTOR;

using orvek::PlayerAsset;
using PartSlot = const PlayerAsset* (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using CurrentSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, const PlayerAsset*);
using PairSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, const PlayerAsset*, const PlayerAsset*);
using NumberSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t*);
using SendSlot = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using StainSlot = void (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*);

// Goes with a pair bound by en18_morph and an amount in shp_ct; it is cleared when the hatch shuts
// or dies.
constexpr std::uint32_t en18_kShapeOn = 0x2;           // mdflg
constexpr std::uint32_t en18_kParentHidden = 0x1000000;  // stflg
constexpr std::int32_t en18_kOne = 0x10000;             // 1.0 in 16.16

template <typename F>
F en18_slot(int n) {
  return family_steps::module_slot<F>(orvek_en18_get_services(), n);
}

void en18_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

ORVEK_EN18* en18_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN18*>(w->exp0); }

// The opening's keyed levels: the attacker hatch's and the four tentacle
// hatches' (type 1 or another, mode2 4 or 5).
constexpr P_WORK en18_kAttackerKeys[15] = {{0, 0},      {5, 600},    {10, 800},   {20, 1000},  {25, 1000},
                                           {30, 1100},  {32, 1800},  {35, 2000},  {43, 2100},  {50, 2140},
                                           {56, 2300},  {63, 2700},  {70, 2950},  {75, 3000},  {999, 3000}};
// All tentacle tables share the first eight keys and differ in when they leave level 2000 (x) and
// reach 3000 (y). With 115 and 140 the level stays at 2000 from count 35 to 115 and is 3000 from
// 140 on.
constexpr P_WORK en18_tentacle_keys(std::int32_t x, std::int32_t y, int k) {
  constexpr P_WORK head[8] = {{0, 0}, {5, 300}, {10, 500}, {15, 1000}, {25, 1000}, {30, 1100}, {32, 1800}, {35, 2000}};
  if (k < 8) return head[k];
  if (k == 8) return {x, 2000};
  if (k == 9) return {y, 3000};
  return {999, 3000};
}
template <std::int32_t X, std::int32_t Y>
constexpr std::array<P_WORK, 11> en18_tentacle_table() {
  std::array<P_WORK, 11> t{};
  for (int k = 0; k < 11; ++k) t[static_cast<std::size_t>(k)] = en18_tentacle_keys(X, Y, k);
  return t;
}
constexpr auto en18_kTentacle4 = en18_tentacle_table<115, 140>();
constexpr auto en18_kTentacle5 = en18_tentacle_table<95, 114>();
constexpr auto en18_kTentacle4Type1 = en18_tentacle_table<120, 145>();
constexpr auto en18_kTentacle5Type1 = en18_tentacle_table<100, 120>();

// Hatch places on the parent, and the hit targets' capsule ends (types 5 to 9).
constexpr float en18_kHatchPlaces[3][3] = {{0, 0, -20}, {-18, 0, -10}, {18, 0, -10}};
constexpr float en18_kTargetStart[5][3] = {{-5, 10, 0}, {5, 10, 0}, {0, 5, -10}, {-10, 5, -5}, {10, 5, -5}};
constexpr float en18_kTargetEnd[5][3] = {{-15, 2, -30}, {15, 2, -30}, {0, 0, -20}, {-18, 0, -9}, {18, 0, -9}};
// The type-4 target's body capsules: node pairs and radii, ending in zeros.
constexpr std::uint16_t en18_kBodyCapsules[18] = {0, 4, 80, 0, 5, 60, 0, 8, 60, 8, 5, 55, 5, 6, 55, 0, 0, 0};

// The hit reaction by weapon (DmgReact): blood type per hit column (-1 none),
// the blood-stain byte, two spare bytes and the effect bits (0x1 fire, 0x2 acid).
struct En18React {
  std::int8_t blood[3];
  std::uint8_t stain;
  std::uint8_t spare[2];
  std::uint8_t effect;
};
constexpr En18React en18_react(std::int8_t a, std::int8_t b, std::int8_t c, std::uint8_t effect) {
  return {{a, b, c}, 0, {0, 0}, effect};
}
// The row is wpnr_no, the column comes from the combination bits in gkEne18_HitMark. Weapon 15,
// for example, has -1 in all columns and effect 2: acid and no blood.
constexpr En18React en18_kDmgReact[21] = {
    en18_react(0, 1, 0, 0),    en18_react(0, 1, 0, 0),    en18_react(0, 0, 0, 0),    en18_react(1, 1, 0, 0),
    en18_react(1, 1, 0, 0),    en18_react(1, 1, 0, 0),    en18_react(0, 0, 0, 0),    en18_react(1, 1, 0, 0),
    en18_react(0, 0, 0, 0),    en18_react(0, 0, 0, 0),    en18_react(0, 0, 0, 0),    en18_react(0, 0, 0, 0),
    en18_react(0, 0, 0, 0),    en18_react(1, 1, 0, 0),    en18_react(0, 0, 0, 1),    en18_react(-1, -1, -1, 2),
    en18_react(-1, -1, -1, 1), en18_react(-1, -1, -1, 0), en18_react(1, 1, 1, 0),    en18_react(0, 0, 0, 1),
    en18_react(1, 1, 1, 1)};

// The blood points by hit joint (ENE18_EO): a no-fire flag and up to eight
// points with their spread. Rows 0, 2 and 3 hold the one point (0, 0, -8);
// joints 0, 7 and 10 never burn.
struct En18Point {
  // The spread is the full width around the point, not a distance to each side: a spread of 5
  // moves the value by at most 2.5 either way.
  float at[3];
  float spread[3];
};
struct En18Joint {
  std::int32_t no_fire;
  std::int32_t count;
  En18Point point[8];
};
constexpr En18Point en18_kNear{{0, 0, -8}, {0, 0, 0}};
// Builds five points around depth z, the first in the middle and the others offset from it. With z
// = -9 the second one lies at (0, 4.5, -4.5).
constexpr En18Joint en18_ring(std::int32_t no_fire, float z) {
  return {no_fire, 5,
          {{{0, 0, z}, {5, 2, 1}}, {{0, 4.5f, z + 4.5f}, {4, 4, 2}}, {{-4, 2, z + 2}, {2, 3, 3}},
           {{4, 2, z + 2}, {2, 3, 3}}, {{0, -2, z + 1}, {4, 2, 2}}}};
}
constexpr En18Joint en18_kJoints[14] = {
    {1, 1, {en18_kNear}}, en18_ring(0, -9.0f),   {0, 1, {en18_kNear}}, {0, 1, {en18_kNear}}, en18_ring(0, -7.0f),
    en18_ring(0, -6.0f),  en18_ring(0, -6.0f),   en18_ring(1, -5.0f),  en18_ring(0, -5.0f),  en18_ring(0, -5.0f),
    en18_ring(1, -4.0f),  en18_ring(0, -4.0f),   en18_ring(0, -4.0f),  en18_ring(0, -4.0f)};

// The combat tables: no weapon builds a combination, every object counts its
// damage once.
constexpr ORVEK_COMBAT_WEAPON_ROW en18_kCombatWeapons[21] = {};
constexpr ORVEK_COMBAT_OBJECT_ROW en18_kCombatObjects[14] = {};

// Turns the offset by the parent's ay alone; its other angles are not applied. At ay 0 the offset
// (0, 0, -20) lands 20 below the parent's pz.
NJS_VECTOR en18_parent_point(const ORVEK_ENEMY_WORK* parent, const float* offset) {
  const NJS_VECTOR o = orvek_enemy_turned_y(NJS_VECTOR{offset[0], offset[1], offset[2]}, parent->ay);
  return {parent->px + o.x, parent->py + o.y, parent->pz + o.z};
}

bool en18_read_wall(ORVEK_ENEMY_WORK* w, ORVEK_WALL& wall) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  if (!w->exp0 || !read || !read(en18_ext(w)->mwal_no, &wall)) {
    en18_report(w, "gkEne18: mobile ATR_WORK lesen");
    return false;
  }
  return true;
}

// Uses the record without a test. The callers have read the wall through en18_read_wall first,
// which checks exp0 and fills the fields that are to be kept.
bool en18_write_wall(ORVEK_ENEMY_WORK* w, const ORVEK_WALL& wall) {
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  if (!write) {
    en18_report(w, "gkEne18: mobile ATR_WORK schreiben");
    return false;
  }
  write(en18_ext(w)->mwal_no, &wall);
  return true;
}

// The draw's text; this family reads no player through the shared steps.
constexpr family_steps::FamilyTexts en18_kTexts{&orvek_enemy_report_own, "rand", nullptr, nullptr};

bool en18_draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, en18_kTexts); }

// Sets the morph pair of parts a and b; false after the text.
bool en18_morph(ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t b) {
  const auto pair = en18_slot<PairSlot>(2);
  // Callers set shp_ct after this has succeeded, so that an amount meant for one pair is not
  // applied to another.
  if (!w->exp0 || !pair || !pair(w, en18_ext(w)->part[a], en18_ext(w)->part[b])) {
    en18_report(w, "gkEne18: obj_a/obj_b Morphbindung");
    return false;
  }
  return true;
}

// Runs the attacker hatch's keys as a loop without touching the wall or sending anything out. A
// failed binding returns before the count moves, so the same step is tried again.
void en18_idle(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->mdflg |= en18_kShapeOn;
    w->ct0 = 0;
    w->mode3 = 1;
  }
  if (w->ct0 < 0 || w->ct0 > 999) return en18_report(w, "gkEne18_MV01: ShapeCnt ausserhalb Tabelle");
  const float level = gkEne_InterpKey(en18_kAttackerKeys, 15, w->ct0);
  if (level < 1000.0f) {
    if (!en18_morph(w, 0, 1)) return;
    w->shp_ct = level;
  } else {
    if (!en18_morph(w, 1, 2)) return;
    w->shp_ct = level - 1000.0f;
  }
  // Counts 0 to 120 are shown, so one round takes 121 ticks.
  if (++w->ct0 > 120) w->ct0 = 0;
}

// Does its work once: mode3 goes to 1 after the first model part is back, and a failed restore
// leaves it 0 for another try.
void en18_closed(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 != 0) return;
  if (gkEne18_RestoreObj(w)) {
    w->mdflg &= ~en18_kShapeOn;
    w->mode3 = 1;
    w->shp_ct = 0.0f;
  }
}

void en18_dead(ORVEK_ENEMY_WORK* w) {
  w->flg |= 0x2u;
  if (!gkEne18_RestoreObj(w)) return;
  w->mdflg &= ~en18_kShapeOn;
  w->shp_ct = 0.0f;
  if (!w->exp0) return en18_report(w, "gkEne18: exp0 fehlt");
  if (en18_ext(w)->mwal_no >= 0) gkEne18_WallOff(w);
}

// The keyed table and end count of an opening of kind a (2, 4 or 5).
const P_WORK* en18_opening_table(const ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t& keys, std::int32_t& end) {
  if (a == 2) {
    keys = 15, end = 75;
    return en18_kAttackerKeys;
  }
  keys = 11;
  // Covers the key that reaches 3000 in both tables of the kind: 140 and 145 for kind 4, 114 and
  // 120 for kind 5. A smaller end would shut the hatch before the level got there.
  end = a == 4 ? 145 : 122;
  if (w->type == 1) return a == 4 ? en18_kTentacle4Type1.data() : en18_kTentacle5Type1.data();
  return a == 4 ? en18_kTentacle4.data() : en18_kTentacle5.data();
}

// Can be called again after a failure. Each stage tests whether its result is already there, so a
// second try does not allocate another record, and a false return keeps the work in its init.
bool en18_init_record(ORVEK_ENEMY_WORK* w) {
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      en18_report(w, "gkEne_CallocWork");
      return false;
    }
    void* record = alloc(sizeof(ORVEK_EN18));
    if (!record) {
      en18_report(w, "gkEne18_Init: EXP-Allokation erschoepft");
      return false;
    }
    w->exp0 = record;
    // -1 stands for no wall yet; 0 would pass as a usable index in the test below and in
    // gkEne18_WallOff. The part pointers are tested next without being set here, so the allocation
    // has to come zero-filled.
    en18_ext(w)->mwal_no = -1;
  }
  ORVEK_EN18* e = en18_ext(w);
  if (!e->part[0] || !e->part[1] || !e->part[2]) {
    const auto part = en18_slot<PartSlot>(0);
    if (!part) {
      en18_report(w, "gkEne18_Init: mlwP[0..2].objP");
      return false;
    }
    for (std::int32_t i = 0; i < 3; ++i) {
      e->part[i] = part(w, i);
      if (!e->part[i]) {
        en18_report(w, "gkEne18_Init: Modellroot fehlt");
        return false;
      }
    }
  }
  if (e->mwal_no < 0) {
    const auto add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
    const std::int32_t index = add ? add() : -1;
    if (index < 0) {
      en18_report(w, "gkEne18_Init: sys->mwal_n++");
      return false;
    }
    e->mwal_no = index;
    ORVEK_WALL wall{};
    if (!en18_read_wall(w, wall)) {
      e->mwal_no = -1;
      return false;
    }
    // The wall starts switched off and without size; gkEne18_OpenHatch turns it on and sets its
    // place and width.
    wall.flags = 0;
    wall.shape = 3;
    wall.attribute = 0;
    wall.width = wall.height = wall.depth = 0.0f;
    if (!en18_write_wall(w, wall)) {
      e->mwal_no = -1;
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace en18

void gkEne18_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en18;
  ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) en18_report(w, "gkEne18_Init: EN13 lkwkp fehlt");
  // The parent must exist, have bit 0x1 of its flg set and be of family 13. Otherwise flg becomes
  // 0, which gkEne18 reads as given up and returns at once.
  if (!parent || !(parent->flg & 0x1u) || parent->id != 13) {
    w->flg = 0;
    return;
  }
  // mode0 stays 0, so the text comes again on each tick. The limit also keeps type - 5 within the
  // five target rows further down.
  if (w->type >= 10) return en18_report(w, "gkEne18_Init: InitAction type >= 10");
  // The random side and the record come first: a failed step leaves the
  // work in its init, to try again next tick.
  float u = 0;
  if (!en18_draw(w, u)) return;
  if (!en18_init_record(w)) return;
  w->flg &= ~0x6u;
  w->flg |= 0x8000u;
  w->mdflg |= 0x20u;
  family_work::ar(*w) = 5.0f;
  family_work::ar_h(*w) = 1.0f;
  w->car = 3.0f;
  w->mode0 = 1, w->mode1 = 0, w->mode2 = w->type == 0 ? 1 : 0, w->mode3 = 0;
  w->hokan_rate = en18_kOne;
  w->hokan_count = 0;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->mtn_add = en18_kOne;
  w->frm_no = 0;
  // A random sign, drawn with even odds above and below 0.5. gkEne18_OpenHatch later overwrites
  // ct1 with the hatch number.
  w->ct1 = u > 0.5f ? 1 : -1;
  if (w->type >= 4) {
    w->flg |= 0x28u;
    w->mdflg |= 0x1u;
    float* p0 = family_work::wpn_pos0(*w);
    float* p1 = family_work::wpn_pos1(*w);
    // A capsule upright on the parent's axis, from 18 down to 5 above its origin. It needs no
    // turning, unlike the ends of the other targets.
    if (w->type == 4) {
      p0[0] = parent->px, p0[1] = parent->py + 18.0f, p0[2] = parent->pz;
      p1[0] = parent->px, p1[1] = parent->py + 5.0f, p1[2] = parent->pz;
      family_work::wpn_r(*w) = 11.0f;
      w->cap_list = en18_kBodyCapsules;
    } else {
      // Types 5 to 9 become rows 0 to 4. The ends are worked out from the parent's place and
      // heading at this moment.
      const int row = w->type - 5;
      const NJS_VECTOR a = en18_parent_point(parent, en18_kTargetStart[row]);
      const NJS_VECTOR b = en18_parent_point(parent, en18_kTargetEnd[row]);
      p0[0] = a.x, p0[1] = a.y, p0[2] = a.z;
      p1[0] = b.x, p1[1] = b.y, p1[2] = b.z;
      w->flg2 |= 0x10u;
      family_work::wpn_r(*w) = w->type <= 6 ? 4.0f : 6.0f;
    }
  }
}

std::int32_t gkEne18_RestoreObj(ORVEK_ENEMY_WORK* w) {
  using namespace en18;
  if (!w->exp0) {
    en18_report(w, "gkEne18: exp0 fehlt");
    return 0;
  }
  const auto current = en18_slot<CurrentSlot>(1);
  if (!current || !current(w, en18_ext(w)->part[0])) {
    en18_report(w, "mlwP->objP restaurieren");
    return 0;
  }
  return 1;
}

void gkEne18_WallOff(ORVEK_ENEMY_WORK* w) {
  using namespace en18;
  if (!w->exp0) return en18_report(w, "gkEne18: exp0 fehlt");
  // Without a wall there is nothing to do. Otherwise the flags alone are cleared, and place and
  // size stay as read.
  if (en18_ext(w)->mwal_no < 0) return;
  ORVEK_WALL wall{};
  if (!en18_read_wall(w, wall)) return;
  wall.flags = 0;
  en18_write_wall(w, wall);
}

// Drives one opening from start to end. The first call (mode3 = 0) fixes the hatch, places the
// wall and returns; each later call looks up the level for ct0, blends the parts and sets the
// wall's width. Kind 2 sends an attacker; kinds 4 and 5 let a tentacle strike.
void gkEne18_OpenHatch(ORVEK_ENEMY_WORK* w, std::int32_t a) {
  using namespace en18;
  ORVEK_ENEMY_WORK* parent = w->lkwkp;
  if (!parent) return en18_report(w, "gkEne18: EN13 lkwkp fehlt");
  if (!w->exp0) return en18_report(w, "gkEne18: exp0 fehlt");
  if (w->mode3 == 0) {
    std::int32_t hatch = 0, tentacle = w->ct2;
    const auto hatch_no = en18_slot<NumberSlot>(3);
    if (!hatch_no || !hatch_no(parent, &hatch)) return en18_report(w, "gkEne13_GetHatchNo");
    if (a != 2) {
      const auto tenta_no = en18_slot<NumberSlot>(4);
      if (!tenta_no || !tenta_no(parent, &tentacle)) return en18_report(w, "gkEne13_GetTentaNo");
    }
    if (hatch < 0 || hatch > 2) return en18_report(w, "gkEne18: HatchNo ausserhalb pos[3]");
    ORVEK_WALL wall{};
    if (!en18_read_wall(w, wall)) return;
    const NJS_VECTOR at = en18_parent_point(parent, en18_kHatchPlaces[hatch]);
    wall.flags = 1;
    wall.x = at.x, wall.y = at.y, wall.z = at.z;
    if (!en18_write_wall(w, wall)) return;
    w->mdflg |= en18_kShapeOn;
    w->ct0 = 0;
    w->ct1 = hatch;
    w->ct2 = tentacle;
    w->mode3 = 1;
    return;
  }
  if (w->ct0 < 0 || w->ct0 > 999) return en18_report(w, "gkEne18: ShapeCnt ausserhalb Tabelle");
  std::int32_t keys = 0, end = 0;
  const P_WORK* table = en18_opening_table(w, a, keys, end);
  const float level = gkEne_InterpKey(table, keys, w->ct0);
  ORVEK_WALL wall{};
  if (!en18_read_wall(w, wall)) return;
  // The level runs through three stretches of 1000. Level 500 blends parts 0 and 1 with width 5;
  // level 1500 blends 1 and 2 by 500 with width 10. From 2000 the pair is 0 and 2 and the amount
  // runs backward, so 2500 gives 500 and width 5. At 2000 the amount is 1000 in the new pair,
  // which meets the end of the stretch before.
  if (level < 1000.0f) {
    if (!en18_morph(w, 0, 1)) return;
    w->shp_ct = level;
    wall.width = level * 10.0f / 1000.0f;
  } else if (level < 2000.0f) {
    if (!en18_morph(w, 1, 2)) return;
    w->shp_ct = level - 1000.0f;
    wall.width = 10.0f;
  } else {
    if (!en18_morph(w, 0, 2)) return;
    w->shp_ct = 3000.0f - level;
    wall.width = (3000.0f - level) * 10.0f / 1000.0f;
  }
  if (!en18_write_wall(w, wall)) return;
  // The comparison uses the count before it is raised, so this happens once per opening, on count
  // 29. A missing slot is reported and the hatch still goes through its opening.
  if (w->ct0++ == 29) {
    const auto send = en18_slot<SendSlot>(a == 2 ? 5 : 6);
    if (!send)
      en18_report(w, a == 2 ? "gkEne13_PutAttacker" : "gkEne13_Tentacle");
    else
      send(parent, a == 2 ? w->ct1 : w->ct2);
  }
  // Runs after the tick of the last count, when the level is 3000 and the width already 0. With
  // mode2 and mode3 both 0 the next tick enters en18_closed, which puts the first model part back.
  if (w->ct0 > end) {
    w->mdflg &= ~en18_kShapeOn;
    w->shp_ct = 0.0f;
    w->mode2 = 0;
    w->mode3 = 0;
    gkEne18_WallOff(w);
  }
}

// Each tick runs the mode's step first, then the check on the parent and last the model, so the
// model is calculated with this tick's shape. Null and a work that gave up in its init leave
// early.
void gkEne18(ORVEK_ENEMY_WORK* w) {
  using namespace en18;
  if (!w) return;
  switch (w->mode0) {
    case 0:
      gkEne18_Init(w);
      if (w->flg == 0) return;  // given up: no parent of family 13
      break;
    case 1:
      switch (w->mode2) {
        case 0:
          en18_closed(w);
          break;
        case 1:
          en18_idle(w);
          break;
        case 2:
        case 4:
        case 5:
          gkEne18_OpenHatch(w, w->mode2);
          break;
        case 3:
          break;
        default:
          en18_report(w, "gkEne18_MoveMode2");
          break;
      }
      break;
    case 4:
      en18_dead(w);
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en18_report(w, "gkEne_Event");
      break;
    case 2:
    case 3:
      break;
    default:
      en18_report(w, "gkEne18_Mode0");
      break;
  }
  if (!w->lkwkp) {
    en18_report(w, "gkEne18: lkwkp fehlt");
  } else if ((w->lkwkp->stflg & en18_kParentHidden) && !(w->stflg & en18_kParentHidden)) {
    // Copying the parent's bit makes this branch run once: with the bit set here too, the
    // condition above fails on later ticks.
    w->stflg |= en18_kParentHidden;
    if (w->exp0) gkEne18_WallOff(w);
  }
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    en18_report(w, "gkCalcModel");
}

std::int32_t gkEne18_PickPoint(ORVEK_ENEMY_WORK* w, std::int32_t row, orvek::NJS_VECTOR* out) {
  using namespace en18;
  if (row < 0 || row > 13) {
    en18_report(w, "gkEne18_HitMark: rand-Auswahl ausserhalb ENE18_EO");
    return 0;
  }
  const En18Joint& j = en18_kJoints[row];
  float u = 0;
  if (!en18_draw(w, u)) return 0;
  // Rounds down, so with five points a draw of 0.5 picks index 2. A draw of exactly 1.0 would give
  // index 5, one past the end, and is caught by the test below.
  const auto index = static_cast<std::int32_t>(u * static_cast<float>(j.count));
  if (index < 0 || index >= j.count) {
    en18_report(w, "gkEne18_HitMark: rand-Auswahl ausserhalb ENE18_EO");
    return 0;
  }
  const En18Point& p = j.point[index];
  float v[3];
  for (int axis = 0; axis < 3; ++axis) {
    float r = 0;
    if (!en18_draw(w, r)) return 0;
    // Shifts the point by r - 0.5 times the spread. In the first ring point x has centre 0 and
    // spread 5, so it falls between -2.5 and 2.5.
    v[axis] = p.at[axis] + r * p.spread[axis] - p.spread[axis] / 2.0f;
  }
  *out = {v[0], v[1], v[2]};
  return 1;
}

// Returns the damage figure, or -1 when a check or a random pick fails. The picks come after the
// damage has been worked out, so -1 does not mean that orvek_enemy_calc_damage was not run.
std::int32_t gkEne18_HitMark(ORVEK_ENEMY_WORK* w) {
  using namespace en18;
  if (!w) return -1;
  if (w->wpnr_no < 0 || w->wpnr_no > 20 || w->djnt_no < 0 || w->djnt_no > 13) {
    en18_report(w, "gkEne18_HitMark: Waffe/Gelenk ausserhalb Tabellen");
    return -1;
  }
  const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  if (!objects) {
    en18_report(w, "gkEne_CalcDamage: mlwP->obj_num");
    return -1;
  }
  const std::int32_t n = objects(w);
  if (n < 1 || n > 14) {
    en18_report(w, "gkEne18_HitMark: mlwP->obj_num ausserhalb CombJointTbl[14]");
    return -1;
  }
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random)) {
    en18_report(w, "rand");
    return -1;
  }
  orvek_enemy_calc_damage(w, en18_kCombatWeapons, 21, en18_kCombatObjects, 14);
  const En18React& react = en18_kDmgReact[w->wpnr_no];
  const En18Joint& joint = en18_kJoints[w->djnt_no];
  const std::uint32_t comb = family_work::comb_flg(*w);
  const int column = (comb & 0x40u) ? 2 : (comb & 0x20u) ? 1 : 0;
  const std::int32_t blood = react.blood[column];
  if (blood >= 0) {
    NJS_VECTOR at{};
    // The point is picked for all bleeding weapons, even where the burst takes the real hit
    // position instead (weapon 10 and 13 to 20), because the stain further down uses it too.
    if (!gkEne18_PickPoint(w, w->djnt_no, &at)) return -1;
    const auto burst = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst);
    if (!burst) {
      en18_report(w, "gkEne_SetBloodEffectBurst");
    } else {
      const std::int32_t kind = w->wpnr_no;
      const bool at_hit = kind == 10 || (kind >= 13 && kind <= 20);
      const NJS_VECTOR hit{w->dpx, w->dpy, w->dpz};
      burst(w, blood, w->djnt_no, at_hit ? &hit : &at, at_hit ? 1 : 0);
    }
    if (react.stain) {
      if (const auto stain = en18_slot<StainSlot>(7))
        stain(w, blood, w->djnt_no, &at);
      else
        en18_report(w, "gkEne_SetBloodstain");
    }
  }
  // Needs the weapon's fire bit, a joint that can burn and bit 0x4 of flg2. Each of the four
  // flames picks its own point and draws its own size from 0.5 to 1 and a last value from 20 up,
  // 40 for a draw of 0.5.
  if ((react.effect & 0x1) && !joint.no_fire && (w->flg2 & 0x4u)) {
    const auto fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
    for (int k = 0; k < 4; ++k) {
      NJS_VECTOR at{};
      float r1 = 0, r2 = 0;
      if (!gkEne18_PickPoint(w, w->djnt_no, &at) || !en18_draw(w, r1) || !en18_draw(w, r2)) return -1;
      if (!fire) {
        en18_report(w, "gkEne_SetFireEffect");
        break;
      }
      fire(w, w->djnt_no, &at, 0.5f + 0.5f * r1, 20 + static_cast<std::int32_t>(r2 * 40.0f));
    }
  }
  if ((react.effect & 0x2) && !joint.no_fire) {
    NJS_VECTOR at{};
    if (!gkEne18_PickPoint(w, w->djnt_no, &at)) return -1;
    if (const auto acid = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetAcidEffect))
      acid(w, w->djnt_no, &at, 2.0f);
    else
      en18_report(w, "gkEne_SetAcidEffect");
  }
  return family_work::dmg(*w);
}
