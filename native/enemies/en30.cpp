// Enemy family 30: the hatch creature's small attackers. The room registers
// them as ordinary enemies; the family-13 creature links up to twelve to
// itself and its attacker hatch sends one out (mode2 6). Out in the room it
// crawls along the route toward the player with a wavy gait, keeps clear of
// walls and its kin, and near the player leaps at it or grows into its
// second model by a morph and strikes, then shrinks back. Hits while grown,
// and every hit that exhausts its few hit points, mince it; it then hides and
// starts again from its init, ready to be sent out once more.
//
// Services come from the work's table and ORVEK_EN30_SERVICES; every missing
// one is reported with its text and the step ends for this tick.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/wrapping.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/en13.h"
#include "enemies/enemy_player.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"
#include "enemies/zonzon_sound.h"

namespace en30 {
namespace {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

using SavePositions = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, float*, std::int32_t);
using SetNodeValue = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float);
using SetNodeHidden = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t);
using SetPairValue = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, float);
using SetPair = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using CheckRoute = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);

// These are bits of flg unless a line says mdflg; en30_kLinkHidden is tested and set in stflg.
// Some steps set or clear several bits with one literal: 0x100068 in gkEne30_MV06 is en30_kCrawl
// with 0x40, 0x20 and 0x8, and 0x80060 in gkEne30_MV07 is en30_kGrown with 0x40 and 0x20. Search
// for those literals too before giving a bit a new meaning.
constexpr std::uint32_t en30_kHit = 0x4;
constexpr std::uint32_t en30_kDead = 0x2;
constexpr std::uint32_t en30_kCollide = 0x10;
constexpr std::uint32_t en30_kShadow = 0x800;
constexpr std::uint32_t en30_kMuted = 0x10000;
constexpr std::uint32_t en30_kGrown = 0x80000;
constexpr std::uint32_t en30_kCrawl = 0x100000;
constexpr std::uint32_t en30_kAir = 0x200000;
constexpr std::uint32_t en30_kHidden = 0x1;  // mdflg
constexpr std::uint32_t en30_kMorph = 0x2;   // mdflg
constexpr std::uint32_t en30_kLinkHidden = 0x1000000;
constexpr std::int32_t en30_kOne = 0x10000;
// Rates are fractions of en30_kOne (65536): 45875 is about 0.7 and 26214 about 0.4.
constexpr std::int32_t en30_kRate = 45875;
constexpr std::int32_t en30_kRateFast = 26214;

constexpr std::uint8_t en30_kJoints[8] = {1, 7, 9, 11, 13, 15, 255, 0};
constexpr std::uint16_t en30_kBody[12] = {0, 0, 16, 0, 5, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t en30_kShadowRecord[8] = {1, 4, 255, 0, 0, 0, 0, 0};
constexpr std::int32_t en30_kIdleMotions[3] = {2, 5, 6};
// Motion 8 stands at both ends so that a draw over three entries picks it twice as often as 7,
// while a draw over the first two is even.
constexpr std::int32_t en30_kStrikeMotions[3] = {8, 7, 8};

void en30_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

template <typename F>
F en30_slot(int n) {
  return family_steps::module_slot<F>(orvek_en30_get_services(), n);
}

// Null until gkEne30_Init has obtained the record, so callers test exp0 before they use the
// result.
ORVEK_EN30* en30_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN30*>(w->exp0); }

// u: one draw; the tick's first test makes sure the slot is there.
float en30_u(ORVEK_ENEMY_WORK* w) {
  const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random);
  if (!random) return 0.0f;
  // A draw close to 2^31 would round to exactly 1.0f as a float; the cap prevents this, since 16 *
  // u must not reach index 16 in the hit point table, nor 3 * u index 3 in the motion tables.
  return std::min(static_cast<float>(static_cast<double>(random()) / 2147483648.0), family_steps::kBelowOne);
}

void en30_modes(ORVEK_ENEMY_WORK* w, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  w->mode0 = a, w->mode1 = b, w->mode2 = c, w->mode3 = d;
}

// Fills a local copy of the player. Changes to p take effect only when the caller hands it back
// through en30_write_player.
bool en30_read_player(ORVEK_ENEMY_WORK* w, Player& p, const char* text) {
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  if (!get || !get(&p)) {
    en30_report(w, text);
    return false;
  }
  return true;
}

void en30_write_player(ORVEK_ENEMY_WORK* w, const Player& p, const char* text) {
  if (const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set))
    set(&p);
  else
    en30_report(w, text);
}

bool en30_select_model(ORVEK_ENEMY_WORK* w, std::int32_t k, const char* text) {
  const auto select = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_switch_model_slot);
  if (!select || !select(w, k)) {
    en30_report(w, text);
    return false;
  }
  return true;
}

// Selects models 0 and 1 as the two ends of the morph; gkEne30_MV02 and gkEne30_MV03 do this
// before they raise en30_kMorph.
bool en30_set_pair(ORVEK_ENEMY_WORK* w, const char* text) {
  const auto pair = en30_slot<SetPair>(4);
  if (!pair || !pair(w, 0, 1)) {
    en30_report(w, text);
    return false;
  }
  return true;
}

// Returns 0 for a missing service as well as for an empty motion; callers treat 0 as failure and
// stay in their first step.
std::int32_t en30_frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  return frames ? frames(w, motion) : 0;
}

// Starts a motion at frame 0 with its blend count and rate. mtn_add is left alone, so a caller
// that needs another playing speed sets it separately.
void en30_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t count, std::int32_t rate) {
  w->mtn_no = motion;
  w->frm_no = 0;
  w->hokan_count = count;
  w->hokan_rate = rate;
}

