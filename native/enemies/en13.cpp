// Family 13, the hatch creature: its tables, the tick with the camera shake,
// the init that builds the children and links the room's family-14 and
// family-30 works, the brains, the actions, the damage, the death, the
// player hold and the entries family 18 calls.
#include <algorithm>
#include <cmath>

#include "assets/wrapping.h"
#include "bridge/zonzon_services.h"
#include "enemies/en13_support.h"
#include "enemies/en14.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en13 {

// Drives the creature through a tick picked by mode0: Init builds the children, Move lets a brain
// choose an action in mode2, and the damage, death and event steps take over when mode0 changes.
// Motion, model, camera shake and the player hold then run after whichever step it was. Brains and
// actions meet in the extension: hatch_no and tentacle_no say which hatch acts, the pauses say
// when, and hits left on the parts are gathered at the end of Move. This table holds the held
// player's motions, one row per ply_id.
const std::int32_t kPlayerMotions[3][8] = {
    {10, 11, 12, 13, 15, 14, 0, 0}, {16, 17, 18, 19, 21, 20, 0, 0}, {16, 17, 18, 19, 21, 20, 0, 0}};
// Indexed by hatch number, in the creature's own frame; PutAttacker turns a row by ay before
// adding it to the position.
const float kHatchOffsets[3][3] = {{0, 0, -25}, {-20, 0, -13}, {20, 0, -13}};
// Added to ay for the same hatch number. A full turn is 65536, so 8192 is 45 degrees.
const std::int32_t kHatchAngles[3] = {0, 8192, -8192};
const std::int32_t kStrikeMotions[6] = {6, 4, 8, 7, 5, 9};

namespace {

// The held player's root travel. Only the leading rows of each table are
// known; the rows after them belong with the player motions of the
// creature's library and stay zero here (the held player keeps its place on
// those frames) until a library supplies them.
constexpr Travel kT0Id0{{{0, 0, 0}, {0, -0.620734f, -2.12481f}, {0, -0.627121f, -2.187942f}}, 20};
constexpr Travel kT1Id0{{{0, 0, 0}, {0, -1.059124f, 1.89403f}}, 20};
// Table 2 goes with the release motion R[3] in PlayerControl, tables 0 and 1 with the opening
// motions R[0] and R[1].
constexpr Travel kT2Id0{{{0, 0, 0}, {0.000189f, 0.000204f, 0.024727f}}, 52};
constexpr Travel kT0Id1{{{0, 0, 0}, {0, -0.779553f, -1.461983f}}, 20};
constexpr Travel kT1Id1{{{0, 0, 0}}, 20};
constexpr Travel kT2Id1{{{0, 0, 0}}, 50};

// The creature's objects whose node keeps x and z of its scale at death.
constexpr bool en13_keeps_xz(std::int32_t i) { return i == 1 || i == 4 || i == 7 || i == 11 || i == 15 || i == 19; }

// Each axis gets a * r - a / 2, so with r from 0 to 1 and a = 1 the offset lies within half a unit
// either way. Without the hold flag the strength falls to 0.9 of itself per tick: from 1 it drops
// under 0.01 after 44 ticks, and from then on a zero offset is sent so that the camera comes to
// rest.
void en13_camera_shake(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  const auto offset = en13_module_slot<CameraOffset>(5);
  if (!offset) return en13_report(w, "cam.ofx/ofy/ofz (en13)");
  const bool hold = w->flg & en13_kShakeHold;
  const float a = e->shake;
  if (!hold && a <= 0.01f) return offset(0.0f, 0.0f, 0.0f);
  float r[3];
  for (float& v : r)
    if (!en13_draw(w, v)) return;
  offset(a * r[0] - a / 2, a * r[1] - a / 2, a * r[2] - a / 2);
  if (!hold) e->shake = a * 0.9f;
}

// The largest damage of the parts hit this tick (and of the family-14 part);
// false after a en13_report. `need_small` asks for a listed family-30 work before
// a family-14 hit counts.
struct en13_Damage {
  // InitDamage takes 0 as no hit at all.
  std::int32_t amount = 0;
  // Bit 0x4 of the hit part's flg2; it keeps the hit sound for weapons 15 to 17.
  bool flag2 = false;
  std::int32_t weapon = 0;
};
// Hits in one tick are not added up: damages of 30, 50 and 50 give 50, with the weapon of the
// first part that reached it, because a tie does not replace the best. Each hit flag is cleared
// before its damage is read, so a hit counts once, even when a later part ends the search with a
// report.
bool en13_collect_damage(ORVEK_ENEMY_WORK* w, bool first, en13_Damage& best) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  for (ORVEK_ENEMY_WORK* part : e->part) {
    if (!part || !(part->flg & en13_kHit)) continue;
    part->flg &= ~en13_kHit;
    const std::int32_t d = gkEne18_HitMark(part);
    if (d < 0) {
      en13_report(w, "gkEne18_HitMark (en13)");
      return false;
    }
    if (d > best.amount) best = {d, (part->flg2 & 0x4) != 0, part->wpnr_no};
  }
  ORVEK_ENEMY_WORK* tail = e->tail_part;
  if (!tail) {
    en13_report(w, first ? "gkEne13_InitDamage: exp0[112] (EN14) NULL" : "gkEne13_Damage: exp0[112] (EN14) NULL");
    return false;
  }
  // Only a family-14 work of type 0 takes part; en13_parts_hit must use the same condition, or a
  // hit would be seen there and not collected here.
  if (tail->type == 0 && (tail->flg & en13_kHit)) {
    tail->flg &= ~en13_kHit;
    const std::int32_t d = gkEne14_HitMark(tail);
    if (d < 0) {
      en13_report(w, "gkEne14_HitMark (en13)");
      return false;
    }
    if (d > best.amount) {
      // On the first hit flag2 is read from small[0], not from the tail, so the list must hold a
      // work before the line below reads through it. The test applies only when the tail's damage
      // is the largest.
      if (first && (e->small_count <= 0 || !e->small[0])) {
        en13_report(w, "gkEne13_InitDamage: exp0[44] NULL (en13.c:769)");
        return false;
      }
      best = {d, first ? (e->small[0]->flg2 & 0x4) != 0 : false, tail->wpnr_no};
    }
  }
  return true;
}

