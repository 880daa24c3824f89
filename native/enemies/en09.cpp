// Family 09's per-tick routine, its mode switch and init, the model step
// with the body capsule, the body and wall collision, the arm's sweep
// through other bodies, the link that carries a held player and the small
// steps every state shares.
#include <cstdlib>
#include <cstring>

#include "enemies/en09_support.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_walls.h"

namespace en09 {

// A missing service and a count of zero or less end the same way, in a report and a 0 that
// motion_done reads as a length it can't judge.
std::int32_t frame_count(ORVEK_ENEMY_WORK* w) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  const std::int32_t n = frames ? frames(w, w->mtn_no) : 0;
  if (n <= 0) report(w, "gkEne09: mnwP[mtn_no].frm_num fehlt");
  return n > 0 ? n : 0;
}

bool motion_done(ORVEK_ENEMY_WORK* w) {
  const std::int32_t n = frame_count(w);
  // Without a length the motion counts as still running, even with kMotionEnd set, so a state that
  // waits for its end stays where it is.
  if (n == 0) return false;
  // Frames count from 0, so a motion of 30 frames is done at frame 29; the flag can end it sooner.
  return (w->flg & kMotionEnd) || whole_frame(w) >= n - 1;
}

// On failure x keeps its old value and text goes out as the report.
bool node_x(ORVEK_ENEMY_WORK* w, std::int32_t node, float& x, const char* text) {
  const auto pose = module_slot<NodePose>(3);
  NJS_VECTOR p{};
  std::int32_t a[3]{};
  if (!pose || !pose(w, node, &p, a)) {
    report(w, text);
    return false;
  }
  x = p.x;
  return true;
}

// True means that the slot was bound and called, not that the node took the value.
bool set_node_x(ORVEK_ENEMY_WORK* w, std::int32_t node, float x, const char* text) {
  const auto set = module_slot<NodeSetPosition>(4);
  if (!set) {
    report(w, text);
    return false;
  }
  set(w, node, 0, x);
  return true;
}

bool joint(ORVEK_ENEMY_WORK* w, std::int32_t j, NJS_VECTOR& out, const char* text) {
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
  const NJS_VECTOR zero{};
  if (!point || !point(w, j, &zero, &out)) {
    report(w, text);
    return false;
  }
  return true;
}

// c picks one of four node lists, so it must lie in 0 to 3. A 0 from gkEne_CalcChainPos also gives
// false, but without a report from here.
bool chain_end(ORVEK_ENEMY_WORK* w, std::int32_t c, NJS_VECTOR& out) {
  const auto* chains = table<std::uint8_t[16]>(14);
  if (!chains) {
    report(w, kUnbound);
    return false;
  }
  return gkEne_CalcChainPos(w, chains[c], &out) != 0;
}

// Three answers: 1 for a hit, 0 for a free line and -1 for a missing service, so a plain truth
// test would take the missing service for a hit. With a null wall the record goes to a local one.
std::int32_t line(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& from, NJS_VECTOR& to, ORVEK_WALL* wall) {
  const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!check) {
    report(w, "gkCollisionCheckLine");
    return -1;
  }
  NJS_VECTOR normal{};
  ORVEK_WALL hit{};
  const std::int32_t r = check(1, &from, &to, &normal, 0, 0, wall ? wall : &hit, nullptr);
  return r ? 1 : 0;
}

// The -1 for a missing provider is what CollCheckWall tests for before it stores the wall's
// attribute and hit flag.
std::int32_t wall_at(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& at, float radius, float height, ORVEK_WALL* out) {
  const auto check = module_slot<WallType>(11);
  if (!check) {
    report(w, "gkCheckWallType: Datensatzanbieter fehlt");
    return -1;
  }
  ORVEK_WALL wall{};
  return check(&at, w->flg, radius, height, out ? out : &wall);
}

bool floor_height(ORVEK_ENEMY_WORK* w, std::int32_t n, float& y) {
  const auto height = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_height);
  if (!height) {
    report(w, "EN09 rom->grand");
    return false;
  }
  // Floor numbers are shifted by two for the service: floor 0 asks for entry 2 and floor -2 for
  // entry 0.
  y = height(n + 2);
  return true;
}

void drop_to_floor(ORVEK_ENEMY_WORK* w) {
  float y = 0.0f;
  // The 0.001 holds the work just above the floor's height; when the height can't be read, py
  // stays as it was.
  if (floor_height(w, w->flr_no, y)) w->py = y + 0.001f;
}

