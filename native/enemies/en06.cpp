// Family 06: the per-tick routine, the init with the group record, the
// leader and the broken parts, the brain, the grab that lays the egg and the
// leader's hold of the player.
#include "enemies/en06.h"

#include <bit>

#include "enemies/en01_callback_slots.h"
#include "enemies/en06_support.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en06 {
namespace {

// Bit 0 of the first word of the group record. gkEne06_NG00 sets it when a grab begins, the leader
// tests it each tick, and gkEne06_PlayerControl clears it on release.
constexpr std::uint32_t kGroupHolds = 0x1;

// Reads the shared record without a check, so exp1 must be known to be non-null before the result
// is used.
std::uint32_t* group(ORVEK_ENEMY_WORK* w) { return static_cast<std::uint32_t*>(w->exp1); }

// The hit points by draw: all 1.
constexpr std::int32_t kHitPoints[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Capsules (joint a, joint b, radius x 10, and an offset x 10 when a = b).
constexpr std::int16_t kCapsules[] = {1, 1, 5, 0, 0, -6, 1, 2, 5, 2, 4, 6, 4, 6, 7, 6, 8, 7, 8, 10, 6, 0, 0, 0};
constexpr std::uint8_t kShadowJoints[] = {0, 255};
constexpr std::uint8_t kJoints[8] = {11, 12, 13, 14, 1, 2, 255, 0};

// Null means failure and has already been reported: a missing service under its own text, a
// refused block under the caller's text. Callers therefore just stop.
void* calloc_work(ORVEK_ENEMY_WORK* w, std::uint32_t bytes, const char* null_text) {
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) {
    report(w, "gkEne_CallocWork (en06)");
    return nullptr;
  }
  void* block = alloc(bytes);
  if (!block) report(w, null_text);
  return block;
}

// The first work of the family in table order; the leader is passed over,
// since it carries no leader of its own.
ORVEK_ENEMY_WORK* first_of_family(ORVEK_ENEMY_WORK* w) {
  // Missing table services give the same null as an empty search, so the caller's one report
  // covers both.
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) return nullptr;
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    // The asking work can find itself here. That is how the first member of a family starts: it
    // reads its own empty exp1 and exp2 and then creates both.
    if (o && (o->flg & 0x1) && o->id == 6 && !(o->flg & kLeader)) return o;
  }
  return nullptr;
}

// The group record, the leader, the fourteen broken parts and the part
// routine; false after the report that stops the init.
bool make_records(ORVEK_ENEMY_WORK* w) {
  w->exp0 = calloc_work(w, sizeof(ORVEK_EN06), "gkEne_CallocWork(176, 8) (en06)");
  if (!w->exp0) return false;
  ORVEK_ENEMY_WORK* first = first_of_family(w);
  if (!first) {
    report(w, "gkEne06_Init: kein Work mit id 6 in der ene-Liste");
    return false;
  }
  // Members share one record and one leader by taking over the pointers of the first one; only a
  // null pointer leads to a new allocation or spawn.
  w->exp1 = first->exp1;
  if (!w->exp1) {
    w->exp1 = calloc_work(w, 12, "gkEne_CallocWork(12, 8) (en06)");
    if (!w->exp1) return false;
  }
  w->exp2 = first->exp2;
  const auto spawn = module_slot<SpawnChild>(0);
  if (!w->exp2) {
    if (!spawn) {
      report(w, "eneset.c:170 Kindwork (Anfuehrer) fehlt (en06)");
      return false;
    }
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 0x1008001;
    s.id = 6;
    ORVEK_ENEMY_WORK* leader = spawn(w, &s);
    if (!leader) {
      report(w, "gkEne06_Init: ene[] voll (Anfuehrer)");
      return false;
    }
    leader->mdflg |= 0x21;
    // The leader gets the same record as the members. Without it gkEne06 would stop at its exp1
    // check and the player would not be moved during a grab.
    leader->exp1 = w->exp1;
    w->exp2 = leader;
  }
  ORVEK_EN06* e = ext(w);
  for (std::int32_t j = 0; j < 14; ++j) {
    if (!spawn) {
      report(w, "eneset.c:170 Kindwork (Fragment) fehlt (en06)");
      return false;
    }
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 0x8001;
    s.id = 31;
    ORVEK_ENEMY_WORK* part = spawn(w, &s);
    if (!part) {
      report(w, "gkEne06_Init: ene[] voll (Fragment)");
      return false;
    }
    e->frag[j] = part;
    part->mdflg |= 0x1;
    // The part keeps its index and its owner, and the owner keeps the part in frag, so each side
    // can reach the other.
    part->lkono = j;
    part->lkwkp = w;
  }
  const auto install = module_slot<SetCallFunc>(1);
  if (!install) {
    report(w, "gkEne_SetCallFunc(gkEne06s, 31)");
    return false;
  }
  // The id must match the s.id of the parts spawned above, because the routine is registered for
  // that id.
  install(31, &gkEne06s);
  return true;
}

}  // namespace