// The grow splash: eight drops of kind 0 and four of kind 1.
void en30_grow_splash(ORVEK_ENEMY_WORK* w) {
  for (int kind = 0; kind < 2; ++kind)
    for (int i = 0; i < (kind == 0 ? 8 : 4); ++i) {
      // Drops start in a box around the work: up to 1 to either side in x and z, and 0 to 2 above
      // py.
      const NJS_VECTOR at{w->px + 2 * en30_u(w) - 1, w->py + 2 * en30_u(w), w->pz + 2 * en30_u(w) - 1};
      const float scale = 0.1f + 0.2f * en30_u(w);
      const float side = kind == 0 ? 0.1f : 0.2f;
      const NJS_VECTOR v{side, (kind == 0 ? 0.5f : 0.4f) + 0.7f * en30_u(w), side};
      // 65536 units make a full circle, so the sideways speed may point in any direction.
      const auto turn = static_cast<std::int32_t>(en30_u(w) * 65536.0f);
      const NJS_VECTOR speed = orvek_enemy_turned_y(v, turn);
      gkEne30_SetFluidEffect(w, &at, &speed, kind, scale);
    }
}

// The splash while it leaves its hatch: six drops of kind 0 and three of
// kind 1, the speed carried from drop to drop.
void en30_exit_splash(ORVEK_ENEMY_WORK* w) {
  // The same forward direction (-sin, -cos) that gkEne30_MV06 moves along, so the drops fly out
  // ahead of it.
  NJS_VECTOR v{-sin_a(w->ay), 0.0f, -cos_a(w->ay)};
  for (int kind = 0; kind < 2; ++kind)
    for (int i = 0; i < (kind == 0 ? 6 : 3); ++i) {
      const NJS_VECTOR at{w->px + 2 * en30_u(w) - 1, w->py + 2 * en30_u(w), w->pz + 2 * en30_u(w) - 1};
      const float scale = 0.3f + 0.4f * en30_u(w);
      const float f = 0.4f + 0.4f * en30_u(w);
      // The factor of 0.4 to 0.8 multiplies what the previous drop left, so later drops are slower
      // sideways: after three drops at most 0.8 * 0.8 * 0.8 = 0.512 remains. The drops of kind 1
      // carry on from the last one of kind 0. Only v.y is drawn afresh each time.
      v.x *= f, v.z *= f;
      v.y = 0.3f + 0.2f * en30_u(w);
      // Turns by up to 10922 units, about 60 degrees, to either side; these turns add up from drop
      // to drop as well.
      v = orvek_enemy_turned_y(v, static_cast<std::int32_t>(en30_u(w) * 21845.0f - 10922.0f));
      gkEne30_SetFluidEffect(w, &at, &v, kind, scale);
    }
}

// gkEne_GetTurnToward measured from dir_ay.
std::int32_t en30_turn_from_goal(const ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t limit) {
  // The crawl sways ay around the goal heading in dir_ay. Measuring from ay would feed the sway
  // back into the steering, so a blank probe work carries the position and the goal heading into
  // the shared function.
  ORVEK_ENEMY_WORK probe{};
  probe.px = w->px, probe.pz = w->pz, probe.ay = family_work::dir_ay(const_cast<ORVEK_ENEMY_WORK&>(*w));
  return gkEne_GetTurnToward(&probe, x, z, limit);
}

// Moves only w, never the other work, and gkEne30 calls it only while w is not grown. A grown one
// therefore holds its place and the small ones give way.
void en30_check_kin(ORVEK_ENEMY_WORK* w) {
  const ORVEK_ENEMY_SERVICES* s = w->svc;
  if (!s || !s->table_count || !s->table_work) return en30_report(w, "gkEne30_CheckEnemies: ene/sys->ewk_n");
  const std::int32_t n = std::min(s->table_count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* o = s->table_work(i);
    // Only active, grown members of this family with 0x8 set count; the death steps clear 0x8, so
    // a dying one no longer blocks.
    if (!o || o == w || !(o->flg & 0x1) || o->id != 30 || !(o->flg & 0x8) || !(o->flg & en30_kGrown)) continue;
    const float dx = w->px - o->px, dz = w->pz - o->pz;
    const float c = std::hypot(dx, dz);
    const float sum = w->car + o->car;
    // With equal positions there is no direction to push in and the division would fail, so c == 0
    // is skipped. Otherwise w is set on the circle where the radii touch: with both car at 2 and
    // dx = 3, dz = 0, it moves from 3 to 4 units away.
    if (c > 0.0f && c < sum) {
      w->px = o->px + sum * dx / c;
      w->pz = o->pz + sum * dz / c;
    }
  }
}

// Runs after the tick's movement. It first looks for a landing along the path from the old
// position, then lets the wall collision push the work out.
void en30_collide(ORVEK_ENEMY_WORK* w) {
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    en30_report(w, "gkCollisionCheckLine");
  } else {
    const NJS_VECTOR from{w->opx, w->opy, w->opz};
    NJS_VECTOR to{w->px, w->py, w->pz};
    NJS_VECTOR normal{};
    if (line(1, &from, &to, &normal, 0, 0, nullptr, nullptr) && (w->flg & en30_kAir)) {
      const float len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
      // Only a nearly level surface, within about 8 degrees, ends the flight; walls and slopes
      // leave en30_kAir set. gkEne30_MV07 sees the cleared bit on its next tick and returns to the
      // crawl.
      if (len > 0.0f && normal.y / len >= 0.99f) w->flg &= ~en30_kAir;
    }
  }
  const float before = w->py;
  const float r = family_work::ar(*w);
  // The collision call is made with the position raised by the radius and lowered again
  // afterwards.
  w->py += r;
  if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision))
    push(w);
  else
    en30_report(w, "gkEne03_Collision");
  w->py -= r;
  // On the ground only the sideways part of the push is kept and the height is restored. In the
  // air the vertical part counts too.
  if (!(w->flg & en30_kAir)) w->py = before;
}

}  // namespace
}  // namespace en30

