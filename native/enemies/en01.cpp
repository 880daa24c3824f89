/*
 * Runs one tick of an enemy-01 work as a chain of phases that hand state on through the work's
 * mode0 to mode3 and its EN01_EXP0 record. gkEne01 checks damage, lets gkEne01_Mode0 choose the
 * routine for mode0, then resolves collisions and last rebuilds the body. Below the mode routine,
 * mode2 selects a state, with separate dispatchers for a whole body and for an upper body that is
 * a work of its own. States write the mode fields to choose what a later tick runs, and values
 * outside the tables are reported instead of called.
 */
#include "enemies/en01.h"

#include <cmath>
#include <cstdio>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_damage_states.h"
#include "enemies/en01_death_states.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_move_states.h"
#include "enemies/en01_search.h"
#include "enemies/en01_stair_damage.h"
#include "enemies/en01_stair_moves.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

using State = void (*)(ORVEK_ENEMY_WORK*);

// The position in the array is the mode2 value, so entries must not be moved or closed up. Slot 13
// has no whole-body state; for an upper body gkEne01_MoveMode2B runs gkEne01_MV13B there.
constexpr State kMoveMode2W[17] = {&gkEne01_MV00, &gkEne01_MV01, &gkEne01_MV02, &gkEne01_MV03, &gkEne01_MV04,
                                   &gkEne01_MV05, &gkEne01_MV06, &gkEne01_MV07, &gkEne01_MV08, &gkEne01_MV09,
                                   &gkEne01_MV10, &gkEne01_MV11, &gkEne01_MV12, nullptr,       &gkEne01_MV14,
                                   &gkEne01_MV15, &gkEne01_MV16};
// Indexed by mode2, plus 10 for some types (see hurt). gkEne01_DamageMode2W reports the empty
// slots 12 and 13 itself before the table is read.
constexpr State kDamageMode2W[17] = {&gkEne01_DG00, &gkEne01_DG01, &gkEne01_DG02, &gkEne01_DG03, &gkEne01_DG04,
                                     &gkEne01_DG05, &gkEne01_DG06, &gkEne01_DG07, &gkEne01_DG08, &gkEne01_DG09,
                                     &gkEne01_DG10, &gkEne01_DG11, nullptr,       nullptr,       &gkEne01_DG14,
                                     &gkEne01_DG15, &gkEne01_DG16};
constexpr State kDieMode2W[4] = {&gkEne01_DD00, &gkEne01_DD01, &gkEne01_DD02, &gkEne01_DD03};

using en01::kNoRecord;
using en01::report;

bool is_upper(const EN01_EXP0* e) { return (e->flag & kEn01FlagUpperBody) != 0; }

// The position trace: a phase that moved the work or its owner prints one
// line for each.
void trace_line(const char* phase, const ORVEK_ENEMY_WORK* caller, const ORVEK_ENEMY_WORK* target, bool parent,
                const NJS_VECTOR& before) {
  // A coordinate that has turned NaN compares unequal even to itself, so it counts as moved and is
  // printed.
  const bool moved = !(target->px == before.x) || !(target->py == before.y) || !(target->pz == before.z);
  if (!moved) return;
  std::fprintf(stderr,
               "POS phase=%s caller=%u target=%u parent=%u mode=%u motion=%u before=%.9g,%.9g,%.9g "
               "after=%.9g,%.9g,%.9g\n",
               phase, static_cast<unsigned>(caller->set_index), static_cast<unsigned>(target->set_index),
               parent ? 1u : 0u, static_cast<unsigned>(target->mode0), static_cast<unsigned>(target->mtn_no),
               static_cast<double>(before.x), static_cast<double>(before.y), static_cast<double>(before.z),
               static_cast<double>(target->px), static_cast<double>(target->py), static_cast<double>(target->pz));
}