// Looks without clearing, so that en13_collect_damage still finds the flags.
bool en13_parts_hit(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  for (ORVEK_ENEMY_WORK* part : e->part)
    if (part && (part->flg & en13_kHit)) return true;
  return e->tail_part && e->tail_part->type == 0 && (e->tail_part->flg & en13_kHit);
}

// The first tick only passes mode0 = 4 on to the children; the shrinking starts on the next one.
// The factor comes from mode2, for example 0.97 for 0 and 0.99 for 1, and reaches gkEne13_Finish
// through spd.
void en13_death_step(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  if (w->mode3 == 0) {
    // The works MakeChild built. The family-14 and family-30 works were found in the table by Init
    // and keep their own modes.
    ORVEK_ENEMY_WORK* children[] = {e->tentacle, e->body,    e->hatch[0], e->hatch[1], e->hatch[2],
                                    e->part[0],  e->part[1], e->part[2],  e->part[3],  e->part[4], e->part[5]};
    for (ORVEK_ENEMY_WORK* c : children)
      if (c) en13_set_modes(c, 4, 0, 0, 0);
    w->mode3 = 1;
    return;
  }
  w->spd = static_cast<float>(w->mode2) / 50.0f + 0.97f;
  gkEne13_Finish(w);
}

void en13_event_step(ORVEK_ENEMY_WORK* w) {
  if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
    event(w);
  else
    en13_report(w, "gkEne_Event (en13)");
}

// The brains' shared first steps: the player's distance and its x and z;
// false when the brain does nothing this tick.
bool en13_brain_distance(ORVEK_ENEMY_WORK* w, float& d, float& x, float& z) {
  // At 0 hit points the brain still runs; it stops below that, which is also where the death test
  // in gkEne13_Damage begins.
  if (w->hp < 0) return false;
  Player p{};
  if (!en13_read_player(w, p)) return false;
  d = family_steps::hdist(w->px, w->pz, p.px, p.pz);
  x = p.px, z = p.pz;
  return true;
}

// Returns the value after the step and rests at 0, so a pause of 30 first reads 0 on the thirtieth
// call.
std::int32_t en13_count_down(std::int32_t& c) { return c > 0 ? --c : c; }

// A tentacle strike out of hatch h (MV03).
void en13_strike_from(ORVEK_ENEMY_WORK* w, std::int32_t h, std::int32_t number) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  e->hatch_no = h;
  e->tentacle_no = number;
  // mode1 = 0 keeps the brain off until MV01 sets it back to 1; mode2 = 3 runs MV01 with its
  // tentacle argument 1.
  en13_set_modes(w, w->mode0, 0, 3, 0);
  e->attack_pause = 30;
  // This is the way back from type 1 to type 0. BrainType1 does not count release_pause down
  // itself, so there each strike takes one off: from 15, the sixteenth strike finds 0 and switches
  // the type.
  if (e->release_pause == 0)
    w->type = 0;
  else
    --e->release_pause;
}

}  // namespace

// An out-of-range table is clamped to 0 to 2, and each ply_id other than 0 shares the second set.
const Travel& travel(std::int32_t table, std::int32_t ply_id) {
  static constexpr const Travel* kTables[2][3] = {{&kT0Id0, &kT1Id0, &kT2Id0}, {&kT0Id1, &kT1Id1, &kT2Id1}};
  return *kTables[ply_id == 0 ? 0 : 1][std::clamp(table, 0, 2)];
}

}  // namespace en13

using namespace en13;