// Callers pass a counter that rises by one each tick. With n = 6, ticks 0 to 5 retract the arm,
// tick 6 puts it at rest and later ticks do nothing, so a counter that skipped 6 would miss the
// last step.
void arm_home(ORVEK_ENEMY_WORK* w, std::int32_t tick, std::int32_t n) {
  if (tick < n)
    gkEne09_ArmRetract(w, n);
  else if (tick == n)
    gkEne09_ArmRest(w);
}

void vibrate(ORVEK_ENEMY_WORK*, std::int32_t kind) { gkEne_SetVibration(kind); }

// p should come from a fresh read, because the whole copy is written back at the end. Bit 0x4, set
// here, also makes en09_arm_sweep leave the player alone.
void strike_player(ORVEK_ENEMY_WORK* w, Player& p, const NJS_VECTOR& at, std::int32_t damage, std::uint8_t sub,
                   std::uint8_t side) {
  if (const auto spark = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set)) spark(2, nullptr, &at);
  gkEne_HitPlayerJoint({nullptr, 1, 0}, &at);
  p.flg |= 0x4;
  // The difference is formed in 64 bits, so a large damage value can't overflow a signed 32-bit
  // subtraction.
  p.hp = wrap(std::int64_t{p.hp} - damage);
  // The player's damage mode: 2, the side in mode1, the strength in mode2.
  p.mode0 = 2;
  p.mode1 = side;
  p.mode2 = sub;
  p.mode3 = 0;
  p.hit_direction = side;
  write_player(w, p);
  gkEne09_PlaySE(w, 0x12307);
  vibrate(w, 1);
}

// Presence is enough: a variable set to 0 switches the trace on as well.
bool trace_on(const char* variable) { return std::getenv(variable) != nullptr; }

namespace {

void en09_clear_damage(ORVEK_ENEMY_WORK* w) {
  std::memset(w->dam, 0, sizeof w->dam);
  w->flg &= ~kHit;
}

// Step 7 of the tick: the arm pushes the player and the other bodies out of its way.
void en09_arm_sweep(ORVEK_ENEMY_WORK* w) {
  Player p{};
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  if (get && get(&p)) {
    // The cast tests the top bit of stflg. With that bit or bit 0x4 of flg set, the arm passes the
    // player by.
    if (!(p.flg & 0x4) && static_cast<std::int32_t>(p.stflg) >= 0) {
      NJS_VECTOR at{p.px, p.py, p.pz};
      // ArmPush moves the local point, of which x and z are taken over and the height is not. The
      // player is a copy and needs write_player; the works further down are changed in place.
      if (gkEne09_ArmPush(w, &at, p.reach[0]) > 0) {
        p.px = at.x;
        p.pz = at.z;
        write_player(w, p);
      }
    }
  } else {
    // There is no return here, so the other bodies are still swept when the player can't be read.
    report(w, "plp (gkEne09 Armkollision)");
  }
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !work_at) {
    report(w, "sys->ene/ewk_n");
    return;
  }
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* o = work_at(i);
    if (!o || o == w || o->id == 0 || o->id == 61 || (o->flg & kDead) || (o->flg2 & kAirborne) || !(o->flg & 1))
      continue;
    NJS_VECTOR at{o->px, o->py, o->pz};
    if (gkEne09_ArmPush(w, &at, o->car) > 0) {
      o->px = at.x;
      o->pz = at.z;
    }
  }
}

void en09_count_down(std::int32_t& v) {
  if (v > 0) --v;
}

}  // namespace
}  // namespace en09

void gkEne09(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (!w) return;
  // Every step reads the family's tables: without them the work stays as it is.
  if (!bound(w)) return;
  // Damage comes before the state step, so a reaction chosen here already runs its first step in
  // this tick. The hit marks are cleared after both, while the states may still need them.
  gkEne09_DamageCheck(w);
  gkEne09_Mode0(w);
  if (w->flg & kHit) en09_clear_damage(w);
  // Fetched after the state step, since an init run there may just have allocated the record.
  ORVEK_EN09_WORK* e = ext(w);
  if (e && e->bleed_wait > 0) --e->bleed_wait;
  if (w->mode0 == 0) return;  // an init that did not finish
  // The order matters: collision moves the work, the model step then places the joints at the
  // corrected position, and the link reads the hand joint from that pose. Collision itself works
  // with the joints and root offset of the model step before.
  gkEne09_CollCheck(w);
  gkEne09_CalcModel(w);
  gkEne09_PlayerLink(w);
  if (!e) return;
  if (e->state & st::kArmSet) en09_arm_sweep(w);
  en09_count_down(e->attack_wait);
  en09_count_down(e->drip_wait);
}