template <typename Run>
void phase(ORVEK_ENEMY_WORK* work, const char* name, Run run) {
  if (!orvek_en01_position_trace()) {
    run();
    return;
  }
  // The owner is fetched before the step, so both of its positions belong to the same work even if
  // the step changes lkwkp.
  ORVEK_ENEMY_WORK* owner = work->lkwkp;
  const NJS_VECTOR before{work->px, work->py, work->pz};
  const NJS_VECTOR owner_before = owner ? NJS_VECTOR{owner->px, owner->py, owner->pz} : NJS_VECTOR{};
  run();
  trace_line(name, work, work, false, before);
  if (owner) trace_line(name, work, owner, true, owner_before);
}

void run_state(ORVEK_ENEMY_WORK* work, const State* table, std::int32_t size, std::int32_t index,
               const char* empty_text, const char* range_text) {
  // The range test must come first, or a stray mode2 would read past the table and call whatever
  // lies there. An empty slot is reported only when the caller passes a text for it; with null it
  // is passed over silently.
  if (index < 0 || index >= size) {
    report(work, range_text);
    return;
  }
  if (table[index])
    table[index](work);
  else if (empty_text)
    report(work, empty_text);
}

// Clears the moving flag first, so a tick that ends early (type 10, or no player joint) leaves it
// off. pl_dist is refreshed before the move state runs, and gkEne01_DamageEnd uses it for its
// distance test.
void moving(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->flag &= ~kEn01FlagMoving;
  if (work->type == 10) return;
  NJS_VECTOR root{};
  if (!gkEne01_PlayerRootPos(work, &root)) return;
  e->pl_dist = gkEne01_Distance(&root, work->px, work->py, work->pz);
  if (is_upper(e)) {
    if (work->mode2 == 3) e->flag |= kEn01FlagMoving;
    if (work->type >= 16)
      report(work, "gkEne01_MoveTypeB[type]");
    else
      gkEne01_MoveType(work, 1);
    return;
  }
  // A whole body counts as moving in every state but 9, an upper body only in state 3.
  if (work->mode2 != 9) e->flag |= kEn01FlagMoving;
  gkEne01_MoveType(work, 0);
}

void hurt(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  e->flag &= ~kEn01FlagMoving;
  e->flag2 &= ~kEn01Flag2Running;
  const bool upper = is_upper(e);
  if (work->type >= 16) {
    report(work, upper ? "gkEne01_DamageTypeB[type]" : "gkEne01_DamageTypeW[type]");
    return;
  }
  // Types marked in en01_type02_flag use the damage states ten further on: mode2 4 becomes 14 and
  // runs gkEne01_DG14, and an upper body's mode2 2 becomes 12 and runs gkEne01_DG12B. The check
  // above keeps the type within 0 to 15 for this lookup.
  const std::int32_t index = work->mode2 + (en01_type02_flag[work->type] ? 10 : 0);
  if (upper)
    gkEne01_DamageMode2B(work, index);
  else
    gkEne01_DamageMode2W(work, index);
}

void player_control(ORVEK_ENEMY_WORK* work, const EN01_EXP0* e) {
  if (!(e->flag & kEn01FlagPlayerGrab)) return;
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  ORVEK_ENEMY_PLAYER player{};
  if (!get || !get(&player)) {
    report(work, "gkEne01_PlayerControl: plp");
    return;
  }
  if (player.mode0 != 4 && player.mode0 != 6) return;
  if (player.mode2 == 0)
    gkEne01_PlyDG00(work, &player);
  else if (player.mode2 == 1)
    gkEne01_PlyDG01(work, &player);
  else
    report(work, "gkEne01_PlyDmgMode[plp->mode2]");
  // The two states work on the local record, so what they write into it reaches the player only
  // through this call.
  if (const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set)) set(&player);
}