void gkEne13(ORVEK_ENEMY_WORK* w) {
  if (!w) return;
  // Mode 0 may come without an extension because Init allocates it; the other steps read through
  // exp0 at once.
  if (w->mode0 != 0) {
    if (!w->exp0) return en13_report(w, "gkEne13: exp0 fehlt");
    if (w->mode0 > 5) return en13_report(w, "gkEne13_Mode0[mode0]");
  }
  switch (w->mode0) {
    case 0: gkEne13_Init(w); break;
    case 1: gkEne13_Move(w); break;
    case 3: gkEne13_Damage(w); break;
    case 4: en13_death_step(w); break;
    case 5: en13_event_step(w); break;
    default: break;
  }
  // Init may have failed to get its extension, and the shake and the steps after it need one.
  if (!w->exp0) return;
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) return en13_report(w, "gkSetMotion (en13)");
  motion(w, w->mtn_add, w->mtn_md);
  const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!model) return en13_report(w, "gkCalcModel (en13)");
  model(w);
  // Runs after the mode step, so a shake strength set there shows in the same tick. During an
  // event the camera offset is left alone.
  if (w->mode0 != 5) en13_camera_shake(w);
  gkEne13_PlayerControl(w);
}

// Returns null after a report when the service is missing or gives no work; Init then stays in
// mode 0 and tries again on the next tick.
ORVEK_ENEMY_WORK* gkEne13_MakeChild(ORVEK_ENEMY_WORK* parent, std::int32_t id, std::int32_t type, std::int32_t part,
                                    ORVEK_ENEMY_WORK* link) {
  const auto make = en13_module_slot<MakeChildSlot>(0);
  if (!make) {
    en13_report(parent, "gkEne13_Init: eneset.c:170 Kindwork");
    return nullptr;
  }
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 0x8081;
  spawn.id = static_cast<std::uint16_t>(id);
  ORVEK_ENEMY_WORK* child = make(parent, &spawn, part, link);
  if (!child) {
    en13_report(parent, "gkEne13_Init: eneset.c:170 ene[] voll oder mdl fehlt");
    return nullptr;
  }
  child->type = static_cast<std::uint16_t>(type);
  for (int a = 0; a < 3; ++a) family_work::set_lk_ofs(*child, a, 0.0f);
  child->lkono = 0;
  // Set to the parent even when link names another work: the six parts are made with e->body as
  // link, yet lkwkp leads them to the creature.
  child->lkwkp = parent;
  return child;
}

// Can run over several ticks. Everything before the child building is simply set again, while the
// extension and the children are made only where their pointer is still null, so a retry goes on
// where the last one stopped.
void gkEne13_Init(ORVEK_ENEMY_WORK* w) {
  w->flg2 |= 0x1u;
  w->mdflg |= 0x20u;
  w->flg = (w->flg & ~0x06u) | 0x8018u;
  w->wall_r = 5.0f;
  w->wall_h = 1.0f;
  family_work::car_h(*w) = 3.0f;
  const auto mode = en13_module_slot<GameMode>(6);
  std::int32_t gm_mode = 0;
  if (!mode || !mode(&gm_mode)) return en13_report(w, "gkEne13_Init: sys->gm_mode");
  // With 400 the creature starts below the 600 threshold of InitDamage, so its first reaction
  // comes under 200.
  w->hp = gm_mode == 2 ? 400 : 700;
  // Leaves the init mode early; each failure up to the model steps puts mode0 back to 0 through
  // unfinished.
  en13_set_modes(w, 1, 1, 0, 0);
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = 0;
  w->mtn_md = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  // Until every child exists the creature stays in its init and tries again
  // each tick: its move, damage and death steps use the children.
  const auto unfinished = [w] { w->mode0 = 0; };
  const auto share = en13_module_slot<ShareMotions>(1);
  if (!w->exp0) {
    // Both services are tested before the allocation, so no extension is taken while the children
    // could not be built.
    if (!en13_module_slot<MakeChildSlot>(0)) return unfinished(), en13_report(w, "gkEne13_Init: eneset.c:170 Kindwork");
    if (!share) return unfinished(), en13_report(w, "gkEne13_Init: mnwP/mnwPb/skp[13]");
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) return unfinished(), en13_report(w, "gkEne_CallocWork (en13)");
    w->exp0 = alloc(sizeof(ORVEK_EN13_WORK));
    if (!w->exp0) return unfinished(), en13_report(w, "gkEne13_Init: EXP-Budget erschoepft");
  }
  ORVEK_EN13_WORK* e = en13_ext(w);
  // Types 1, 2 and 3 sit on the creature's parts 1, 4 and 7. The null test keeps a hatch made on
  // an earlier tick from being made twice.
  for (int h = 0; h < 3; ++h)
    if (!e->hatch[h] && !(e->hatch[h] = gkEne13_MakeChild(w, 18, 1 + h, 1 + 3 * h, nullptr))) return unfinished();
  if (!e->body && !(e->body = gkEne13_MakeChild(w, 18, 0, 10, nullptr))) return unfinished();
  // Must follow the body, which is passed as link.
  for (int k = 0; k < 6; ++k)
    if (!e->part[k] && !(e->part[k] = gkEne13_MakeChild(w, 18, 4 + k, 10, e->body))) return unfinished();
  if (!e->tentacle) {
    if (!(e->tentacle = gkEne13_MakeChild(w, 31, 0, 13, nullptr))) return unfinished();
    if (!share) return unfinished(), en13_report(w, "gkEne13_Init: mnwP/mnwPb/skp[13]");
    share(e->tentacle, w);
  }
  const auto set_call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::set_dispatch_slot);
  if (!set_call) return unfinished(), en13_report(w, "gkEne_SetCallFunc(gkEne13B, 31)");
  // Id 31 is the tentacle's, so its work is run by gkEne13B.
  set_call(31, &gkEne13B);
  const auto root = en13_module_slot<WorkCheck>(3);
  if (!root) return unfinished(), en13_report(w, "gkEne13_Init: mlwP->objP = exp0[92..104]");
  // Fetched before the loop below, so a missing service is noticed before the first model is
  // touched.
  const auto restore = en13_module_slot<WorkCheck>(2);
  if (!restore) return unfinished(), en13_report(w, "gkEne13_Init: gkEne13_RestoreObject");
  ORVEK_ENEMY_WORK* const models[4] = {e->body, e->hatch[0], e->hatch[1], e->hatch[2]};
  for (ORVEK_ENEMY_WORK* c : models)
    if (!root(c)) return unfinished(), en13_report(w, "gkEne13_Init: exp0[92..104] Wurzel");
  if (!restore(w)) return unfinished(), en13_report(w, "gkEne13_RestoreObject(epw)");
  for (ORVEK_ENEMY_WORK* c : models)
    if (!restore(c)) return unfinished(), en13_report(w, "gkEne13_RestoreObject(Kind)");
  // Starts the list afresh, since a retried init would otherwise enter the same works again. From
  // here on a missing service is reported without putting mode0 back.
  e->small_count = 0;
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  if (!count) return en13_report(w, "sys->ewk_n (en13)");
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!at) return en13_report(w, "ene[] (en13)");
  const std::int32_t n = count();
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    if (!o || !(o->flg & 0x1)) continue;
    if (o->id == 30) {
      // The list has twelve places, so this test must come before the write below.
      if (e->small_count >= 12)
        return en13_report(w, "gkEne13_Init: mehr als 12 id-30-Works ueberschreiben exp0[92]");
      e->small[e->small_count++] = o;
      o->lkwkp = w;
    } else if (o->id == 14) {
      // With several family-14 works in the table the last one found stays.
      e->tail_part = o;
      o->lkwkp = w;
    }
  }
  // All three count in brain ticks: they stand still while mode1 is 0, that is, during an action.
  e->release_pause = 15;
  e->attack_pause = 30;
  e->strike_timer = 45;
}