// Silent while en30_kMuted is set. The sound is placed at the work's current position.
void gkEne30_CallSE(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  using namespace en30;
  if (w->flg & en30_kMuted) return;
  const ORVEK_ENEMY_SERVICES* s = w->svc;
  if (!s || !s->enemy_se || !s->table_current) return en30_report(w, "gkEne_CallSE");
  const NJS_VECTOR at{w->px, w->py, w->pz};
  s->enemy_se(s->table_current(), &at, code);
}

void gkEne30_SetFluidEffect(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR* at, const orvek::NJS_VECTOR* speed,
                            std::int32_t kind, float scale) {
  using namespace en30;
  const auto start = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb);
  if (!start) return en30_report(w, "gkEne30_SetFluidEffect: gkSetEffectTb");
  ORVEK_EFFECT_SET set{};
  set.flags = 1;
  set.id = 267;
  set.type = kind;
  set.position[0] = at->x, set.position[1] = at->y, set.position[2] = at->z;
  set.scale[0] = set.scale[1] = set.scale[2] = scale;
  // The start record carries no speed, so the speed is written into the effect's slot afterwards.
  // An answer of -1 means there is no slot to write to, and the drop is given up without a report.
  const std::int32_t effect = start(&set, at, ORVEK_ENEMY_REF{w, 0, 0}, 0);
  if (effect == -1) return;
  const auto write = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write);
  if (!write) return en30_report(w, "gkEne30_SetFluidEffect: eff[eno].xn/yn/zn");
  ORVEK_EFFECT_FIELDS fields{};
  fields.mask = 0x8;
  fields.direction[0] = speed->x, fields.direction[1] = speed->y, fields.direction[2] = speed->z;
  write(effect, &fields);
}

// Scales the saved heights of nodes 5 to 15 by shp_ct, where 0 is flat and 1000 the full shape.
// With shp_ct at 300, a node saved at height 10 is set to 3. Callers change shp_ct first and then
// call this.
void gkEne30_SetMorph(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (!w->exp0) return en30_report(w, "gkEne30: exp0 fehlt");
  const auto set = en30_slot<SetPairValue>(3);
  if (!set) return en30_report(w, "gkEne30: obj_a/obj_b[5..15].pos[1]");
  const ORVEK_EN30* e = en30_ext(w);
  // gkEne30_Init leaves obj_n at -1 when it could not save the positions; there is nothing to
  // scale then.
  if (e->obj_n < 0) return en30_report(w, "gkEne30_Init: mdl[1].objP[i].pos nicht gesichert");
  for (std::int32_t i = 5; i <= 15 && i < e->obj_n; ++i) set(w, i, e->obj_pos[i][1] * w->shp_ct / 1000.0f);
}

// Runs for a new work and again after each death, because the death steps end by setting mode0 to
// 0. What must survive such a restart, the record and the shadow, is therefore guarded against
// being created twice.
void gkEne30_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  w->flg2 = (w->flg2 & ~0x1u) | 0x10u;
  // 0x7E covers the bits 0x2 to 0x40, among them en30_kHit and en30_kCollide. A hit left over from
  // the last life is dropped, and collision stays off until gkEne30_MV06 has brought the work out.
  // en30_kShadow lies outside the mask.
  w->flg &= ~(0x7Eu | en30_kGrown | en30_kCrawl);
  // Stays hidden until gkEne30_MV06 clears the bit.
  w->mdflg |= en30_kHidden;
  family_work::ar(*w) = 3.0f;
  family_work::ar_h(*w) = 1.0f;
  w->car = 2.0f;
  family_work::car_h(*w) = 1.0f;
  // Returning here leaves mode0 at 0, so the whole init is tried again on the next tick.
  if (!en30_select_model(w, 0, "gkEne30_Init: mlwP = &mdl[0]")) return;
  w->mdflg &= ~en30_kMorph;
  family_work::motion_word(*w) = 0;
  const auto index = static_cast<std::int32_t>(16.0f * en30_u(w));
  if (index < 0 || index > 15) return en30_report(w, "gkEne30_Init: rand-Index ausserhalb ENE30_HITPOINT[16]");
  std::copy(std::begin(en30_kJoints), std::end(en30_kJoints), family_work::joint_list(*w));
  w->mdflg &= ~0x20u;
  // mode1 = 0 keeps the brain off and mode2 = 0 selects no movement: the work waits in its place
  // until its mode2 is set from outside.
  en30_modes(w, 1, 0, 0, 0);
  w->hokan_rate = en30_kOne;
  w->hokan_count = 0;
  w->hp = en30::kHitPoints[index];
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->mtn_add = en30_kOne;
  // The record is allocated once and kept over restarts, together with the node positions saved in
  // it.
  if (!w->exp0) {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      en30_report(w, "gkEne_CallocWork");
    } else if (void* record = alloc(sizeof(ORVEK_EN30))) {
      w->exp0 = record;
      ORVEK_EN30* e = en30_ext(w);
      // Marks the positions as not saved until the service reports how many it stored;
      // gkEne30_SetMorph relies on the negative value.
      e->obj_n = -1;
      const auto save = en30_slot<SavePositions>(0);
      const std::int32_t saved = save ? save(w, 1, &e->obj_pos[0][0], 20) : 0;
      if (saved <= 0)
        en30_report(w, "gkEne30_Init: mdl[1].objP[i].pos");
      else
        e->obj_n = saved;
    }
  }
  if (const auto flat = en30_slot<SetNodeValue>(1)) {
    // Flattens the nodes the morph will raise, in line with shp_ct = 0 below.
    for (std::int32_t i = 5; i <= 15; ++i) flat(w, 0, i, 0.0f);
  } else {
    en30_report(w, "gkEne30_Init: mlwP->objP[5..15].pos[1]");
  }
  if (const auto hide = en30_slot<SetNodeHidden>(2)) {
    for (std::int32_t model = 0; model < 2; ++model) {
      // Shows nodes 1 and 16 again in both models; gkEne30_DD00 hides them while it dies.
      hide(w, model, 1, 0);
      hide(w, model, 16, 0);
    }
  } else {
    en30_report(w, "gkEne30_Init: mdl[0/1].objP[1/16].evalflags");
  }
  // The bit survives a restart, so a revived work does not start a second shadow.
  if (!(w->flg & en30_kShadow)) {
    if (const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start)) {
      shadow(en30_kShadowRecord, w, 16, 4.0f, 5.0f, 6.0f);
      w->flg |= en30_kShadow;
    } else {
      en30_report(w, "gkSetShadow");
    }
  }
  // Takes back the bit that both death steps set.
  w->stflg &= ~0x8u;
  w->cap_list = en30_kBody;
  if (w->exp0)
    en30_ext(w)->brain_ct = 20 + static_cast<std::int32_t>(20.0f * en30_u(w));
  else
    en30_report(w, "gkEne30_Init: EXP0_I(240)");
  en30_set_pair(w, "gkEne30_Init: obj_a/obj_b");
  w->mdflg &= ~en30_kMorph;
  w->shp_ct = 0.0f;
}