// The dead body's flags, on the work and its upper body.
void lay_body_dead(ORVEK_ENEMY_WORK* work) {
  // Bits 0x8 and 0x20 go off and 0x2 goes on, so 0x2B becomes 0x03. gkEne01_CollCheck reads 0x2 to
  // leave out pushes and wall sweeps, and knockable in en01_body.cpp rejects a body that has it.
  work->flg = (work->flg & ~0x2Au) | 0x2u;
  if (auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1)) upper->flg = (upper->flg & ~0x2Au) | 0x2u;
}

}  // namespace

void gkEne01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  phase(work, "orvek_en01_dmg_check(w)", [&] { gkEne01_DmgCheck(work); });
  phase(work, "orvek_en01_main_loop(w)", [&] { gkEne01_Mode0(work); });
  // Cleared only after the damage check and the mode routine, so both can still read the bit in
  // this tick.
  work->flg &= ~0x4u;
  // Looked up after the mode routine, because a fresh work may have no record until gkEne01_Init
  // has run.
  if (EN01_EXP0* e = gkEne01_GetExp0(work)) {
    if (e->lunge_ct) --e->lunge_ct;
    if (e->setblood_ct > 0) --e->setblood_ct;
    if (e->addblood_ct > 0) --e->addblood_ct;
    phase(work, "orvek_en01_coll_check(w)", [&] { gkEne01_CollCheck(work); });
    if (e->flag & kEn01FlagPlayerLinked) phase(work, "orvek_en01_player_link(w)", [&] { gkEne01_PlayerLink(work); });
  } else {
    report(work, kNoRecord);
  }
  // Comes last so that the model, hit capsule and wall height match the position left by the
  // collisions and the player link. It is called without a record too, and then only reports.
  phase(work, "orvek_en01_calc_enemy(w)", [&] { gkEne01_CalcEnemy(work); });
}

void gkEne01_Mode0(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  // Only mode0 0 may come without a record, since its gkEne01_Init prepares the work.
  if (!e && work->mode0 != 0) {
    report(work, kNoRecord);
    return;
  }
  // Types 1, 3 and 7 get their fire linked once, on the first tick that starts with set-up already
  // done; the flag prevents a second link. For a non-negative draw, draw % 4 gives 0 to 3, and a
  // missing random slot gives 0.
  if (e && work->mode0 > 0 && !(work->flg & 0x80u) && (work->type == 1 || work->type == 3 || work->type == 7) &&
      !(e->flag & kEn01FlagFireLinked)) {
    std::int32_t draw = 0;
    if (const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random))
      draw = random();
    else
      report(work, "rand");
    gkEne01_LinkFireEffect(work, draw % 4);
    e->flag |= kEn01FlagFireLinked;
  }
  switch (work->mode0) {
    case 0:
      gkEne01_Init(work, nullptr);
      break;
    case 1:
      if (e)
        moving(work, e);
      else
        report(work, kNoRecord);
      break;
    case 2:
      gkEne01_NGType00(work);
      break;
    case 3:
      if (e)
        hurt(work, e);
      else
        report(work, kNoRecord);
      break;
    case 4:
      gkEne01_Die(work);
      break;
    case 5:
      if (const auto event = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(work);
      else
        report(work, "gkEne_Event");
      break;
    case 6:
      break;
    default:
      report(work, "gkEne01_Mode0[mode0]");
      break;
  }
  // Looked up again because case 0 may just have supplied the record. The three calls below then
  // run whatever mode0 is, including 6 and unknown values.
  e = gkEne01_GetExp0(work);
  if (!e) return;
  player_control(work, e);
  gkEne01_SetMtn(work);
  gkEne01_SearchNeck(work);
}