// The brain runs before the action, so what it chooses starts in the same tick. Hits are looked at
// last, so a reaction set by InitDamage overrides the action's modes. An unknown type or mode2
// returns before that and leaves the hit flags standing.
void gkEne13_Move(ORVEK_ENEMY_WORK* w) {
  if (w->mode1 == 1) {
    if (w->type == 0)
      gkEne13_BrainType0(w);
    else if (w->type == 1)
      gkEne13_BrainType1(w);
    else
      return en13_report(w, "gkEne13_BrainType[type]");
  }
  switch (w->mode2) {
    case 0:
      if (w->mode3 == 0) {
        en13_start_motion(w, 0);
        w->mode3 = 1;
      }
      break;
    case 1: gkEne13_MV01(w, 0); break;
    case 2: gkEne13_MV02(w); break;
    case 3: gkEne13_MV01(w, 1); break;
    default: return en13_report(w, "gkEne13_MoveMode2[mode2]");
  }
  if (en13_parts_hit(w)) gkEne13_InitDamage(w);
}

void gkEne13_MV02(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  if (w->mode3 == 0) {
    en13_start_motion(w, 2);
    ORVEK_ENEMY_WORK* tail = e->tail_part;
    if (!tail) return en13_report(w, "gkEne13_MV02: exp0[112] (EN14) NULL");
    if (tail->type == 0) tail->mode2 = 2, tail->mode3 = 0;
    const std::int32_t n = gkEne13_GetFrameCount(w, 2);
    // A count of 40 sets ct0 to 39, and the action ends on the fortieth tick after this one. With
    // a count of 0 mode3 stays 0 and the start is repeated.
    if (n != 0) w->mode3 = 1, w->ct0 = n - 1;
    return;
  }
  if (w->ct0-- == 0) w->mode1 = 1, w->mode2 = 0, w->mode3 = 0;
}