// Decides when to attack. It runs only while mode1 is not 0, and both choices set mode1 to 0, so
// no new decision falls into a running attack.
void gkEne30_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (!w->exp0) return en30_report(w, "gkEne30_BR00: exp0 fehlt");
  Player p{};
  if (!en30_read_player(w, p, "gkEne30_BR00: plp")) return;
  ORVEK_EN30* e = en30_ext(w);
  e->pl_dist = family_steps::hdist(w->px, w->pz, p.px, p.pz);
  // Counts 20 to 39 ticks between decisions. A counter already at 0 passes straight through.
  if (e->brain_ct != 0 && --e->brain_ct != 0) return;
  const float u = en30_u(w);
  // Leaves brain_ct at 0, so a player out of range is checked again on every tick and the attack
  // comes as soon as the distance falls below 15.
  if (e->pl_dist >= 15.0f) return;
  // About 70 percent of the draws choose the leap, provided the player passes the direction test
  // of 5461 units (30 degrees). Everything else grows and strikes.
  if (u > 0.3f && gkEne_CheckDirRange(w, p.px, p.pz, 5461)) {
    w->mode1 = 0, w->mode2 = 7, w->mode3 = 0;
  } else {
    w->mode1 = 0, w->mode2 = 2, w->mode3 = 0;
  }
  e->brain_ct = 20 + static_cast<std::int32_t>(20.0f * en30_u(w));
}