void play(ORVEK_ENEMY_WORK* w, std::int32_t sound) { gkEne21_PlaySE(w, sound); }

void add_speed(ORVEK_ENEMY_WORK* w) {
  if (const auto speed = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    speed(w, 0);
  else
    report(w, "gkAddSpeed (en06)");
}

}  // namespace en06


void gkEne06(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w) return;
  // The leader never reaches the mode table or the movement below. Its only work is to steer the
  // player while a grab lasts, and it needs both the group bit and player mode0 4, which
  // gkEne06_NG00 sets in the same step.
  if (w->flg & kLeader) {
    if (!w->exp1) {
      report(w, "*(int*)epw->exp1 (en06 Anfuehrer ohne exp1)");
      return;
    }
    if (*static_cast<std::uint32_t*>(w->exp1) & 0x1) {
      Player p{};
      if (read_player(w, p, "plp (en06 Anfuehrer)") && p.mode0 == 4) gkEne06_PlayerControl(w);
    }
    return;
  }
  switch (w->mode0) {
    case 0: gkEne06_Init(w); break;
    case 1: gkEne06_Move(w); break;
    case 2: gkEne06_NG00(w); break;
    case 3: gkEne06_Damage(w); break;
    case 4: gkEne06_Dead(w); break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event (subpl.c:143)");
      break;
    // An unknown mode ends the tick here, before motion, collision and model are touched.
    default: report(w, "gkEne06_Mode0[mode0] ausserhalb der Tabelle"); return;
  }
  // Read only after the dispatch, because gkEne06_Init allocates exp0 in that very tick. It is
  // still null if the allocation failed.
  ORVEK_EN06* e = ext(w);
  if (!e) return;
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    report(w, "gkSetMotion (en06)");
  // Closes an eighth of the gap per tick: from 3 toward 5 the value goes to 3.25, then to about
  // 3.47. It approaches the goal without jumping.
  w->car += (e->car_goal - w->car) * 0.125f;
  if (const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
    check(w);
  else
    report(w, "gkCheckPlayer (en06)");
  if (w->flg & kPush) gkEne_PushCheck(w);
  gkEne06_FloorCollision(w);
  if (w->flg & kBodyWalls) {
    ar(w) += (e->ar_goal - ar(w)) * 0.125f;
    NJS_VECTOR a{}, b{};
    if (gkEne06_CalcAtariOffset(w, &a, &b)) {
      // The wall test works on the body's centre, so the position is shifted by the offset, tested
      // and shifted back by the same amount. Whatever correction the test made to the position
      // survives the shift back. If the offset cannot be computed, the test is skipped and the
      // position stays as it is.
      const NJS_VECTOR o = add(a, b);
      set_pos(w, add(pos(w), o));
      if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne03_Collision))
        e->touch = walls(w);
      else
        report(w, "gkEne03_Collision (en06)");
      set_pos(w, sub(pos(w), o));
    }
  }
  // Comes after the push, floor and wall steps so that the model is built from the corrected
  // position.
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    report(w, "gkCalcModel (en06)");
  if (const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr))
    weapon(w, 10, 1, 2.0f);
  else
    report(w, "gkEne_SetWeponAtr (en06)");
}

float gkEne06_Rand(ORVEK_ENEMY_WORK* w) { return en06::rnd(w); }

std::int32_t gkEne06_GetFrameNum(ORVEK_ENEMY_WORK* w, std::int32_t motion) { return en06::frames(w, motion); }