// Mode2 1 calls this with 0 to open a hatch for a family-30 work, mode2 3 with 1 for a strike. The
// hatch is not switched at the start but on the eleventh tick after it, when ct0 has run from 10
// to 0.
void gkEne13_MV01(ORVEK_ENEMY_WORK* w, std::int32_t tentacle) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  if (w->mode3 == 0) {
    en13_start_motion(w, 1);
    ORVEK_ENEMY_WORK* tail = e->tail_part;
    if (!tail) return en13_report(w, "gkEne13_MV01: exp0[112] (EN14) NULL");
    if (tail->type == 0) tail->mode2 = 1, tail->mode3 = 0;
    w->mode3 = 1;
    w->ct0 = 10;
    return;
  }
  // Frame 0 after the start tick is taken as the motion having come round, which gives control
  // back to the brain.
  if (w->frm_no == 0) w->mode1 = 1, w->mode2 = 0, w->mode3 = 0;
  // Passes once only: ct0 goes on below 0 afterwards, so the hatch is not switched again during
  // this motion.
  if (w->ct0-- != 0) return;
  // The hatch is addressed through the extension, whatever entries of the
  // enemy table the hatches stand in.
  if (!orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work)) return en13_report(w, "ene[] (en13 exp0[8] + EXP0_I(128))");
  ORVEK_ENEMY_WORK* hatch = e->hatch_no >= 0 && e->hatch_no < 3 ? e->hatch[e->hatch_no] : nullptr;
  if (!hatch) return en13_report(w, "ene[idx_ct + EXP0_I(128)] ausserhalb (en13)");
  hatch->mode3 = 0;
  // Strike numbers 0 to 2 give 5 and numbers 3 to 5 give 4. For hatch 1 the brain passes 1 or 4,
  // hence mode2 5 or 4.
  hatch->mode2 = tentacle == 0 ? 2 : e->tentacle_no < 3 ? 5 : 4;
}

// Mode2 4 and 5 are the two strike modes MV01 sets. Before MV01 has set them, the brain is held
// off by mode1 = 0 instead.
bool gkEne13_HatchAttacking(ORVEK_ENEMY_WORK* w) {
  if (!w || !w->exp0) return false;
  for (ORVEK_ENEMY_WORK* h : en13_ext(w)->hatch)
    if (h && (h->mode2 == 4 || h->mode2 == 5)) return true;
  return false;
}

// Returns 0 and leaves out untouched when no random number can be drawn. A draw of 0.9 or more
// takes hatch 0 wherever the player stands.
std::int32_t gkEne13_PickHatch(ORVEK_ENEMY_WORK* w, float player_x, float player_z, std::int32_t* out) {
  const std::int32_t theta = gkEne_GetVectorAngle(w->px - player_x, w->pz - player_z);
  float r = 0;
  if (!en13_draw(w, r)) return 0;
  std::int32_t h = 0;
  if (r < 0.9f) {
    // The 16-bit wrap gives the shorter way round: theta 2000 and ay 60000 differ by -58000, which
    // wraps to 7536 and so picks hatch 1. The limit 5461 is about 30 degrees.
    const std::int32_t delta = family_steps::s16(std::int64_t{theta} - w->ay);
    if (delta > 5461) h = 1;
    if (delta < -5461) h = 2;
  }
  if (out) *out = h;
  return 1;
}

// Tries three things in order: MV02 when the player is beyond 40, a strike within 60, then the
// release of a family-30 work. At a distance of 50 with both timers at 0, MV02 therefore comes
// before the strike.
void gkEne13_BrainType0(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  float d = 0, x = 0, z = 0;
  if (!en13_brain_distance(w, d, x, z)) return;
  en13_count_down(e->release_pause);
  const std::int32_t b = en13_count_down(e->attack_pause);
  en13_count_down(e->strike_timer);
  if (e->strike_timer == 0 && d > 40.0f) {
    en13_set_modes(w, w->mode0, 0, 2, 0);
    // Beyond 60 the next MV02 may follow after 10 brain ticks, nearer only after 45.
    e->strike_timer = d > 60.0f ? 10 : 45;
    return;
  }
  if (d < 60.0f && b == 0 && !gkEne13_HatchAttacking(w)) {
    std::int32_t h = 0;
    if (!gkEne13_PickHatch(w, x, z, &h)) return;
    if (e->hatch[h] && e->hatch[h]->mode2 == 0) {
      float r = 0;
      if (!en13_draw(w, r)) return;
      en13_strike_from(w, h, r < 0.4f ? h : h + 3);
    }
    // In strike range with the pause over, nothing is released this tick, even if the picked hatch
    // was busy.
    return;
  }
  if (e->release_pause != 0) return;
  float r = 0;
  if (!en13_draw(w, r)) return;
  // Doubles as the "none found" mark that ends the loop below, so GetHatchNo can hand out -1.
  e->hatch_no = -1;
  // The limit keeps a draw of 1 inside the three hatches. The search then wraps from the random
  // start: k = 2 looks at 2, 0 and 1.
  const std::int32_t k = std::min(static_cast<std::int32_t>(3.0f * r), 2);
  for (std::int32_t i = 0; i < 3 && e->hatch_no < 0; ++i) {
    ORVEK_ENEMY_WORK* h = e->hatch[(k + i) % 3];
    if (h && h->mode2 == 0) e->hatch_no = (k + i) % 3;
  }
  if (e->hatch_no < 0) return;
  for (std::int32_t i = 0; i < e->small_count; ++i) {
    ORVEK_ENEMY_WORK* s = e->small[i];
    // The same test for a waiting work as in PutAttacker, so the hatch opens only if there is
    // something to put out.
    if (s && s->mode0 == 1 && s->mode2 == 0) {
      en13_set_modes(w, w->mode0, 0, 1, 0);
      e->release_pause = 15;
      return;
    }
  }
}