// Runs one state for the work's mode0 and then the steps shared by the states. The init and
// out-of-range modes return early and so skip both the held player and the motion step.
void gkEne09_Mode0(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  switch (w->mode0) {
    case 0:
      gkEne09_Init(w);
      return;  // the init ends with its own model step
    case 1:
      gkEne09_MoveType(w);
      break;
    case 2:
      gkEne09_NageMode(w);
      break;
    case 3:
      switch (w->mode2) {
        case 0:
        case 1:
        case 2:
          // mode2 doubles as the index of the variant here, and again for DG06 below with 6 to 9.
          gkEne09_DG00(w, w->mode2);
          break;
        case 3:
          gkEne09_DG03(w);
          break;
        case 4:
          gkEne09_DG04(w);
          break;
        case 5:
          gkEne09_DG05(w);
          break;
        case 6:
        case 7:
        case 8:
        case 9:
          gkEne09_DG06(w, w->mode2);
          break;
        case 10:
          gkEne09_DG10(w);
          break;
        default:
          report(w, "gkEne09_DamageMode2 ausserhalb");
          return;
      }
      break;
    case 4:
      gkEne09_Dead(w);
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event");
      break;
    default:
      report(w, "gkEne09_Mode0: mode0 ausserhalb der Tabelle");
      return;
  }
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) return;
  // The player is read after the state has run, so a grab or release made in this tick already
  // counts.
  if (e->state & st::kHolding) {
    Player p{};
    const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
    if (!get || !get(&p))
      report(w, "plp (gkEne09_PlayerControl)");
    else if (p.mode0 == 4 || p.mode0 == 6)
      gkEne09_PlyDG00(w, &p);
  }
  if (!(e->state & st::kSkipMotion)) gkEne09_SetMtn(w);
}

// mode0 stays 0 until the record, the nodes and the providers are in place. An early return before
// that point makes the next tick run the init again.
void gkEne09_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  if (!bound(w)) return;
  chk_r(w) = 5.0f;
  chk_h(w) = 18.0f;
  w->car = 4.0f;
  cap_h(w) = 18.0f;
  w->stflg = 0;
  w->aox = w->aoy = w->aoz = 0.0f;
  // Tested together up front, because the game mode and the colour reset are called below without
  // a check of their own.
  if (!module_slot<GameMode>(0) || !module_slot<NodePose>(3) || !module_slot<NodeSetPosition>(4) ||
      !module_slot<ResetColour>(7)) {
    report(w, "gkEne09_Init: World-/Modellanbieter fehlt");
    return;
  }
  const std::int32_t* hp = table<std::int32_t>(0);
  // The table holds two sets of 16 values: game mode 2 draws from entries 16 to 31, other modes
  // from 0 to 15.
  w->hp = hp[(module_slot<GameMode>(0)() == 2 ? 16 : 0) + gkEne_Rand(16)];
  std::memset(w->dam, 0, sizeof w->dam);
  w->mtn_no = 1;
  w->frm_no = 0;
  w->mtn_add = 0;
  w->hokan_rate = 0;
  w->hokan_count = 0;
  w->mtn_md = 32;
  if (ORVEK_EN09_WORK* e = ext(w)) {
    // This has to come before the memset, which wipes the bit that asks for it.
    if (e->state & st::kNeckChanged) {
      const auto flags = module_slot<PlayerNodeFlags>(8);
      if (!flags) {
        report(w, "plp->owP[4/5].flg");
        return;
      }
      flags(4, 3);
      flags(5, 2);
    }
    // The rest lengths must outlive the clearing: on a second init the arm may be stretched, and
    // reading the nodes now would take that stretch for the rest pose.
    float rest[4];
    std::memcpy(rest, e->rest, sizeof rest);
    std::memset(e, 0, kEn09RecordSize);
    std::memcpy(e->rest, rest, sizeof rest);
    for (std::int32_t i = 0; i < 4; ++i) set_node_x(w, 7 + i, e->rest[i], "gkEne09_Init: Armknoten fehlt");
  } else {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      report(w, "gkEne_CallocWork");
      return;
    }
    void* block = alloc(kEn09RecordSize);
    if (!block) {
      report(w, "gkEne_CallocWork: exp-Budget erschoepft");
      return;
    }
    w->exp0 = block;
    e = ext(w);
    // A new record has no rest lengths yet, so they are read from the model's own nodes.
    for (std::int32_t i = 0; i < 4; ++i)
      if (!node_x(w, 7 + i, e->rest[i], "gkEne09_Init: Armknoten fehlt")) return;
  }
  ORVEK_EN09_WORK* e = ext(w);
  // Clearing 0xE sets collision mode 0, which leaves just the basic wall test until a state picks
  // another mode.
  e->state = (e->state & ~0xEu) | st::kMayHit;
  w->flg = (w->flg | 0x8 | 0x10 | 0x20 | 0x40 | 0x100) & ~kDead;
  module_slot<ResetColour>(7)(w);
  w->mdflg = 0;
  w->cap_list = table<void>(8);
  if (!(w->flg & kShadowMade)) {
    const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
    if (!shadow) {
      report(w, "gkSetShadow");
    } else {
      // Once the service has been called kShadowMade is set, even with a full pool, so a later
      // init doesn't start a second shadow.
      if (shadow(table<std::uint8_t>(10), w, 1, 5.0f, 4.0f, 4.0f) < 0) report(w, "gkSetShadow: eff-Pool voll");
      w->flg |= kShadowMade;
    }
  }
  w->mdflg &= ~kBurnt;
  static constexpr std::uint8_t kJoints[8] = {4, 17, 15, 7, 8, 9, 20, 23};
  std::memcpy(family_work::joint_list(*w), kJoints, sizeof kJoints);
  family_work::joint_count(*w) = 4;
  // The init counts as finished from here on; a missing motion service below is reported but
  // doesn't bring it back.
  w->mode0 = 1;
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    report(w, "gkSetMotion");
    return;
  }
  motion(w, w->mtn_add, w->mtn_md);
  gkEne09_CalcModel(w);
}