void gkEne01_MoveType(ORVEK_ENEMY_WORK* work, std::int32_t variant) {
  if (!work) return;
  if (work->type >= 16) {
    report(work, variant ? "gkEne01_MoveTypeB[type]" : "gkEne01_MoveTypeW[type]");
    return;
  }
  const bool type02 = en01_type02_flag[work->type] != 0;
  if (variant) {
    if (type02)
      gkEne01_MVType02B(work);
    else
      gkEne01_MoveMode2B(work, work->mode2);
    return;
  }
  if (type02) {
    gkEne01_MVType02(work);
    return;
  }
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, "gkEne01_MVType00: exp0");
    return;
  }
  gkEne01_AreaCheck(work, e);
  if (work->type != 8) {
    if (work->mode1 == 1) gkEne01_Brain00(work);
    gkEne01_ActionModeCheck(work);
    // gkEne01_ActionModeCheck may have taken the work out of mode0 1. Its mode2 then belongs to
    // another table, so the move state is left out and the next tick dispatches the new mode. Type
    // 8 skips the decisions and this test and goes straight to its state.
    if (work->mode0 != 1) return;
  }
  gkEne01_MoveMode2W(work, work->mode2);
}

void gkEne01_MoveMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  run_state(work, kMoveMode2W, 17, index, "gkEne01_MoveMode2W[13] == NULL (en01:2270)", "gkEne01_MoveMode2W[mode2]");
}

void gkEne01_MoveMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  if (index < 0 || index > 16) {
    report(work, "gkEne01_MoveMode2B[mode2]");
    return;
  }
  // The other values from 0 to 16 are accepted and do nothing, while 17 would have been reported
  // above.
  if (index == 13) gkEne01_MV13B(work);
}

void gkEne01_DamageMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  if (index == 12 || index == 13) {
    report(work, index == 12 ? "gkEne01_DamageMode2W[12] == NULL (en01:2340)"
                             : "gkEne01_DamageMode2W[13] == NULL (en01:2341)");
    return;
  }
  run_state(work, kDamageMode2W, 17, index, nullptr, "gkEne01_DamageMode2W[mode2]");
}

void gkEne01_DamageMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  switch (index) {
    case 5: gkEne01_DG05B(work); return;
    case 9: gkEne01_DG09B(work); return;
    case 12: gkEne01_DG12B(work); return;
    case 13: gkEne01_DG13B(work); return;
    default:
      if (index < 0 || index > 16) report(work, "gkEne01_DamageMode2B[mode2]");
      return;
  }
}

void gkEne01_DieMode2W(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  run_state(work, kDieMode2W, 4, index, nullptr, "gkEne01_DieMode2W[mode2]");
}

void gkEne01_DieMode2B(ORVEK_ENEMY_WORK* work, std::int32_t index) {
  if (index < 0 || index > 3) {
    report(work, "gkEne01_DieMode2B[mode2]");
    return;
  }
  if (index == 2) gkEne01_DD02B(work);
}

void gkEne01_Die(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) {
    report(work, kNoRecord);
    return;
  }
  e->flag &= ~kEn01FlagMoving;
  e->flag2 &= ~kEn01Flag2Running;
  if (!is_upper(e)) {
    if (work->type >= 16)
      report(work, "gkEne01_DieTypeW[type]");
    else
      gkEne01_DieMode2W(work, work->mode2);
    return;
  }
  if (work->type >= 16)
    report(work, "gkEne01_DieTypeB[type]");
  else
    gkEne01_DieMode2B(work, work->mode2);
  ORVEK_ENEMY_WORK* main = work->lkwkp;
  if (!main) {
    report(work, "gkEne01_Die: lkwkp");
    return;
  }
  EN01_EXP0* me = gkEne01_GetExp0(main);
  if (!me) {
    report(work, "gkEne01_Die: lkwkp->exp0");
    return;
  }
  // Only the upper body's tick gets this far, so the main body's colour is not stepped a second
  // time by its own tick.
  if (me->fire_mask == 0) return;
  main->mdflg |= 0x400u;
  // Takes one from each of the three low bytes: 0xFF808080 becomes 0xFF7F7F7F. At 0xFF000000 it
  // stops, so black does not borrow from the top byte.
  if (me->mat_col & 0xFFFFFFu) me->mat_col -= 0x010101u;
  const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
  const auto colour = context && context->callbacks ? context->callbacks->model_colour : nullptr;
  if (colour)
    colour(main, me->mat_col);
  else
    report(work, "npSetAllMatColor (en01:2927)");
}