void gkEne06_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w) return;
  w->flg = (w->flg | 0x78) & ~(kDead | kHit | kRiding | 0x8000u | kDown);
  ar(w) = 5.0f;
  family_work::ar_h(*w) = 1.0f;
  w->car = 3.0f;
  family_work::car_h(*w) = 3.0f;
  const float r = rnd(w);
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = 4;
  family_work::mtn_flg(*w) = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  set_modes(w, 1, 0, 0, 0);
  // The clamp keeps a draw of 1.0 inside the table: 1.0 * 16 would give index 16, one past the
  // end.
  w->hp = kHitPoints[std::min(static_cast<std::int32_t>(r * 16.0f), 15)];
  const auto all_flags = module_slot<AllPartFlags>(2);
  if (!all_flags || !all_flags(w, 0xFFFFFFFCu, 0)) report(w, "owP[i].flg &= ~3 (en06.c:307)");
  // A work that already has exp0 keeps its record, leader and parts when it is initialised again.
  // Otherwise a failure stops here, because the lines below write through exp0.
  if (!w->exp0 && !make_records(w)) return;
  ORVEK_EN06* e = ext(w);
  // Both goals start at the current radii, so the easing in gkEne06 changes nothing until a goal
  // is set elsewhere.
  e->ar_goal = ar(w);
  e->car_goal = w->car;
  e->dust_timer = 20 + rnd_int(w, 30.0f);
  // The flag is not among the bits cleared above, so a second init does not start a second shadow.
  // An index of -1 is stored when none was started.
  if (!(w->flg & kShadowMade)) {
    std::int32_t index = -1;
    if (const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start))
      index = shadow(kShadowJoints, w, 0, 5.0f, 4.0f, 4.0f);
    else
      report(w, "gkSetShadow (en06)");
    const auto version = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_model_version);
    if (index >= 0 && version)
      version(index, 1);
    else
      report(w, "eff[sdw].mdlver = 1 (en06.c:370)");
    w->flg |= kShadowMade;
    e->shadow = index;
  }
  w->stflg &= ~0x8u;
  w->flg |= kRootTurn;
  family_work::capsule_tbl(*w) = kCapsules;
  // Copies all eight bytes, including the one behind the 255 end mark, so the target list must
  // have room for eight.
  std::memcpy(family_work::joint_list(*w), kJoints, sizeof kJoints);
  const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide);
  for (std::int32_t n = 1; n <= 2; ++n) {
    if (hide)
      hide(w, n, 0);
    else
      report(w, "mlwP->objP[n].evalflags (en06)");
  }
}

void gkEne06_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w) return;
  switch (w->mode2) {
    case 0: gkEne06_MV00(w); break;
    case 1: gkEne06_MV01(w); break;
    case 2: gkEne06_MV02(w); break;
    case 3: gkEne06_MV03(w); break;
    case 5: gkEne06_MV05(w); break;
    case 8: gkEne06_MV08(w); break;
    case 9: gkEne06_MV09(w, 15); break;
    case 10: gkEne06_MV09(w, 16); break;
    // These three numbers are valid but have no movement of their own. They still go on to the hit
    // check and the brain, whereas a number outside the table returns at once.
    case 4:
    case 6:
    case 7: break;
    default: report(w, "gkEne06_MoveMode2[mode2] ausserhalb der Tabelle"); return;
  }
  // True only for a hit on a work that is not dead. The bit is cleared first so that one hit
  // counts once, and the damage routine runs in this same tick instead of the brain.
  if ((w->flg & (kDead | kHit)) == kHit) {
    w->flg &= ~kHit;
    set_modes(w, 3, 0, 0, 0);
    gkEne06_Damage(w);
    return;
  }
  // The brain runs only with mode1 at 1. gkEne06_NG00 hands back with mode1 at 0, so its follow-up
  // move starts without the brain interfering.
  if (w->mode1 == 1) {
    if (w->type == 0)
      gkEne06_BR00(w);
    else
      report(w, "gkEne06_BrainType[type] ausserhalb der Tabelle");
  }
}

void gkEne06_SearchPlayer(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  ORVEK_EN06* e = ext(w);
  if (!e) return;
  // Cleared before the read, so a failed read shows as not found. pl_dist then still holds the
  // value of an earlier tick.
  e->pl_found = 0;
  Player p{};
  if (!read_player(w, p, "plp (en06 SearchPlayer)")) return;
  e->pl_dist = family_steps::hdist(w->px, w->pz, p.px, p.pz);
  e->pl_found = 1;
}