void gkEne09_CalcModel(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    report(w, "gkCalcModel");
    return;
  }
  calc(w);
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
  // The matrix service is tested but not called here. Any return from this point on leaves the
  // remaining capsule values as the last tick set them.
  if (!point || !orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix)) {
    report(w, "mlwP->owP[].mtx");
    return;
  }
  NJS_VECTOR head{}, root{}, a{}, b{};
  if (!joint(w, 4, head, "mlwP->owP[4]")) return;
  w->cap_p0[0] = head.x;
  w->cap_p0[1] = head.y;
  w->cap_p0[2] = head.z;
  // The capsule's height follows the head: with the head at y 30 and the work at y 14 it becomes
  // 16.
  cap_h(w) = head.y - w->py;
  const NJS_VECTOR ahead{2.0f, 0, 0};
  if (!point(w, 0, &ahead, &root)) {
    report(w, "mlwP->owP[0]");
    return;
  }
  // The offset from the work's position to a point 2 along the root node's local x. CollCheckWall
  // adds it to test walls where the body is, not at the work's origin.
  w->aox = root.x - w->px;
  w->aoz = root.z - w->pz;
  if (!joint(w, 20, a, "mlwP->owP[20]") || !joint(w, 23, b, "mlwP->owP[23]")) return;
  // The capsule runs from the head to the midpoint between joints 20 and 23.
  w->cap_p1[0] = (a.x + b.x) / 2;
  w->cap_p1[1] = (a.y + b.y) / 2;
  w->cap_p1[2] = (a.z + b.z) / 2;
  w->cap_r = 2.5f;
}

void gkEne09_CollCheck(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  // A dead work no longer pushes the player or other bodies, but walls still hold it.
  if (w->flg & kDead) {
    gkEne09_CollCheckWall(w);
    return;
  }
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) {
    report(w, "gkEne09_CollCheck:exp0 fehlt");
    return;
  }
  if (!(e->state & st::kArmNoPlayer)) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      report(w, "gkCheckPlayer");
  }
  if (!(e->state & st::kArmNoEnemies)) {
    if (const auto apart = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
      apart(w);
    else
      report(w, "gkCheckEnemies");
  }
  // Walls come last, so that a push from another body can't leave the work inside one.
  gkEne09_CollCheckWall(w);
}