// Steers a goal heading in dir_ay and moves along ay, which swings around it. Near kin take
// precedence over the route, and the route over the direct way. An early return on a missing
// service skips the movement for that tick.
void gkEne30_MV01(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  std::int32_t& goal = family_work::dir_ay(*w);
  std::int32_t& phase = family_work::dir_ax(*w);
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~en30_kGrown) | en30_kCrawl;
    w->flg2 &= ~0x1u;
    en30_motion(w, 0, 8, en30_kRate);
    phase = 0;
    // ct0 times how long a chosen side is kept; ct1 holds that side as +1 or -1, with 0 for none
    // chosen yet.
    w->ct0 = 45;
    w->ct1 = 0;
    // The goal may be left from an earlier crawl; starting from the present heading avoids a
    // sudden turn.
    goal = w->ay;
    w->mode3 = 1;
  }
  const ORVEK_ENEMY_SERVICES* s = w->svc;
  if (!s || !s->table_count || !s->table_work) return en30_report(w, "gkEne30_MV01: ene/sys->ewk_n");
  float nearest = 100.0f;
  const std::int32_t n = std::min(s->table_count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* o = s->table_work(i);
    if (!o || o == w || !(o->flg & 0x1) || o->id != 30 || !(o->flg & en30_kCrawl)) continue;
    const float d = family_steps::hdist(w->px, w->pz, o->px, o->pz);
    const std::int32_t bearing = gkEne_GetVectorAngle(w->px - o->px, w->pz - o->pz);
    const std::int32_t off = s16(std::int64_t{bearing} - w->ay);
    // Only kin within a quarter circle on either side of the heading count, so those behind do not
    // disturb it.
    if (d < nearest && off >= -16383 && off <= 16383) {
      nearest = d;
      // The side is chosen once, away from the first kin found, and then kept. Choosing again each
      // tick could make it waver between two neighbours.
      if (w->ct1 == 0) w->ct1 = off < 0 ? 1 : -1;
    }
  }
  // Within 10 units it turns by 1092, about 6 degrees a tick, and ignores the player meanwhile.
  if (nearest < 10.0f) {
    goal = s16(std::int64_t{goal} + w->ct1 * 1092);
  } else {
    Player p{};
    if (!en30_read_player(w, p, "gkEne30_MV01: plp")) return;
    const auto route = en30_slot<CheckRoute>(5);
    if (!route) return en30_report(w, "gkCheckRoute (en30)");
    const NJS_VECTOR from{w->px, w->py, w->pz};
    const NJS_VECTOR target{p.px, p.py, p.pz};
    NJS_VECTOR next{};
    const std::int32_t answer = route(&from, &target, &next);
    if (answer < 0) return en30_report(w, "gkCheckRoute (en30): rom->rutp");
    // A low byte of 0xFF means that no waypoint is used: it heads straight for the player and has
    // to look for walls itself. Otherwise it turns toward the waypoint in next.
    if ((answer & 0xFF) == 0xFF) {
      const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
      if (!line) return en30_report(w, "gkCollisionCheckLine");
      // Feels 7 units ahead along the heading it really has, sway included.
      NJS_VECTOR to{w->px - 7.0f * sin_a(w->ay), w->py, w->pz - 7.0f * cos_a(w->ay)};
      NJS_VECTOR normal{};
      if (line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) {
        if (w->ct1 != 0) {
          goal = s16(std::int64_t{goal} + w->ct1 * 1092);
        } else {
          // Turning the wall normal into the work's own frame makes the sign of x tell on which
          // side the wall faces. The first turn is doubled to 2184, about 12 degrees; later ticks
          // keep the side at half that.
          const NJS_VECTOR local = orvek_enemy_turned_y(normal, -w->ay);
          if (local.x < 0.0f) {
            w->ct1 = 1;
            goal = s16(std::int64_t{goal} + 2 * 1092);
          } else {
            w->ct1 = -1;
            goal = s16(std::int64_t{goal} - 2 * 1092);
          }
        }
      } else {
        goal = s16(std::int64_t{goal} + en30_turn_from_goal(w, p.px, p.pz, 2184));
      }
    } else {
      goal = s16(std::int64_t{goal} + en30_turn_from_goal(w, next.x, next.z, 2184));
    }
  }
  // 910 units are 5 degrees, so one swing takes about 72 ticks.
  phase = s16(std::int64_t{phase} + 910);
  // The sway is added to the goal and never stored in it, so it stays within 5 degrees and does
  // not build up.
  w->ay = s16(std::int64_t{goal} + static_cast<std::int32_t>(910.0f * sin_a(phase)));
  // The speed pulses between 0.5 and 1.0, four times per swing. Nine ticks in, phase is 8190, the
  // sine of its double is nearly 1 and the speed is at its peak.
  w->spd = std::fabs(0.5f * sin_a(2 * phase)) + 0.5f;
  w->px -= sin_a(w->ay) * w->spd;
  w->pz -= cos_a(w->ay) * w->spd;
  if (w->ct0 == 0) {
    w->mode1 = 1;
    w->ct0 = 150;
    // Forgets the chosen side, so the next obstacle may be passed on the other one.
    w->ct1 = 0;
  } else {
    --w->ct0;
  }
}

// Grows in four ticks: shp_ct goes 300, 600, 900 and then 1200, cut to 1000. The strike of
// gkEne30_MV05 follows on the next tick.
void gkEne30_MV02(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    // Set before the model services are asked, so from its first tick of growing a hit is fatal,
    // whatever hit points are left.
    w->flg |= en30_kGrown;
    w->mtn_no = 2, w->frm_no = 0, w->hokan_count = 0;
    if (!en30_select_model(w, 0, "gkEne30_MV02: mlwP = mdl")) return;
    if (!en30_set_pair(w, "gkEne30_MV02: obj_a/obj_b")) return;
    w->mdflg |= en30_kMorph;
    w->shp_ct = 0.0f;
    en30_grow_splash(w);
    gkEne30_CallSE(w, 0x1230b);
    // Reached only when both model services worked; until then the first step repeats on each
    // tick.
    w->mode3 = 1;
  }
  w->shp_ct += 300.0f;
  if (w->shp_ct >= 1000.0f) {
    w->shp_ct = 1000.0f;
    // At full height the real second model replaces the morphed first one, and the morph bit must
    // go with it.
    if (!en30_select_model(w, 1, "gkEne30_MV02: mlwP = &mdl[1]")) return;
    w->mdflg &= ~en30_kMorph;
    w->mode1 = 0, w->mode2 = 5, w->mode3 = 0;
  }
  gkEne30_SetMorph(w);
}

// Shrinks by 35 a tick, which takes 29 ticks from 1000: after 28 it stands at 20, and the next
// step falls below 0. Until then en30_kGrown stays set and a hit still kills it.
void gkEne30_MV03(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    w->flg |= en30_kGrown;
    en30_motion(w, 2, 8, en30_kRate);
    if (!en30_select_model(w, 0, "gkEne30_MV03: mlwP = mdl")) return;
    if (!en30_set_pair(w, "gkEne30_MV03: obj_a/obj_b")) return;
    w->mdflg |= en30_kMorph;
    w->mode3 = 1;
    w->shp_ct = 1000.0f;
  }
  w->shp_ct -= 35.0f;
  if (w->shp_ct < 0.0f) {
    w->shp_ct = 0.0f;
    en30_select_model(w, 0, "gkEne30_MV03: mlwP = mdl");
    w->mdflg &= ~en30_kMorph;
    w->flg &= ~en30_kGrown;
    w->flg2 &= ~0x1u;
    // mode1 = 1 switches the brain on again together with the crawl.
    w->mode1 = 1, w->mode2 = 1, w->mode3 = 0;
  }
  gkEne30_SetMorph(w);
}

void gkEne30_MV04(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  // Picks one motion on the first tick and then does nothing. It sets no following mode, so it
  // lasts until mode2 is changed elsewhere.
  if (w->mode3 != 0) return;
  w->flg |= en30_kGrown;
  const auto index = static_cast<std::int32_t>(3.0f * en30_u(w));
  if (index < 0 || index > 2) return en30_report(w, "gkEne30_MV04: rand-Index ausserhalb mtn[3]");
  w->mode3 = 1;
  en30_motion(w, en30_kIdleMotions[index], 8, en30_kRate);
}