void gkEne01_DD01(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  // mode3 makes the state act once: 0 does the work and sets 1, and later ticks return here.
  if (work->mode3 == 1) return;
  if (work->mode3 != 0) {
    report(work, "gkEne01_DD01: mode3 ausserhalb (en01:10110)");
    return;
  }
  lay_body_dead(work);
  // gkEne01_CollCheck sets this bit when gkCheckWater answers for the work's position. Without
  // bound data the pool routine is given a null table pointer.
  if (!(work->stflg & 0x100000u)) {
    const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
    const auto pool = context && context->callbacks ? context->callbacks->blood_pool : nullptr;
    const ORVEK_EN01_DATA* data = orvek_en01_get_data();
    const NJS_VECTOR at{work->px, work->py, work->pz};
    if (pool)
      pool(work, &at, work->ay, data ? data->table[15] : nullptr, 0);
    else
      report(work, "gkSetBloodPoolLnk (effsub3:145)");
  }
  work->mode3 = 1;
}

void gkEne01_DD03(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (work->mode3 == 1) return;
  if (work->mode3 != 0) {
    report(work, "gkEne01_DD03: mode3 ausserhalb (en01:10222)");
    return;
  }
  lay_body_dead(work);
  // Must stay behind the mode3 test, or the body would sink by another 100 on each tick.
  work->py -= 100.0f;
  work->mode3 = 1;
}

void gkEne01_DamageEnd(ORVEK_ENEMY_WORK* work, EN01_EXP0* record, ORVEK_ENEMY_WORK* upper_body) {
  if (!work || !record) return;
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  ORVEK_ENEMY_PLAYER player{};
  if (!get || !get(&player)) {
    report(work, "plp (en01:8228)");
    return;
  }
  const std::int32_t from_player = orvek::saturate_cast<std::int32_t>(
      static_cast<float>(std::atan2(work->px - player.px, work->pz - player.pz)) * orvek::kRadiansToAngle);
  // Angles count 0x10000 to a full turn. The sum reaches 0xC000 when the player stands within an
  // eighth of a turn of straight behind. With ay 0 the body faces -z: a player 20 behind gives
  // 0x8000 + 0x6000 = 0xE000 and passes, one 20 ahead gives 0x6000 and does not.
  const std::uint32_t behind =
      (static_cast<std::uint32_t>(from_player) - static_cast<std::uint32_t>(work->ay) + 0x6000u) & 0xFFFFu;
  const bool turn = player.flr_no == work->flr_no && record->pl_dist > 15.0f && !(work->flg & 0x80u) &&
                    behind >= 0xC000u;
  // In gkEne01_MoveType mode1 1 is what lets gkEne01_Brain00 run, so a work sent to turn (mode1 0,
  // mode2 7) makes no new decision while mode1 stays 0. The upper body gets the same four modes to
  // keep both halves in step.
  work->mode0 = 1;
  work->mode1 = turn ? 0 : 1;
  work->mode2 = turn ? 7 : 1;
  work->mode3 = 0;
  if (upper_body) {
    upper_body->mode0 = 1;
    upper_body->mode1 = work->mode1;
    upper_body->mode2 = work->mode2;
    upper_body->mode3 = work->mode3;
  }
}

std::int32_t gkEne01_PlayerRootPos(ORVEK_ENEMY_WORK* work, NJS_VECTOR* out) {
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  const auto matrix = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  ORVEK_ENEMY_PLAYER player{};
  float m[16];
  // The player record and the matrix of node 0 must both be readable; on failure `out` is left
  // unwritten, so callers have to test the result.
  if (!out || !get || !matrix || !get(&player) || !matrix(0, m)) {
    report(work, "plp->mlwP->owP[0] (en01:2840)");
    return 0;
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}