void gkEne09_CollCheckWall(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e) {
    report(w, "gkEne09_CollCheckWall:exp0 fehlt");
    return;
  }
  if (!bound(w)) return;
  // 0x80 is kHoldArm: while it is set the wall test is left out and wall_hit keeps its last value.
  if ((e->state & 0x80) || !(w->flg & kWalls)) return;
  w->stflg &= ~1u;
  const NJS_VECTOR at{w->px + w->aox, w->py, w->pz + w->aoz};
  ORVEK_WALL wall{};
  const std::int32_t hit = wall_at(w, at, chk_r(w), chk_h(w), &wall);
  if (hit < 0) return;
  e->wall_attr = static_cast<std::int32_t>(wall.attribute);
  e->wall_hit = hit ? 1 : 0;
  // Bits 1 to 3 as a number: state 0x6 gives mode 3. Modes 0, 4, 5 and 7 add no step test to the
  // one above.
  const std::uint32_t mode = (e->state & st::kCollMask) >> 1;
  const auto step = [w](const NJS_VECTOR& from, const NJS_VECTOR& to, float radius) {
    NJS_VECTOR push{};
    // The end point goes in before the start point. Only x and z of the push are used, and they
    // act at once, so a later step starts from the moved position.
    gkEne_CheckStepWallType(w, &to, &from, &push, radius, chk_h(w));
    w->px += push.x;
    w->pz += push.z;
  };
  if (mode >= 1 && mode <= 3) {
    const NJS_VECTOR root{w->px + w->aox, w->py, w->pz + w->aoz};
    step(pos(w), root, chk_r(w));
    if (mode == 2) {
      NJS_VECTOR a{}, b{}, c{}, d{};
      if (!chain_end(w, 0, a) || !chain_end(w, 1, b)) return;
      if (!joint(w, 20, c, "mlwP->owP[20]") || !joint(w, 23, d, "mlwP->owP[23]")) return;
      // Both ends are set to the work's own height, so the test runs level however high the joints
      // are.
      step({(a.x + b.x) / 2, w->py, (a.z + b.z) / 2}, {(c.x + d.x) / 2, w->py, (c.z + d.z) / 2}, 2.0f);
    } else if (mode == 3) {
      NJS_VECTOR hand{}, head{};
      if (!chain_end(w, 2, hand) || !joint(w, 4, head, "mlwP->owP[4]")) return;
      step({hand.x, w->py, hand.z}, {head.x, w->py, head.z}, 2.0f);
    }
  } else if (mode == 6) {
    NJS_VECTOR end{}, hip{};
    if (!chain_end(w, 3, end) || !joint(w, 1, hip, "mlwP->owP[1]")) return;
    // Unlike modes 2 and 3, this one keeps the joints' real heights and shifts both ends by the
    // root offset.
    step({end.x + w->aox, end.y, end.z + w->aoz}, {hip.x + w->aox, hip.y, hip.z + w->aoz}, 4.0f);
  }
}

void gkEne09_PlayerLink(ORVEK_ENEMY_WORK* w) {
  using namespace en09;
  ORVEK_EN09_WORK* e = ext(w);
  if (!e || !(e->state & (st::kLinked0 | st::kLinked1))) return;
  Player p{};
  if (!read_player(w, p)) return;
  const NJS_VECTOR off{e->link_offset[0], e->link_offset[1], e->link_offset[2]};
  // With both link bits set, kLinked0 wins and the player is placed from the work's position and
  // angle instead of the hand.
  if (e->state & st::kLinked0) {
    const NJS_VECTOR turned = orvek_enemy_turned_y(off, w->ay);
    p.px = w->px + turned.x;
    p.py = w->py + turned.y;
    p.pz = w->pz + turned.z;
    // The sum wraps to 16 bits: 0xF000 + 0x2000 becomes 0x1000.
    p.ay = s16(std::int64_t{w->ay} + player_angle(w)) & 0xFFFF;
  } else {
    const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_point);
    NJS_VECTOR at{};
    if (!point || !point(w, 13, &off, &at)) {
      report(w, "gkEne09_PlayerLink: owP[13]");
      return;
    }
    const auto root = module_slot<PlayerRoot>(13);
    float m[16]{};
    if (!root || !root(m)) {
      report(w, "gkEne09_PlayerLink: Spielerbaum fehlt");
      return;
    }
    // The held player hangs from the hand by its root: its position moves
    // with the hand across the floor, its height stays its own.
    p.px = at.x - (m[12] - p.px);
    // The gap between the player's root and position is kept: with the position at 50, the root at
    // 52 and the hand at 60, the position becomes 58 and the root meets the hand.
    p.pz = at.z - (m[14] - p.pz);
  }
  write_player(w, p);
}