// Has no release step, uses MV02 only beyond 60, and strikes without a distance limit. It goes
// back to type 0 through en13_strike_from.
void gkEne13_BrainType1(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  float d = 0, x = 0, z = 0;
  if (!en13_brain_distance(w, d, x, z)) return;
  const std::int32_t b = en13_count_down(e->attack_pause);
  en13_count_down(e->strike_timer);
  if (e->strike_timer == 0 && d > 60.0f) {
    en13_set_modes(w, w->mode0, 0, 2, 0);
    e->strike_timer = 45;
    return;
  }
  if (b != 0 || gkEne13_HatchAttacking(w)) return;
  std::int32_t h = 0;
  if (!gkEne13_PickHatch(w, x, z, &h)) return;
  if (!e->hatch[h] || e->hatch[h]->mode2 != 0) return;
  float r = 0;
  if (!en13_draw(w, r)) return;
  en13_strike_from(w, h, r <= 0.7f ? h + 3 : h);
}

void gkEne13_InitDamage(ORVEK_ENEMY_WORK* w) {
  en13_Damage best;
  if (!en13_collect_damage(w, true, best) || best.amount == 0) return;
  // Weapons 15 to 17 make no hit sound unless flag2 is set.
  const bool silent = best.weapon >= 15 && best.weapon <= 17 && !best.flag2;
  if (!silent) {
    const NJS_VECTOR at{w->px, w->py, w->pz};
    gkEne_CallSE(w, &at, 0x2301);
  }
  const std::int32_t h = w->hp;
  w->hp = orvek::wrap_sub(w->hp, best.amount);
  const std::int32_t after = w->hp;
  // One reaction for each band left downwards: 700 - 150 = 550 passes 600. Landing exactly on a
  // threshold does not count, and the next hit is measured against the one below: 620 - 20 = 600
  // gives none, and neither does 600 - 50. A hit through several thresholds still gives one
  // reaction, and 0 hit points is not yet death.
  const bool crossed = (h > 600 && after < 600) || (h > 400 && h <= 600 && after < 400) ||
                       (h > 200 && h <= 400 && after < 200) || (h <= 200 && after < 0);
  if (!crossed) return;
  en13_set_modes(w, 3, 0, 0, 0);
  ORVEK_ENEMY_WORK* tail = en13_ext(w)->tail_part;
  // The tail gets mode2 1 for a deadly hit and 0 for the others.
  if (tail && tail->type == 0) en13_set_modes(tail, 3, 0, after < 0 ? 1 : 0, 0);
}

// Hits during the reaction still cost hit points, but make no sound and do not restart the motion,
// as the thresholds are not tested here.
void gkEne13_Damage(ORVEK_ENEMY_WORK* w) {
  if (en13_parts_hit(w)) {
    en13_Damage best;
    if (!en13_collect_damage(w, false, best)) return;
    w->hp = orvek::wrap_sub(w->hp, best.amount);
  }
  if (w->mode2 != 0) return en13_report(w, "gkEne13_DamageMode2[mode2]");
  if (w->mode3 == 0) {
    en13_start_motion(w, 3);
    const std::int32_t n = gkEne13_GetFrameCount(w, 3);
    if (n == 0) return;
    w->mode3 = 1;
    w->ct0 = n - 1;
  }
  if (w->mode3 != 1) return;
  // The start tick falls through to this test, so a count of 40 ends the reaction on its fortieth
  // tick, the start included.
  if (w->ct0-- == 0) {
    w->flg &= ~en13_kHit;
    en13_set_modes(w, 1, 1, 0, 0);
  }
  // Compares the exact frame, so the motion has to stop on a whole frame 60. Hit points lost
  // earlier in this same motion count too.
  if (w->frm_no == en13_frame(60) && w->hp < 0) w->flg |= en13_kDead;
}