void gkEne06_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  ORVEK_EN06* e = ext(w);
  gkEne06_SearchPlayer(w);
  if (!(w->flg & kFlying)) return;
  // The test for move 3 keeps a move already under way from being restarted every tick while the
  // player is within 20.
  if (e->pl_dist < 20.0f && w->mode2 != 3) set_moves(w, 1, 3, 0);
  Player p{};
  if (!read_player(w, p, "plp (en06 BR00)")) return;
  if (p.flg & 0x4) return;
  // The cast tests bit 31 of stflg. A player who already carries all the egg bits is not grabbed
  // either.
  if (static_cast<std::int32_t>(p.stflg) < 0 || (p.stflg & kAllEggBits) == kAllEggBits) return;
  if (!(e->pl_dist < 15.0f)) return;
  // The body has to be more than 7 and less than 23 above the player: at a difference of 20 the
  // test sees 5 and passes, at 24 it sees 9 and stops.
  if (!(std::fabs(w->py - p.py - 15.0f) < 8.0f)) return;
  // Both must face roughly the same way, less than a quarter turn apart. The 16-bit wrap makes
  // this work across zero: 0x1000 against 0xF000 gives 0x2000 and passes.
  if (std::abs(s16(std::int64_t{w->ay} - p.ay)) >= 0x4000) return;
  if (std::abs(gkEne_GetTurnToward(w, p.px, p.pz, 0x4000)) >= 0x4000) return;
  p.flg |= 0x10004;
  p.stflg |= 0x10000;
  set_modes(w, 2, 0, 0, 0);
  write_player(w, p);
}

// Gives two offsets from the work's position: a for the lifted body centre, b for the root node,
// both turned by ay. After a return of 0 neither may be used, since a can already be written while
// b is not.
std::int32_t gkEne06_CalcAtariOffset(ORVEK_ENEMY_WORK* w, orvek::NJS_VECTOR* a, orvek::NJS_VECTOR* b) {
  using namespace en06;
  if (!w || !a || !b) return 0;
  if (w->flg & kFlying) {
    *a = {0, 0, 0};
  } else {
    NJS_VECTOR lift{0, ar(w), 0};
    if (w->flg & kRootTurn) {
      const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
      NJS_VECTOR k{};
      if (!key || !key(w, w->mtn_no, whole_frame(w), &k)) {
        report(w, "mnwP[mtn_no].md2P->p[1] (en06)");
        return 0;
      }
      float m[16];
      orvek::matrix_unit(m);
      // The key's three components hold integer angles in their float bits, so they are
      // reinterpreted, not converted; a numeric cast would give wrong angles.
      orvek::matrix_rotate_zxy(m, std::bit_cast<std::int32_t>(k.x), std::bit_cast<std::int32_t>(k.y),
                               std::bit_cast<std::int32_t>(k.z));
      lift = rotated(m, lift);
    }
    *a = turned_y(lift, w->ay);
  }
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  NJS_VECTOR o{};
  if (!node || !node(w, &o)) {
    report(w, "mlwP->objP->pos (en06)");
    return 0;
  }
  if (!(w->flg & kRootHeight)) o.y = 0;
  *b = turned_y(o, w->ay);
  return 1;
}

void gkEne06_FloorCollision(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  ORVEK_EN06* e = w ? ext(w) : nullptr;
  if (!e) return;
  // Testing from the previous position to the current one catches a surface that was passed within
  // one tick.
  const NJS_VECTOR from{w->opx, w->opy, w->opz};
  NJS_VECTOR to = pos(w), n{};
  ORVEK_WALL wall{};
  bool hit = false;
  if (!line(w, from, to, n, &wall, hit) || !hit) return;
  set_pos(w, to);
  // With unit length, n.y is the cosine of the tilt: above 0.9 means a floor within about 26
  // degrees of level, below -0.9 a ceiling, and under 0.3 in size a steep wall. Slopes in between
  // leave the velocity alone.
  n = unit(n);
  e->floor_nx = n.x;
  e->floor_ny = n.y;
  e->floor_nz = n.z;
  e->touch = 1;
  if (n.y > 0.9f) {
    w->flg &= ~kBallistic;
    float h = wall.y;
    // For shape 7 the record's y is used as it stands; the others add their height, and a height
    // of 0 means the room's default. With y at 10, no height and a default of 40, the top is 50.
    if (wall.shape != 7) {
      float height = wall.height;
      if (height == 0.0f) {
        const auto room = orvek_shared_service(&ORVEK_ZONZON_SERVICES::default_wall_height);
        if (!room) {
          report(w, "rom->h (en06.c:1877)");
          return;
        }
        height = room();
      }
      h += height;
    }
    // The maximum only ever lifts the body onto the top; it never pulls it down.
    w->py = std::max(w->py, h);
  }
  if (n.y < -0.9f) e->vy = 0;
  if (std::fabs(n.y) < 0.3f) e->vx = e->vz = 0;
}