void gkEne30_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    w->flg |= en30_kGrown;
    if (!w->exp0) return en30_report(w, "gkEne30_MV05: exp0 fehlt");
    // pl_dist was last written by gkEne30_BR00, which does not run during growing or striking. On
    // that path it is the distance at the moment of decision, below 15, so all three entries are
    // drawn from.
    const float d = en30_ext(w)->pl_dist;
    const std::int32_t index = d < 30.0f   ? static_cast<std::int32_t>(3.0f * en30_u(w))
                               : d < 70.0f ? static_cast<std::int32_t>(2.0f * en30_u(w))
                                           : 0;
    if (index < 0 || index > 2) return en30_report(w, "gkEne30_MV05: rand-Index ausserhalb mtn[3]");
    en30_motion(w, en30_kStrikeMotions[index], 8, en30_kRateFast);
    const std::int32_t frames = en30_frames(w, w->mtn_no);
    if (frames == 0) return en30_report(w, "gkEne30_MV05: mnwP[mtn].frm_num");
    w->mode3 = 1;
    w->ct0 = frames - 2;
    // ct1 = 1 arms the strike; the first hit clears it, so one strike hurts the player at most
    // once.
    w->ct1 = 1;
    gkEne30_CallSE(w, 0x1230c);
  } else if (w->mode3 == 1) {
    if (w->ct0 == 0) {
      w->mode2 = 3, w->mode3 = 0;
    } else {
      --w->ct0;
    }
  }
  if (w->ct1 == 0) return;
  Player p{};
  if (!en30_read_player(w, p, "gkEne30_MV05: plp")) return;
  // A player with 0x4 set is not hit. The hit below sets that same bit, so several attackers
  // cannot hurt the player at once.
  if ((p.flg & 0x4u) || (p.stflg & 0x30u)) return;
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  for (std::int32_t joint = 8; joint <= 15; ++joint) {
    float m[16];
    if (!matrix || !matrix(w, joint, m)) return en30_report(w, "gkEne30_MV05: mlwP->owP[i].mtx");
    // Elements 12 to 14 of the joint's matrix are its position; each of the joints 8 to 15 is
    // tested with a radius of 3.
    const NJS_VECTOR at{m[12], m[13], m[14]};
    if (!gkEne_HitCheckPlayer(&at, 3.0f)) continue;
    gkEne30_CallSE(w, 0x1230d);
    p.flg |= 0x10004u;
    p.stflg |= 0x10000u;
    p.hp = std::max(orvek::wrap_sub(p.hp, 5), 0);
    gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF{w, 1, 0}, 10, 1);
    p.mode0 = 2;
    // 1 when the headings of attacker and player differ by at most a quarter circle, else 0. The
    // s16 wrap makes 65000 against 200 a difference of 736 and not 64800.
    p.mode1 = std::abs(s16(std::int64_t{w->ay} - p.ay)) <= 16384 ? 1 : 0;
    p.mode2 = p.mode3 = 0;
    en30_write_player(w, p, "gkEne30_MV05: plp schreiben");
    w->ct1 = 0;
    return;
  }
}

// Brings the work out of its hatch: 11 ticks at one unit each, with a splash in the first ten.
void gkEne30_MV06(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~en30_kGrown) | 0x100068u;
    w->flg2 &= ~0x1u;
    w->mdflg &= ~en30_kHidden;
    w->mtn_no = 0, w->frm_no = 0, w->hokan_count = 0;
    w->spd = 1.0f;
    w->ct0 = 0;
    w->ax = 0;
    w->mode3 = 1;
  }
  w->px -= sin_a(w->ay);
  w->pz -= cos_a(w->ay);
  if (w->ct0 < 10) en30_exit_splash(w);
  if (w->ct0++ >= 10) {
    // Collision is switched on only once it is out, so that walls do not push it back on the way.
    w->flg |= en30_kCollide;
    w->mode1 = 1, w->mode2 = 1, w->mode3 = 0;
    if (w->exp0)
      en30_ext(w)->brain_ct = 0;
    else
      en30_report(w, "gkEne30_MV06: EXP0_I(240)");
  }
}