void gkEne13_Finish(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN13_WORK* e = en13_ext(w);
  const auto scale = en13_module_slot<ScaleModel>(4);
  if (!scale) return en13_report(w, "gkEne13_Finish: objP/Vertexdaten (beschreibbarer Modellbesitzer)");
  const float s = w->spd;
  const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  ORVEK_ENEMY_WORK* const children[4] = {e->body, e->hatch[0], e->hatch[1], e->hatch[2]};
  // Children shrink in height only and keep their x and z.
  const NJS_VECTOR child_scale{1.0f, s, 1.0f};
  for (ORVEK_ENEMY_WORK* c : children) {
    if (!c) continue;
    const auto own = orvek_work_service(c, &ORVEK_ENEMY_SERVICES::object_count);
    if (!own) {
      // Leaves out this child and goes on with the others, whereas a failed scale call ends the
      // whole step.
      en13_report(w, "mlwP->obj_num (en13)");
      continue;
    }
    const std::int32_t n = own(c);
    for (std::int32_t i = 0; i < n; ++i)
      if (!scale(c, i, &child_scale, &child_scale)) return en13_report(w, "gkEne13_ScaleModel (Kind)");
  }
  if (!objects) return en13_report(w, "mlwP->obj_num (en13)");
  const std::int32_t n = objects(w);
  const NJS_VECTOR vertex{s, s, s};
  for (std::int32_t i = 0; i < n; ++i) {
    // With s = 0.97, node 4 gets (1, 0.97, 1) and node 5 gets 0.97 on each axis; the vertices
    // shrink on all three either way.
    const float c = en13_keeps_xz(i) ? 1.0f : s;
    const NJS_VECTOR node{c, s, c};
    if (!scale(w, i, &node, &vertex)) return en13_report(w, "gkEne13_ScaleModel");
  }
}

// Works on a copy of the player. A service that changes the player itself needs the copy written
// before it where the copy was altered, and read again after it, or the final write would undo its
// change. Mode3 steps the hold: 0 links the player, 1 plays the opening motion, 2 the second
// motion, 3 the frozen end of mode0 6.
void gkEne13_PlayerControl(ORVEK_ENEMY_WORK* w) {
  Player p{};
  if (!en13_read_player(w, p)) return;
  if (p.mode0 != 4 && p.mode0 != 6) return;
  // The cast turns a negative id into a large number, so one comparison covers both ends.
  if (static_cast<std::uint32_t>(p.ply_id) >= 3u) return en13_report(w, "gkEne13_PlayerControl: mtn[sys->ply_id] ausserhalb");
  const std::int32_t* R = kPlayerMotions[p.ply_id];
  const bool back = p.mode0 == 4 && p.mode2 == 0;
  const auto hold = en13_module_slot<HoldMotion>(7);
  // References into the copy, so they show the new values after each read.
  std::int32_t& ply_ct = p.wk0;
  std::int32_t& hit_ay = p.wk1;
  const ORVEK_ENEMY_REF player{w, 1, 0};
  if (p.mode2 <= 1) {
    if (p.mode3 == 0) {
      p.flg &= ~0x40000u;
      family_work::flg2(p) |= 0x1u;
      p.link_flag = 1;
      p.link_no = w->id;
      p.link_work = w;
      p.mtn_no = back ? R[0] : R[1];
      p.hokan_rate = 0x8000;
      p.frm_no = 0;
      p.hokan_count = 3;
      p.mtn_add = 0x10000;
      p.mode3 = 1;
      // The player is turned over the next eight ticks.
      ply_ct = 8;
      en13_write_player(w, p);
      if (hold)
        hold(w, 1);
      else
        en13_report(w, "gkEne13_PlayerControl: plp->mnwP");
      gkEne_CallPlayerVoice(p.mode0 == 4 ? 2 : 1);
      const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
      if (!vibration) return en13_report(w, "StartVibrationEx (en13)");
      vibration(1, 11);
      if (!en13_read_player(w, p)) return;
    } else if (p.mode3 == 1) {
      const Travel& t = travel(back ? 0 : 1, p.ply_id);
      gkEne_AddNullTransDir(player, hit_ay, reinterpret_cast<const NJS_VECTOR*>(t.row), t.rows);
      if (!en13_read_player(w, p)) return;
      if (ply_ct != 0) {
        // Divides what is left of the turn by the ticks left, so the last step takes the whole
        // rest and lands on hit_ay: 8000 over 8 ticks gives steps of 1000.
        p.ay += family_steps::s16(std::int64_t{hit_ay} - p.ay) / ply_ct;
        --ply_ct;
      }
      if (p.frm_no == 0) {
        if (p.mode0 == 6) {
          p.mtn_no = R[5];
          const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
          if (!frames) return en13_report(w, "gkEne13_PlayerControl: plp->mnwP[mtn_no].frm_num");
          const std::int32_t n = frames(p.mtn_no, 1);
          if (n == 0) return en13_report(w, "gkEne13_PlayerControl: mnwP[mtn_no] fehlt");
          p.mode3 = 2;
          // A count of 30 sets 28, which reaches 0 on the twenty-ninth tick after this one, just
          // before the motion would come round.
          ply_ct = n - 2;
        } else if (back) {
          p.mtn_no = R[2];
          p.mode3 = 2;
          p.flg |= 0xC0000u;
        } else {
          p.mtn_no = R[3];
          p.mode3 = 2;
        }
      }
    } else if (p.mode3 == 2) {
      if (p.mode0 == 6) {
        if (ply_ct-- == 0) {
          ply_ct = 45;
          // Speed 0 holds the pose while ply_ct runs down from 45, after which flag 0x2 is set.
          p.mtn_add = 0;
          p.mode3 = 3;
        }
      } else {
        if (p.mode2 == 1) {
          if (p.mtn_no == R[3]) {
            en13_write_player(w, p);
            const Travel& t = travel(2, p.ply_id);
            gkEne_AddNullTrans(player, reinterpret_cast<const NJS_VECTOR*>(t.row), t.rows);
            if (!en13_read_player(w, p)) return;
          }
        } else {
          const std::int32_t f = p.frm_no / 65536;
          if (f == 19) p.flg &= ~0x80000u;
          if (p.ply_id == 0 && f == 41) p.flg |= 0x80000u;
        }
        // The motion is over: the link is dropped and mode0 1 hands the player back. The write
        // must come before hold is told to let go.
        if (p.frm_no == 0) {
          family_work::flg2(p) &= ~0x1u;
          p.stflg &= ~0x10000u;
          p.flg = (p.flg & ~0x10004u) | 0x8u;
          p.link_flag = 0;
          p.link_work = nullptr;
          p.hold_word = 0;
          p.mode0 = 1;
          p.mode1 = p.mode2 = p.mode3 = 0;
          en13_write_player(w, p);
          if (hold)
            hold(w, 0);
          else
            en13_report(w, "gkEne13_PlayerControl: plp->mnwP");
          if (!en13_read_player(w, p)) return;
        }
      }
    } else if (p.mode3 == 3 && p.mode0 == 6) {
      if (ply_ct-- == 0) p.flg |= 0x2u;
    }
  }
  // Set on each tick that gets this far, also when mode2 is above 1 and nothing else was changed.
  p.flg |= 0x200000u;
  en13_write_player(w, p);
}