void gkEne06_NG00(ORVEK_ENEMY_WORK* w) {
  using namespace en06;
  if (!w || !w->exp0) return;
  if (w->mode2 != 0) {
    report(w, "gkEne06_NageMode2[mode2] ausserhalb der Tabelle");
    return;
  }
  if (w->mode3 == 0) {
    w->mtn_no = 6;
    w->frm_no = 0;
    w->hokan_count = 10;
    w->hokan_rate = 0x8000;
    if (!w->exp1) {
      report(w, "*(int*)epw->exp1 (en06 NG00)");
      return;
    }
    *group(w) |= kGroupHolds;
    Player p{};
    if (!read_player(w, p, "plp (en06 NG00)")) return;
    p.flg |= 0x10004;
    p.mode0 = 4;
    p.mode1 = p.mode2 = p.mode3 = 0;
    // The stored heading points from this work toward the player, so the player is turned with the
    // back to it. gkEne06_PlayerControl carries out the turn.
    p.wk1 = gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz);
    write_player(w, p);
    // The 0x20 cleared here with its neighbours is set again when the grab ends.
    w->flg = (w->flg & ~0x70u) | 0x580000u;
    w->ct0 = frames(w, 6);
    w->ct2 = 0;
    w->ct3 = 12;
    w->mode3 = 1;
    return;
  }
  if (w->mode3 != 1) return;
  const auto struggle = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_status_code);
  // Sums the struggle input over the whole grab; the egg step below compares it with 30. Adding in
  // 64 bits before wrapping avoids signed overflow.
  w->ct2 = wrap32(std::int64_t{w->ct2} + (struggle ? struggle() : gkEne_GetStruggleInput(w)));
  if (w->frm_no == 0xa0000) {
    if (const auto shake = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
      shake(1, 11);
    else
      report(w, "StartVibrationEx(1, 11) (en06)");
  }
  if (w->mtn_no == 6) {
    float m[16];
    const auto joint = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
    if (!joint || !joint(3, m)) {
      report(w, "plp->mlwP->owP[3].mtx (en06 NG00)");
      return;
    }
    NJS_VECTOR p{};
    orvek::njCalcPoint(m, {0, 1.0f, 2.5f}, p);
    const NJS_VECTOR d = rotated(m, {0, 0, -1.0f});
    const std::int32_t goal_ay = gkEne_GetVectorAngle(-d.x, -d.z);
    const std::int32_t goal_ax = gkEne_GetVectorAngle(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    // Dividing the remaining gap by the remaining ticks gives even steps: a gap of 24 closes by 24
    // / 12 = 2, then 22 / 11 = 2, and the last tick lands on the target. The target is read anew
    // each tick, so a moving player is still reached.
    if (w->ct3 > 0) {
      const float k = static_cast<float>(w->ct3);
      set_pos(w, add(pos(w), scaled(sub(p, pos(w)), 1.0f / k)));
      dir_ay(w) = goal_ay;
      dir_ax(w) = goal_ax;
      w->ax = eased(w->ax, goal_ax, w->ct3);
      w->ay = eased(w->ay, goal_ay, w->ct3);
      --w->ct3;
    } else {
      // From here on the body is fixed to the player's joint: it takes over the joint's matrix,
      // with elements 12 to 14, the translation, replaced by the attachment point.
      w->flg |= kRiding;
      std::memcpy(w->mtx, m, sizeof m);
      w->mtx[12] = p.x;
      w->mtx[13] = p.y;
      w->mtx[14] = p.z;
      set_pos(w, p);
      dir_ay(w) = goal_ay;
      dir_ax(w) = goal_ax;
      w->ay = goal_ay;
      w->ax = goal_ax;
    }
  }
  if (count_down(w->ct0)) {
    set_modes(w, 1, 0, 5, 0);
    w->flg = (w->flg | 0x20u) & ~kRiding;
  }
  // Frame 29 in 16.16. The egg is laid only if the struggle total is still below 30 by then.
  if (w->frm_no >= 0x1d0000 && w->frm_no < 0x1e0000 && w->ct2 < 30) {
    play(w, 74499);
    const float r = rnd(w);
    Player p{};
    if (!read_player(w, p, "plp (en06 NG00 Ei)")) return;
    const std::int32_t start = std::min(static_cast<std::int32_t>(3.0f * r), 2);
    std::int32_t k = start;
    bool found = false;
    // Tries the three slots in a ring from the random start: with start 2 the order is 2, 0, 1. If
    // all are taken, k returns to the start, no new bit is set and the egg is still spawned.
    for (int tries = 0; tries < 3; ++tries) {
      if (!(p.stflg & kEggBits[k])) {
        found = true;
        break;
      }
      k = (k + 1) % 3;
    }
    if (found)
      p.stflg |= kEggBits[k];
    else
      k = start;
    write_player(w, p);
    const auto spawn = module_slot<SpawnChild>(0);
    if (!spawn) {
      report(w, "eneset.c:170 Kindwork (ene27) fehlt (en06)");
      return;
    }
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 0x8001;
    s.id = 27;
    ORVEK_ENEMY_WORK* egg = spawn(w, &s);
    if (!egg) {
      report(w, "gkEne06_NG00: ene[] voll (ene27, en06.c:1182, Original schreibt NULL->type)");
      return;
    }
    // Passes on the chosen slot, the index into kEggBits.
    egg->type = static_cast<std::uint16_t>(k);
    egg->mode2 = 1;
  }
}

void gkEne06_PlayerControl(ORVEK_ENEMY_WORK* leader) {
  using namespace en06;
  if (!leader) return;
  Player p{};
  if (!read_player(leader, p, "plp (en06 PlayerControl)")) return;
  if (p.mode2 != 0) return;
  if (p.mode3 == 0) {
    p.flg = (p.flg & ~0x40000u) | 0x10004u;
    family_work::enemy_motion(p) = 1;
    family_work::enemy_motion_work(p) = leader;
    family_work::enemy_motion_id(p) = 6;
    p.mtn_no = 20;
    p.hokan_rate = 0xCCCC;
    p.frm_no = 0;
    p.hokan_count = 5;
    p.mtn_add = 0x10000;
    p.wk0 = 8;
    p.mode3 = 1;
  } else if (p.mode3 == 1) {
    // wk0 is both the ticks left and the divisor, so the turn toward wk1 is spread over the eight
    // ticks set at the start.
    if (p.wk0 > 0) {
      p.ay = eased(p.ay, p.wk1, p.wk0);
      --p.wk0;
    }
    // Frame 0 is read as the motion having come round to its start, which ends the hold. This
    // relies on frm_no having moved off the 0 set in the first step before the next call.
    if (p.frm_no == 0) {
      p.stflg &= ~0x10000u;
      p.flg = (p.flg & ~0x10004u) | 0x8u;
      family_work::enemy_motion(p) = 0;
      family_work::enemy_motion_work(p) = nullptr;
      p.hold_word = 0;
      p.mode0 = 1;
      p.mode1 = p.mode2 = p.mode3 = 0;
      if (leader->exp1) *static_cast<std::uint32_t*>(leader->exp1) &= ~0x1u;
    }
    float m[16];
    const auto joint = orvek_work_service(leader, &ORVEK_ENEMY_SERVICES::player_node_matrix);
    if (!joint || !joint(5, m)) {
      report(leader, "plp->mlwP->owP[5].mtx (en06)");
    } else {
      // The wall check is made where joint 5 stands, not at the player's origin. The same dx and
      // dz are taken off afterwards, so only the push from the wall remains.
      const float dx = m[12] - p.px, dz = m[14] - p.pz;
      p.px += dx;
      p.pz += dz;
      NJS_VECTOR at{p.px, p.py, p.pz};
      if (const auto wall = module_slot<CheckWall>(9)) {
        wall(&at, p.reach[0] + 1.0f, p.reach[1] + 1.0f);
        p.px = at.x;
        p.py = at.y;
        p.pz = at.z;
      } else {
        report(leader, "gkCheckWall(plp) (en06)");
      }
      p.px -= dx;
      p.pz -= dz;
    }
  } else {
    // Any other mode3 leaves without writing the player back.
    return;
  }
  write_player(leader, p);
}