// A leap with its velocity kept in tgt 0 to 2. en30_kAir marks the flight; en30_collide clears it
// on landing, and the tick after that ends the leap here.
void gkEne30_MV07(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  Player p{};
  if (w->mode3 == 0) {
    if (!en30_read_player(w, p, "gkEne30_MV07: plp")) return;
    w->flg = (w->flg & ~0x80060u) | en30_kAir;
    w->flg2 &= ~0x1u;
    w->mtn_no = 0, w->frm_no = 0, w->mtn_add = 0, w->hokan_count = 0;
    // Limits the leap to about 100 ticks; see the end of the method.
    w->ct0 = 100;
    const float h = family_steps::hdist(w->px, w->pz, p.px, p.pz);
    // Covers the distance to the player in ten ticks, but along its own heading and not toward the
    // player. At a distance of 12 it moves 1.2 a tick.
    family_work::set_tgt(*w, 0, -sin_a(w->ay) * h / 10.0f);
    family_work::set_tgt(*w, 1, 3.0f);
    family_work::set_tgt(*w, 2, -cos_a(w->ay) * h / 10.0f);
    w->mode3 = 1;
  } else if ((w->flg & en30_kAir) && !en30_read_player(w, p, "gkEne30_MV07: plp")) {
    return;
  }
  if (w->flg & en30_kAir) {
    float v[3] = {family_work::tgt(*w, 0), family_work::tgt(*w, 1), family_work::tgt(*w, 2)};
    w->px += v[0], w->py += v[1], w->pz += v[2];
    // With 3.0 upward at the start and 0.4 less each tick, it is back at its starting height after
    // 16 ticks, unless it hits something.
    v[1] -= 0.4f;
    if (v[1] > 0.0f)
      w->ax += (0x4000 - w->ax) / 4;
    else
      w->ax -= w->ax / 4;
    const NJS_VECTOR at{w->px, w->py, w->pz};
    // The hit sets 0x4 and writes the player back, so the next ticks of the same leap do not hurt
    // again while that bit stays set.
    if (!(p.flg & 0x4u) && gkEne_HitCheckPlayer(&at, 2.0f)) {
      p.flg |= 0x10004u;
      p.stflg |= 0x10000u;
      p.mode0 = 2, p.mode1 = p.mode2 = p.mode3 = 0;
      p.hp = std::max(orvek::wrap_sub(p.hp, 5), 0);
      en30_write_player(w, p, "gkEne30_MV07: plp schreiben");
      const NJS_VECTOR dir{v[0], v[1], v[2]};
      if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
        blood(&at, &dir, 0, 10, 1);
      else
        en30_report(w, "gkEne_SetBloodEffect4");
      v[1] = 0.5f;
      // Bounces back at 60 percent of its speed. This comes after the blood effect, which needs
      // the direction of the impact.
      v[0] *= -0.6f, v[2] *= -0.6f;
    }
    for (int a = 0; a < 3; ++a) family_work::set_tgt(*w, a, v[a]);
  } else {
    w->mode1 = 1, w->mode2 = 1;
    // Gives back what the start of the leap took: the bits 0x60, the running motion and a level
    // pitch.
    w->flg |= 0x60u;
    w->mode3 = 0;
    w->mtn_add = en30_kOne;
    w->ax = 0;
    w->py = 24.0f;
  }
  if (w->ct0 == 0)
    w->mode0 = 0;
  else
    --w->ct0;
}

// Gathers the damage of all body parts and decides between a flinch and death.
void gkEne30_DamageInit(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  const std::int32_t n = count ? count(w) : 0;
  if (n == 0) return en30_report(w, "gkEne30_DamageInit: mlwP->obj_num");
  if (n > 64 || n < 0) return en30_report(w, "gkEne30_DamageInit: mlwP->obj_num > dam[64]");
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    sum += w->dam[i];
    // Each entry is cleared as it is read, so the same damage is not counted again at the next
    // hit.
    w->dam[i] = 0;
  }
  if (sum <= 0) return;
  // Sum and subtraction use 64 bits and are clamped, so a huge total cannot wrap round to positive
  // hit points.
  w->hp = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{w->hp} - sum, INT32_MIN));
  if (const auto burst = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst))
    burst(w, 2, 1, nullptr, 0);
  else
    en30_report(w, "gkEne_SetBloodEffectBurst");
  // Exactly 0 hit points still survive: from 2, a hit of 2 leads to a flinch and a hit of 3 to
  // death. A grown one dies from any damage above 0.
  if (w->hp >= 0 && !(w->flg & en30_kGrown)) {
    // In the air the damage counts but the mode stays, so that the leap can finish.
    if (!(w->flg & en30_kAir)) en30_modes(w, 3, 0, 1, 0);
    return;
  }
  w->dvx = 0.0f, w->dvy = -1.0f, w->dvz = 0.0f;
  const NJS_VECTOR up{0.0f, 1.0f, 0.0f};
  gkEne_SetBloodEffect(w, 2, 5, &up);
  w->mode0 = 4, w->mode3 = 0;
  if (const auto mince = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetMinceEffect)) {
    mince(w, 258, 3);
    mince(w, 259, 2);
  } else {
    en30_report(w, "gkEne_SetMinceEffect");
  }
  // A grown one collapses visibly in gkEne30_DD00; a small one vanishes at once in gkEne30_DD01.
  w->mode2 = (w->flg & en30_kGrown) ? 0 : 1;
}

// Death while grown: it sinks, disappears, waits and restarts. Both services are checked before
// anything changes, so a failed start can simply be repeated.
void gkEne30_DD00(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    const std::int32_t frames = en30_frames(w, 4);
    if (frames == 0) return en30_report(w, "gkEne30_DD00: mnwP[mtn].frm_num");
    const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide);
    if (!hide) return en30_report(w, "gkEne30_DD00: mlwP->objP[1/16].evalflags");
    w->stflg |= 0x8u;
    w->mtn_no = 4;
    // Without en30_kCrawl its kin no longer steer around it in gkEne30_MV01, and without 0x8
    // en30_check_kin ignores it.
    w->flg = (w->flg & ~(en30_kCrawl | 0x20u | 0x8u)) | 0x8002u;
    w->frm_no = 0, w->hokan_count = 8, w->hokan_rate = en30_kRateFast;
    w->ct0 = frames - 1;
    hide(w, 1, 1);
    hide(w, 16, 1);
    gkEne30_CallSE(w, 0x1230e);
    w->mode3 = 1;
  }
  if (w->mode3 == 1) {
    if (w->ct0 == 0)
      w->mtn_add = 0;
    else
      --w->ct0;
    // From a full 1000 this takes 54 ticks: after 53 it is at 205, then 190 falls below the limit.
    // Killed while still growing or shrinking, it sinks for a shorter time.
    w->shp_ct -= 15.0f;
    if (w->shp_ct < 200.0f) {
      w->shp_ct = 0.0f;
      w->mode3 = 2;
    }
    gkEne30_SetMorph(w);
    // Sends a burst of blood at irregular intervals, along the line from joint 6 to joint 7. The
    // counter is drawn again even if the matrices are missing, which also spaces out the reports.
    if (w->ct1 <= 0) {
      const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
      float a[16], b[16];
      if (!matrix || !matrix(w, 6, a) || !matrix(w, 7, b)) {
        en30_report(w, "gkEne30_DD00: mlwP->owP[6/7].mtx");
      } else {
        w->dvx = b[12] - a[12], w->dvy = b[13] - a[13], w->dvz = b[14] - a[14];
        gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 0, 0}, 0, 7, nullptr, 0);
      }
      w->ct1 = 16 + static_cast<std::int32_t>(8.0f * en30_u(w));
    } else {
      --w->ct1;
    }
    if (w->mode3 == 1) return;
  }
  // The last sinking tick runs straight on into this step and the countdown below.
  if (w->mode3 == 2) {
    w->mdflg |= en30_kHidden;
    gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{w, 0, 0}, 3, 7, nullptr, 0);
    w->mode3 = 3;
    w->ct0 = 60;
  }
  if (w->ct0 == 0)
    w->mode0 = 0;
  else
    --w->ct0;
}