// Callers take 0 as failure; it has been reported here already.
std::int32_t gkEne13_GetFrameCount(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    en13_report(w, "epw->mnwP[mtn_no].frm_num (en13)");
    return 0;
  }
  const std::int32_t n = frames(w, motion);
  if (n == 0) en13_report(w, "epw->mnwP[mtn_no] fehlt (en13)");
  return n;
}

std::int32_t gkEne13_GetObjCount(ORVEK_ENEMY_WORK* w) {
  const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::object_count);
  if (!objects) {
    en13_report(w, "mlwP->obj_num (en13)");
    return 0;
  }
  return objects(w);
}

// The return value says whether there is an extension; the number itself may be -1. A null out is
// allowed.
std::int32_t gkEne13_GetHatchNo(ORVEK_ENEMY_WORK* w, std::int32_t* out) {
  if (!w || !w->exp0) return 0;
  if (out) *out = en13_ext(w)->hatch_no;
  return 1;
}

std::int32_t gkEne13_GetTentaNo(ORVEK_ENEMY_WORK* w, std::int32_t* out) {
  if (!w || !w->exp0) return 0;
  if (out) *out = en13_ext(w)->tentacle_no;
  return 1;
}

// Puts out at most one work per call, the first one waiting in the list, and does nothing when
// none waits.
void gkEne13_PutAttacker(ORVEK_ENEMY_WORK* w, std::int32_t no) {
  if (!w) return;
  if (!w->exp0) return en13_report(w, "gkEne13_PutAttacker: exp0");
  if (no < 0 || no > 2) return en13_report(w, "gkEne13_PutAttacker: pos[no] ausserhalb");
  ORVEK_EN13_WORK* e = en13_ext(w);
  for (std::int32_t i = 0; i < std::min(e->small_count, 12); ++i) {
    ORVEK_ENEMY_WORK* s = e->small[i];
    if (!s || s->mode0 != 1 || s->mode2 != 0) continue;
    // Mode2 6 also takes the work out of the waiting ones, so the next call moves on to another.
    s->mode1 = 0, s->mode2 = 6, s->mode3 = 0;
    const NJS_VECTOR o = orvek_enemy_turned_y(NJS_VECTOR{kHatchOffsets[no][0], kHatchOffsets[no][1],
                                                         kHatchOffsets[no][2]},
                                              w->ay);
    // The op values get the same place, so the jump to the hatch does not read as a movement from
    // the old position.
    s->px = s->opx = w->px + o.x;
    s->py = s->opy = w->py + o.y;
    s->pz = s->opz = w->pz + o.z;
    // Wrapped to 16 bits: 30000 + 8192 = 38192 becomes -27344, the same direction.
    s->ay = family_steps::s16(std::int64_t{w->ay} + kHatchAngles[no]);
    const NJS_VECTOR at{w->px, w->py, w->pz};
    gkEne_CallSE(w, &at, 0x1230B);
    return;
  }
}

// Starts the tentacle afresh in mode2 1, whatever it was doing, with kind stored as its type.
void gkEne13_Tentacle(ORVEK_ENEMY_WORK* w, std::int32_t kind) {
  if (!w) return;
  if (!w->exp0 || !en13_ext(w)->tentacle) return en13_report(w, "gkEne13_Tentacle: exp0[976]");
  ORVEK_ENEMY_WORK* t = en13_ext(w)->tentacle;
  en13_set_modes(t, 1, 0, 1, 0);
  t->type = static_cast<std::uint16_t>(kind);
}