void gkEne30_DD01(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (w->mode3 == 0) {
    w->flg = (w->flg & ~(en30_kCrawl | 0x20u | 0x8u)) | 0x8002u;
    gkEne30_CallSE(w, 0x1230e);
    w->stflg |= 0x8u;
    w->mdflg |= en30_kHidden;
    w->mode3 = 1;
    w->ct0 = 60;
  }
  if (w->ct0 == 0)
    w->mode0 = 0;
  else
    --w->ct0;
}

namespace en30 {
namespace {

void en30_move(ORVEK_ENEMY_WORK* w) {
  // The brain goes first, so a mode it chooses already moves the work in this tick.
  if (w->mode1 != 0) {
    if (w->type == 0)
      gkEne30_BR00(w);
    else
      en30_report(w, "gkEne30_BrainType");
  }
  switch (w->mode2) {
    case 0:
      break;
    case 1:
      gkEne30_MV01(w);
      break;
    case 2:
      gkEne30_MV02(w);
      break;
    case 3:
      gkEne30_MV03(w);
      break;
    case 4:
      gkEne30_MV04(w);
      break;
    case 5:
      gkEne30_MV05(w);
      break;
    case 6:
      gkEne30_MV06(w);
      break;
    case 7:
      gkEne30_MV07(w);
      break;
    default:
      en30_report(w, "gkEne30_MoveMode2");
      break;
  }
  // Hits are taken up only here, in mode0 1. One that arrives during a flinch stays marked until
  // the work moves again. The bit is cleared first, so a failed damage step is not repeated.
  if (w->flg & en30_kHit) {
    w->flg &= ~en30_kHit;
    gkEne30_DamageInit(w);
  }
}

void en30_damage(ORVEK_ENEMY_WORK* w) {
  if (w->mode2 == 0) {
    if (w->mode3 == 0) {
      en30_motion(w, 2, 8, en30_kRateFast);
      // Plays at double speed for the ten ticks and goes back to normal before the shrinking of
      // gkEne30_MV03 follows.
      w->mtn_add = 2 * en30_kOne;
      w->ct0 = 10;
      w->mode3 = 1;
    } else if (w->ct0 == 0) {
      w->mtn_add = en30_kOne;
      en30_modes(w, 1, 0, 3, 0);
    } else {
      --w->ct0;
    }
  } else if (w->mode2 == 1) {
    if (w->mode3 == 0) {
      en30_motion(w, 9, 8, en30_kRateFast);
      w->mtn_add = en30_kOne;
      w->mode3 = 1;
    } else if (w->frm_no == 0) {
      en30_modes(w, 1, 1, 1, 0);
      w->mtn_add = en30_kOne;
    }
  } else {
    en30_report(w, "gkEne30_DamageMode2");
  }
}

}  // namespace
}  // namespace en30

// One tick: first the step of the current mode, then motion, pushes, collision and the model. The
// order matters, since collision has to see the final movement and the model the final position.
void gkEne30(ORVEK_ENEMY_WORK* w) {
  using namespace en30;
  if (!w) return;
  // Every random draw relies on this test. Without the service the whole tick is dropped, model
  // update included.
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random)) return en30_report(w, "rand (en30)");
  switch (w->mode0) {
    case 0:
      gkEne30_Init(w);
      break;
    case 1:
      en30_move(w);
      break;
    case 2:
      break;
    case 3:
      en30_damage(w);
      break;
    case 4:
      if (w->mode2 == 0)
        gkEne30_DD00(w);
      else if (w->mode2 == 1)
        gkEne30_DD01(w);
      else
        en30_report(w, "gkEne30_DeadMode2");
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en30_report(w, "gkEne_Event");
      break;
    default:
      en30_report(w, "gkEne30_Mode0");
      break;
  }
  if (!w->lkwkp)
    en30_report(w, "gkEne30: lkwkp == NULL (gkEne13_Init en13.c:217-227 fehlt)");
  else if (w->lkwkp->stflg & en30_kLinkHidden)
    w->stflg |= en30_kLinkHidden;
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, w->mtn_md);
  else
    en30_report(w, "gkSetMotion");
  // A grown one is neither pushed by the player nor by other enemies.
  if (!(w->flg & en30_kGrown)) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      en30_report(w, "gkCheckPlayer");
    if (const auto apart = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
      apart(w);
    else
      en30_report(w, "gkCheckEnemies");
    en30_check_kin(w);
  }
  if (w->flg & en30_kCollide) en30_collide(w);
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    en30_report(w, "gkCalcModel");
  if (const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr))
    weapon(w, 0, 3, 3.0f);
  else
    en30_report(w, "gkEne_SetWeponAtr");
}
