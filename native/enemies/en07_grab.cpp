// Family 07's grabs (up to four works on the body, one on the head), the
// held player's motions that the leading holder drives, the hit reaction
// and the deaths: the fall, the bounces off box edges and the blood pool.
#include "enemies/en07_support.h"

namespace en07 {
namespace {

constexpr float kBloodPool[12] = {0, 0.1f, 0, 0, 0, 0.03f, 0.5f, 0.3f, 0.3f, 0.8f, 0.5f, 0};
// The record goes to the pool service by address. As a namespace constant it outlives the call,
// and the order and size of its fields are part of what the service reads.
struct BloodPoolRecord {
  float values[12];
  std::int32_t steps[4];
};
constexpr BloodPoolRecord kPoolRecord{{kBloodPool[0], kBloodPool[1], kBloodPool[2], kBloodPool[3], kBloodPool[4],
                                       kBloodPool[5], kBloodPool[6], kBloodPool[7], kBloodPool[8], kBloodPool[9],
                                       kBloodPool[10], kBloodPool[11]},
                                      {3, 6, 9, 12}};

// Gives an index that fits kAtkPos, kAtkOffset and kAtkAngle. The field is unsigned, so one upper
// bound is enough; 5 to 255 are reported and fall back to the head position 4. The caller checks e
// for null.
std::int32_t attack_index(ORVEK_ENEMY_WORK* w, const ORVEK_EN07* e) {
  if (e->attack_position <= 4) return e->attack_position;
  report(w, "EXP0_UC(0x35) ausserhalb AtkPos/AtkOffset/AtkAngle");
  return 4;
}

// The player's side of a grab: mode0 4 with the hold kind in mode2.
void hold_player(ORVEK_ENEMY_WORK* w, Player& p, std::uint8_t kind) {
  p.mode0 = 4;
  p.mode2 = kind;
  // Zero in mode3 makes control_player run the entry step of the new kind. The kinds are 0 for the
  // head grab, 1 for the swarm hold and 2 for the release.
  p.mode3 = 0;
  write_player(w, p);
}

void player_voice(ORVEK_ENEMY_WORK* w) {
  if (const auto voice = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice))
    voice(0x402);
  else
    report(w, "gkEne_CallPlayerVoice");
}

void vibrate(ORVEK_ENEMY_WORK* w) {
  if (const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
    vibration(1, 9);
  else
    report(w, "StartVibrationEx");
}

// The grabs add this value to ct2 each tick, and a sum above 30 can break the hold early. Without
// the service it gives 0, so a hold then ends by its timer or by the leader.
std::int32_t lever(ORVEK_ENEMY_WORK* w) {
  if (const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_status_code)) return check();
  report(w, "gkEne_LeverCheck");
  return 0;
}

// The work lets go and recoils (MV05).
void let_go(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e) {
  set_modes(w, 1, 0, 5, 0);
  // Sets again the 0x20 bit that grab_setup cleared, and drops kOnHead, which the head grab sets
  // once it has arrived.
  w->flg = (w->flg | 0x60u) & ~kOnHead;
  e->car_goal = 3.5f;
}

// Takes up to n hp but leaves a living player at least 1: with n = 10, hp 12 becomes 2 and then 1.
// The blood effect aims by attack_position, so that must be set before the first bite.
void bite(ORVEK_ENEMY_WORK* w, Player& p, std::int32_t n) {
  gkEne07_PlayerBloodEffect(w, 1);
  sound(w, 0x1002305);
  p.hp = bitten_hp(p.hp, n);
  write_player(w, p);
}

void grab_setup(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e) {
  w->flg = (w->flg & ~0x20u) | kKeyTilt;
  // Value and goal are set together so that car jumps to 0.1 instead of gliding there. let_go
  // later raises the goal alone, and car then follows gradually.
  w->car = e->car_goal = 0.1f;
}

// Frame count of one of the player's motions; 0 when the service is missing, which the caller has
// to allow for.
std::int32_t player_frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  if (const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count)) return count(motion, 1);
  report(w, "plp->mnwP[mtn_no].frm_num");
  return 0;
}

// Runs one tick of the held player. mode2 picks the kind and mode3 tells whether its entry step is
// done. Kinds 0 and 2 count wk0 down and then free the player; kind 1 returns early and lasts
// until the leader asks for kind 2.
void control_player(ORVEK_ENEMY_WORK* w, Player& p) {
  // Character 3 plays the rows of character 1, as the body tables do.
  const std::int32_t id = p.ply_id == 3 ? 1 : p.ply_id;
  // Guards the row lookup in kPlyMotion. An id outside 0 to 2 is reported and the player is left
  // unwritten.
  if (id < 0 || id > 2) {
    report(w, "gkEne07_PlayerControl:sys->ply_id ausserhalb ply_motion");
    return;
  }
  const std::int32_t* row = kPlyMotion[id];
  const auto take_over = [&] {
    // These three fields tie the player to this work while the motion runs. The end of the
    // countdown clears them together, so that no pointer to the work stays behind in the player.
    family_work::enemy_motion(p) = 1;
    family_work::enemy_motion_id(p) = w->id;
    family_work::enemy_motion_work(p) = w;
  };
  const auto action_flags = [&] { family_work::action_flags(p) = (family_work::action_flags(p) & ~0x4u) | 0x1E0u; };
  bool start = false;
  std::int32_t motion = 0;
  switch (p.mode2) {
    case 0:
      if (p.mode3 == 0) {
        p.flg |= 0xD0004u;
        p.stflg |= 0x10000u;
        motion = row[1];
        p.hokan_rate = 0xCCCC;
        p.frm_no = 0;
        p.hokan_count = 5;
        action_flags();
        start = true;
      }
      break;
    // The swarm hold has no end of its own: it returns before the countdown, and wk0 is not used.
    // The leader in gkEne07_NG00 ends it through hold_player with kind 2.
    case 1:
      if (p.mode3 == 0) {
        p.stflg |= 0x10000u;
        take_over();
        p.flg = (p.flg & ~0x80000u) | 0x50004u;
        p.hokan_rate = 0xCCCC;
        p.frm_no = 0;
        p.mtn_no = row[2];
        p.hokan_count = 5;
        p.mtn_add = 0x10000;
        action_flags();
        p.mode3 = 1;
      }
      write_player(w, p);
      return;
    // The release sets motion and frame; the hold flags put on by kind 1 stay until the countdown
    // below clears them.
    case 2:
      if (p.mode3 == 0) {
        motion = row[0];
        p.frm_no = 0;
        start = true;
      }
      break;
    default:
      write_player(w, p);
      return;
  }
  if (start) {
    take_over();
    p.mtn_no = motion;
    p.mtn_add = 0x10000;
    // The count is one less than the number of frames, so 40 frames give 39. The lower bound keeps
    // wk0 at 0, not -1, when the frame count came back as 0.
    p.wk0 = std::max(player_frames(w, motion) - 1, 0);
    ++p.mode3;
  }
  if (count_down(p.wk0)) {
    // The held motion has played out: the player is free again.
    p.stflg &= ~0x10000u;
    p.mode0 = 1;
    // With mode0 back at 1 the hold is over; clearing mode2 and mode3 leaves no old hold kind or
    // step behind.
    p.mode1 = p.mode2 = p.mode3 = 0;
    family_work::action_flags(p) |= 0x4u;
    p.flg = (p.flg & ~0x10004u) | 0x8u;
    family_work::fourth_flags(p) = 0;
    family_work::enemy_motion(p) = 0;
    family_work::enemy_motion_id(p) = 0;
    family_work::enemy_motion_work(p) = nullptr;
  }
  write_player(w, p);
}

// Indexed by mode2: 0 holds the body, 1 holds the head. gkEne07_Nage checks the range before the
// call.
constexpr void (*kNageMode2[2])(ORVEK_ENEMY_WORK*) = {&gkEne07_NG00, &gkEne07_NG01};

// ---- Deaths ----

void start_fall(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e, std::int32_t motion, std::int32_t blend, bool correct) {
  start_motion(w, motion, blend);
  w->flg = (w->flg | kFalling) & ~kKeyTilt;
  if (e) {
    // The body is thrown along the hit vector, brought to length 1 and doubled in x and z: a hit
    // of (3, 0, 4) gives a velocity of (1.2, 0, 1.6). A zero vector skips the division and the
    // body drops straight down.
    NJS_VECTOR n{w->dvx, w->dvy, w->dvz};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0) n = {n.x / length, n.y / length, n.z / length};
    e->fall_vx = 2.0f * n.x;
    e->fall_vy = n.y;
    e->fall_vz = 2.0f * n.z;
    // Forgets the faces from before death. Until a new face record is set, gkEne07_ObjEdge refuses
    // to push the body, and equal indices keep bounce from asking.
    e->face_index = e->edge_face_index = e->face_valid = 0;
  }
  if (correct) key_correction(w);
  sound(w, 0x2307);
}

// Into a tumble (motion 17 or 18) bouncing up at 0.4; ct0 = frames - a.
void tumble(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e, std::int32_t a) {
  // An even or odd random number picks the tumble. lie_down later reads mtn_no to find the
  // matching lying motion, so 17 and 18 must stay paired with 28 and 29.
  const std::int32_t m = rnd_int(w, 128.0f) % 2 ? 17 : 18;
  w->mtn_no = m;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  w->hokan_count = 0;
  w->ct0 = frames(w, m) - a;
  ++w->mode3;
  sound(w, 0x12308);
  // The falling flag makes gkEne07_Die move the body later in this same tick. From 0.4 the height
  // goes 0.4, 0.6, 0.6, 0.4, 0 above the start, if nothing stops it sooner.
  w->flg |= kFalling;
  if (e) {
    e->fall_vy = 0.4f;
    e->fall_vx *= 0.5f;
    e->fall_vz *= 0.5f;
  }
}

// Waits until the body has landed, then either lets it slide off an edge and fall again or moves
// on to the next step.
void bounce(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e) {
  if (w->flg & kFalling) return;
  if (e) e->fall_vy = 0;
  // The order of the tests matters, as gkEne07_ObjEdge moves the body and must come last. ct1
  // limits the slides, two in both callers, and the index comparison stops a second slide off the
  // face used last.
  if (w->ct1 != 0 && e && e->face_index != e->edge_face_index && gkEne07_ObjEdge(w)) {
    e->edge_face_index = e->face_index;
    w->flg |= kFalling;
    w->ct1 = wrap32(std::int64_t{w->ct1} - 1);
  } else {
    ++w->mode3;
    w->mtn_add = 0x10000;
  }
  if (w->ct0 > 0 && --w->ct0 == 0) w->mtn_add = 0;
}

void lie_down(ORVEK_ENEMY_WORK* w) {
  if (!count_down(w->ct0)) return;
  w->frm_no = 0;
  w->mtn_add = 0x10000;
  // Follows the tumble's side: 17 goes to 28, the other one, 18, to 29.
  w->mtn_no = w->mtn_no == 17 ? 28 : 29;
  w->ct0 = frames(w, w->mtn_no) - 2;
  ++w->mode3;
}

void blood_pool(ORVEK_ENEMY_WORK* w, std::uint8_t final_step) {
  if (!count_down(w->ct0)) return;
  w->mtn_add = 0;
  // The step moves on before the service is looked up, so a missing pool is reported once and not
  // every tick. final_step has no case in the caller's switch, so the body then simply lies still.
  w->mode3 = final_step;
  const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
  if (!pool) return report(w, "gkEne_BloodPool");
  const NJS_VECTOR at = pos(w);
  pool(w, &at, w->ay, &kPoolRecord);
}

// Moves the work to where model object 0 stands, so that the next motion goes on from there. If
// that position can't be had, the work stays where it is.
void to_parts_position(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR at{};
  if (gkEne_GetPartsPos(w, &at)) set_pos(w, at);
}

// Death from the ceiling in steps: 1 falls, 2 bounces or slides, 3 lies down, 4 leaves the pool, 5
// rests. Step 0 runs on into step 1 in the same tick, which then waits because start_fall has just
// set the falling flag.
void died_hanging(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e, std::int32_t a) {
  if (w->mode3 == 0) {
    start_fall(w, e, 16, 10, true);
    w->ct1 = 2;
    w->mode3 = 1;
  }
  switch (w->mode3) {
    case 1:
      if (!(w->flg & kFalling)) tumble(w, e, a);
      break;
    case 2:
      bounce(w, e);
      break;
    case 3:
      lie_down(w);
      break;
    case 4:
      blood_pool(w, 5);
      break;
    default:
      break;
  }
}

// Death in the air: 1 plays the hit motion while the body already flies, 2 waits for the landing,
// 3 bounces, 4 lies down, 5 leaves the pool, 6 rests.
void died_flying(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e, std::int32_t motion, std::int32_t held) {
  if (w->mode3 == 0) {
    start_fall(w, e, motion, 5, false);
    w->ct0 = frames(w, motion);
    w->ct1 = 2;
    w->mode3 = 1;
  }
  switch (w->mode3) {
    case 1:
      if (!count_down(w->ct0)) break;
      to_parts_position(w);
      w->mtn_no = 16;
      w->frm_no = 0;
      key_correction(w);
      // The body may have landed while the hit motion was still playing. Setting the flag again
      // makes step 2 wait for a landing in the new motion.
      w->flg |= kFalling;
      w->mode3 = 2;
      break;
    case 2: {
      if (w->flg & kFalling) break;
      std::int32_t angles[3] = {};
      // The turn held in the current motion's key goes into ay before the motion changes, so the
      // heading carries over. If the key can't be read, ay stays as it is.
      if (frame_rotation(w, angles, "mnwP[mtn_no].md2P->p[1] (Winkelschluessel)"))
        w->ay = add_angle(w->ay, angles[1]);
      if (w->mtn_no == motion) {
        w->mtn_no = held;
        w->mtn_add = 0;
        w->frm_no = wrap32((std::int64_t{frames(w, held)} - 1) * 65536);
        w->hokan_count = 5;
        w->hokan_rate = kHalf;
      } else {
        w->mtn_no = rnd_int(w, 128.0f) % 2 ? 17 : 18;
        w->frm_no = 0;
        w->mtn_add = 0x10000;
        w->hokan_count = 0;
      }
      sound(w, 0x12308);
      w->flg |= kFalling;
      // This count is shared: bounce lowers it on landing ticks and lie_down runs out what is
      // left.
      w->ct0 = frames(w, w->mtn_no) - 2;
      if (e) {
        e->fall_vy = 0.4f;
        e->fall_vx *= 0.5f;
        e->fall_vz *= 0.5f;
      }
      w->mode3 = 3;
      break;
    }
    case 3:
      bounce(w, e);
      break;
    case 4:
      lie_down(w);
      break;
    case 5:
      blood_pool(w, 6);
      break;
    default:
      break;
  }
}

// DD04 and DD05: a fall from the hang point, which no routine of the family enters.
void died_settling(ORVEK_ENEMY_WORK* w, ORVEK_EN07* e, std::int32_t first, std::int32_t landing,
                   std::int32_t lying) {
  switch (w->mode3) {
    case 0:
      start_motion(w, first, 5);
      w->flg = (w->flg | kFalling) & ~kKeyTilt;
      if (e) e->fall_vx = e->fall_vy = e->fall_vz = 0;
      w->ct0 = frames(w, first);
      sound(w, 0x2307);
      w->mode3 = 1;
      [[fallthrough]];
    case 1:
      w->ay = add_angle(w->ay, s16(std::int64_t{family_work::dir_ay(*w)} - w->ay) / 8);
      if (e) {
        w->px += (e->hang_x - w->px) / 8.0f;
        w->pz += (e->hang_z - w->pz) / 8.0f;
      }
      if (!count_down(w->ct0)) break;
      to_parts_position(w);
      w->mtn_no = 16;
      w->frm_no = 0;
      key_correction(w);
      w->flg |= kFalling;
      w->mode3 = 2;
      break;
    case 2:
      if (w->flg & kFalling) {
        if (e) {
          w->py += e->fall_vy;
          e->fall_vy -= 0.2f;
        }
        break;
      }
      start_motion(w, landing, 0);
      w->mtn_add = 0x10000;
      w->ct0 = frames(w, landing) - 2;
      sound(w, 0x12308);
      w->mode3 = 3;
      break;
    case 3:
      if (!count_down(w->ct0)) break;
      w->mtn_no = lying;
      w->frm_no = 0;
      w->mtn_add = 0x10000;
      w->ct0 = frames(w, lying) - 2;
      w->mode3 = 4;
      break;
    case 4:
      blood_pool(w, 5);
      break;
    default:
      break;
  }
}

void minced(ORVEK_ENEMY_WORK* w) {
  // Runs once per death; mode3 is 1 from then on. A missing hide service is reported, but the
  // flags are still set.
  if (w->mode3 != 0) return;
  if (const auto hide = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::node_hide))
    hide(w, 1, 1);
  else
    report(w, "gkEne07_DD06:mlwP->objP[1].evalflags");
  w->flg |= kMinced;
  sound(w, 0x2306);
  w->stflg |= 0x8u;
  w->mtn_add = 0;
  w->mode3 = 1;
}

}  // namespace
}  // namespace en07

void gkEne07_Nage(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  // mode2 indexes a table of two functions, so a larger value must not reach the call.
  if (w->mode2 >= 2) return report(w, "gkEne07_NageMode2 ausserhalb der Tabelle");
  kNageMode2[w->mode2](w);
}

// One tick of a body hold. Each holder moves itself to its body point, counts its own time and
// bites for itself; the leader alone changes the player's hold and the shared record.
void gkEne07_NG00(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  ORVEK_EN07_SHARED* s = shared(w);
  if (!e || !s) return report(w, "gkEne07_NG00:exp0/exp1 fehlt");
  Player p{};
  if (!read_player(w, p)) return;
  const auto now = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!now) return report(w, "sys->enow");
  const bool leader = now() == s->leader;
  const std::int32_t i = attack_index(w, e);
  if (w->mode3 == 0) {
    grab_setup(w, e);
    // One work must start the hold, or each holder would restart the player's motion. grab_active
    // has to be set here, since a 0 makes every holder let go on its next tick.
    if (leader) {
      hold_player(w, p, 1);
      s->grab_active = 1;
      player_voice(w);
    }
    start_motion(w, 5, 10);
    // The hold lasts about three rounds of motion 5: 30 frames give 90, and the release comes when
    // the value read is 0, on the 91st tick after this one.
    w->ct0 = wrap32(3 * std::int64_t{frames(w, 5)});
    w->ct2 = 0;
    sound(w, 0x2302);
    w->mode3 = 1;
    return;
  }
  // The difference is wrapped to 16 bits before the division, so the turn takes the short way
  // round. With a goal of 3640 and ay at 65000 the difference of -61360 becomes 4176, and the step
  // is 522.
  w->ay = add_angle(w->ay, s16(std::int64_t{p.ay} + kAtkAngle[i] - w->ay) / 8);
  const auto point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_point);
  const NJS_VECTOR offset{kAtkOffset[i][0], kAtkOffset[i][1], kAtkOffset[i][2]};
  NJS_VECTOR attach{};
  if (!point || !point(kAtkPos[i], &offset, &attach)) return report(w, "gkEne07_NG00:plp->mlwP->owP[AtkPos].mtx");
  // The body hangs 2 out from the attach point along its own heading and 1 below it, so it doesn't
  // sit inside the player. At ay 0 that is y - 1 and z + 2.
  const NJS_VECTOR goal{attach.x + 2.0f * sin_a(w->ay), attach.y - 1.0f, attach.z + 2.0f * cos_a(w->ay)};
  // Each tick covers an eighth of what is left, so 8 away moves 1, then 0.875. The work glides
  // after a moving player instead of jumping.
  w->px += (goal.x - w->px) / 8.0f;
  w->py += (goal.y - w->py) / 8.0f;
  w->pz += (goal.z - w->pz) / 8.0f;
  w->ct2 = wrap32(std::int64_t{w->ct2} + lever(w));
  const std::int32_t was = w->ct0;
  w->ct0 = wrap32(std::int64_t{was} - 1);
  // Three ways out: time is up, the leader has ended the grab, or the lever sum is above 30. The
  // last is looked at on a single tick, when 25 is left, so pulling earlier or later doesn't free
  // the player at once.
  if (was == 0 || s->grab_active == 0 || (was == 25 && w->ct2 > 30)) {
    if (leader) {
      // Clearing grab_active is what tells the other holders to let go on their own next run. The
      // leader also empties the count and starts the release motion.
      s->grab_active = 0;
      s->holders = 0;
      s->cool_down = 60;
      hold_player(w, p, 2);
    }
    let_go(w, e);
    return;
  }
  // One bite per round of the motion, by each holder for itself: four holders take a player from
  // 30 to 22.
  if (whole_frame(w) == 9) {
    vibrate(w);
    bite(w, p, 2);
  }
}

void gkEne07_NG01(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  ORVEK_EN07_SHARED* s = shared(w);
  if (!e || !s) return report(w, "gkEne07_NG01:exp0/exp1 fehlt");
  Player p{};
  if (!read_player(w, p)) return;
  if (w->mode3 == 0) {
    grab_setup(w, e);
    // The head position must be in place before any bite, as the blood effect takes its body point
    // from it.
    e->attack_position = 4;
    // Kind 0 runs out by its own countdown in control_player, so the end of this grab doesn't ask
    // for a release as the body hold does.
    hold_player(w, p, 0);
    start_motion(w, 6, 10);
    w->ct0 = frames(w, 6);
    w->ct1 = 8;
    w->ct2 = 0;
    sound(w, 0x2302);
    player_voice(w);
    vibrate(w);
    w->mode3 = 1;
    return;
  }
  float joint[16];
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!matrix || !matrix(5, joint)) return report(w, "gkEne07_NG01:plp->mlwP->owP[5].mtx");
  const auto node_point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_point);
  const NJS_VECTOR offset{0, 0.3f, -5.2f};
  NJS_VECTOR point{};
  if (!node_point || !node_point(5, &offset, &point)) return report(w, "gkEne07_NG01:njCalcPoint(owP[5].mtx)");
  NJS_VECTOR d{};
  orvek::transform_vector(joint, {0, 0, 1}, d);
  // Both are references into the work, so the angles computed below are stored in it as well as
  // used here.
  std::int32_t& heading = family_work::dir_ay(*w);
  std::int32_t& pitch = family_work::dir_ax(*w);
  heading = gkEne_GetVectorAngle(-d.x, -d.z);
  pitch = gkEne_GetVectorAngle(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  float turned_joint[16];
  orvek::matrix_copy(turned_joint, joint);
  // The half turn matches the heading above, which is taken from the joint's reversed z axis: the
  // flyer faces the head.
  orvek::matrix_rotate_y(turned_joint, 32768);
  if (w->ct1 >= 1) {
    // Dividing by the ticks left makes the approach end exactly on the target. From 8 away each of
    // the eight ticks moves 1, and the last one divides by 1, which also takes up any movement of
    // the head.
    const float k = static_cast<float>(w->ct1);
    w->px += (point.x - w->px) / k;
    w->py += (point.y - w->py) / k;
    w->pz += (point.z - w->pz) / k;
    w->ay = add_angle(w->ay, s16(std::int64_t{heading} - w->ay) / w->ct1);
    w->ax = add_angle(w->ax, s16(std::int64_t{pitch} - w->ax) / w->ct1);
    --w->ct1;
  } else {
    // From the ninth tick on the work is fixed to the head: position and angles are copied
    // outright, and the matrix gets the bite point in place of the joint's own origin.
    w->flg |= kOnHead;
    set_pos(w, point);
    w->ay = heading;
    w->ax = pitch;
    turned_joint[12] = w->px;
    turned_joint[13] = w->py;
    turned_joint[14] = w->pz;
  }
  orvek::matrix_copy(w->mtx, turned_joint);
  w->ct2 = wrap32(std::int64_t{w->ct2} + lever(w));
  const std::int32_t was = w->ct0;
  w->ct0 = wrap32(std::int64_t{was} - 1);
  // Pulling free counts only after frame 20, so both bites, at 10 and 20, come before it.
  // Otherwise the hold ends when the motion's count is used up.
  if (was == 0 || (w->ct2 > 30 && whole_frame(w) > 20)) {
    let_go(w, e);
    s->holders = 0;
    s->cool_down = 60;
    return;
  }
  const std::int32_t frame = whole_frame(w);
  // Two bites of 10: hp 25 goes to 15 and 5, hp 15 to 5 and then 1.
  if (frame == 10 || frame == 20) bite(w, p, 10);
}

void gkEne07_PlayerControl(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  Player p{};
  if (!read_player(w, p)) return;
  control_player(w, p);
}

void gkEne07_PlayerBloodEffect(ORVEK_ENEMY_WORK* w, std::int32_t kind) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) return report(w, "gkEne07_PlayerBloodEffect:exp0 fehlt");
  const std::int32_t i = attack_index(w, e);
  const auto node_point = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_point);
  const NJS_VECTOR offset{kAtkOffset[i][0], kAtkOffset[i][1], kAtkOffset[i][2]};
  NJS_VECTOR point{};
  if (!node_point || !node_point(kAtkPos[i], &offset, &point))
    return report(w, "gkEne07_PlayerBloodEffect:plp->mlwP->owP[AtkPos].mtx");
  // Points from the flyer to the bitten body point; its length is the distance between them, not
  // 1.
  const NJS_VECTOR direction{point.x - w->px, point.y - w->py, point.z - w->pz};
  if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
    blood(&point, &direction, 0, 10, kind);
  else
    report(w, "gkEne_SetBloodEffect4");
}

void gkEne07_Damage(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  std::int64_t sum = 0;
  if (const auto objects = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_channels)) {
    // The count comes from a service, so it is clamped to 64 before it indexes dam. Each entry is
    // cleared as it is added, so a hit counts once.
    const std::int32_t n = std::clamp(objects(w, 0), 0, 64);
    for (std::int32_t k = 0; k < n; ++k) {
      sum += w->dam[k];
      w->dam[k] = 0;
    }
  } else {
    report(w, "gkEne07_Damage:mnwP->obj_num");
  }
  const std::int32_t total = wrap32(sum);
  w->hp = wrap32(std::int64_t{w->hp} - total);
  // Death needs hp below 0: damage of 20 on hp 20 leaves 0 and the work lives on.
  if (w->hp >= 0) return;
  const NJS_VECTOR at = pos(w);
  const NJS_VECTOR hit{w->dvx, w->dvy, w->dvz};
  // The damage of a single tick decides this, not the hp: 51 or more tears the flyer apart and the
  // falling deaths are skipped.
  if (total >= 51) {
    float* keep = death_position(*w);
    keep[0] = w->px, keep[1] = w->py, keep[2] = w->pz;
    w->mode2 = 6;
    if (const auto mince = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetMinceEffect)) {
      mince(w, 2, 3);
      mince(w, 0x103, 2);
    } else {
      report(w, "gkEne_SetMinceEffect");
    }
    if (const auto blood = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffect4))
      blood(&at, &hit, 0, 9, 2);
    else
      report(w, "gkEne_SetBloodEffect4");
  } else {
    // Turns the hit back by ay into the body's own frame, so the sign of z tells the side. The
    // unsigned subtraction negates the lowest integer without overflow.
    const NJS_VECTOR local = turned(hit, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(w->ay)));
    // Hanging gives 0 or 1, flying 2 or 3; the odd ones are for z of 0 or more. A flying work hit
    // with z at -3 gets 2. This reads the flags before they are changed below.
    w->mode2 = static_cast<std::uint8_t>(((w->flg & kHanging) ? 0 : 2) + (local.z < 0.0f ? 0 : 1));
    if (const auto burst = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetBloodEffectBurst))
      burst(w, 1, 2, nullptr, 0);
    else
      report(w, "gkEne_SetBloodEffectBurst");
    if (w->wpnr_no == 16 || w->wpnr_no == 19 || w->wpnr_no == 20) {
      constexpr float kSizes[3] = {1.2f, 1.0f, 0.7f};
      constexpr std::int32_t kLives[3] = {60, 30, 30};
      const auto fire = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetFireEffect);
      for (int k = 0; k < 3; ++k) {
        if (!fire) {
          report(w, "gkEne_SetFireEffect");
          break;
        }
        NJS_VECTOR v{};
        v.x = rnd(w) - 0.5f;
        v.y = rnd(w);
        fire(w, 2, &v, kSizes[k], kLives[k] + rnd_int(w, 10.0f));
      }
    } else if (w->wpnr_no == 15) {
      if (const auto acid = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetAcidEffect)) {
        NJS_VECTOR v{};
        v.x = rnd(w) - 0.5f;
        v.y = rnd(w);
        acid(w, 2, &v, 2.0f);
      } else {
        report(w, "gkEne_SetAcidEffect");
      }
    }
  }
  w->flg = (w->flg & ~0x68u) | kDead;
  if (ORVEK_EN07* e = ext(w)) {
    e->ar_goal = 2.5f;
    e->car_goal = 2.5f;
  } else {
    report(w, "gkEne07_Damage:exp0 fehlt");
  }
  w->mode0 = 4;
  w->mode1 = 0;
  // Starts the death picked in mode2 at its first step, whatever step the work was in.
  w->mode3 = 0;
}

void gkEne07_Die(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  if (w->mode2 >= 7) return report(w, "gkEne07_DeadMode2 ausserhalb der Tabelle");
  ORVEK_EN07* e = ext(w);
  // The falling deaths still run without the record, but the body then doesn't move; mode2 6 has
  // no need of it.
  if (!e && w->mode2 < 6) report(w, "gkEne07_Die:exp0 fehlt");
  switch (w->mode2) {
    case 0:
    case 1:
      died_hanging(w, e, w->mode2 == 0 ? 1 : 2);
      break;
    case 2:
      died_flying(w, e, 15, 18);
      break;
    case 3:
      died_flying(w, e, 14, 17);
      break;
    case 4:
      // Returns instead of breaking because died_settling adds the fall itself; the shared step
      // below would move the body twice.
      died_settling(w, e, 27, 17, 28);
      return;
    case 5:
      died_settling(w, e, 26, 18, 29);
      return;
    default:
      minced(w);
      return;
  }
  // The shared fall for deaths 0 to 3, run after the step so that a bounce started this tick takes
  // effect at once. The position uses the speed first, then the speed drops by 0.2.
  if (e && (w->flg & kFalling)) {
    w->px += e->fall_vx;
    w->py += e->fall_vy;
    w->pz += e->fall_vz;
    e->fall_vy -= 0.2f;
  }
}

std::int32_t gkEne07_ObjEdge(ORVEK_ENEMY_WORK* w) {
  using namespace en07;
  ORVEK_EN07* e = ext(w);
  if (!e) {
    report(w, "gkEne07_ObjEdge:exp0 fehlt");
    return 0;
  }
  // The edges come from the stored face record, so without one there is nothing to measure
  // against.
  if (!e->face_valid) {
    report(w, "gkEne07_ObjEdge:EXP0_ATR(7) ohne Flaechendatensatz");
    return 0;
  }
  const ORVEK_WALL& f = e->face;
  if (f.shape != 0 && f.shape != 1 && f.shape != 7) return 0;
  bool moved = false;
  // Off the near or the far edge of one axis, within 1 of it.
  const auto edge = [&](float& p, float& v, float lo, float size) {
    // With lo 10 and size 4, p at 10.5 goes to 9.9 with speed -0.2, p at 13.4 to 14.1 with 0.2,
    // and p at 12 stays. The comparison with the middle picks the nearer edge on faces narrower
    // than 2, where both strips overlap.
    if (lo <= p && p <= lo + 1.0f && p <= lo + size / 2) {
      p = lo - 0.1f;
      v = -0.2f;
      moved = true;
    } else if (lo + size - 1.0f <= p && p <= lo + size && p >= lo + size / 2) {
      p = lo + size + 0.1f;
      v = 0.2f;
      moved = true;
    }
  };
  // Both axes are tried, so a body near a corner is pushed out diagonally.
  edge(w->px, e->fall_vx, f.x, f.width);
  edge(w->pz, e->fall_vz, f.z, f.depth);
  if (!moved) return 0;
  decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine) line;
  if (!line_slot(w, "gkCollisionCheckLine2", line)) return 0;
  const NJS_VECTOR from{w->px, w->py + 0.1f, w->pz};
  NJS_VECTOR to{w->px, w->py - 0.1f, w->pz}, normal{};
  // Looks for ground just under the new place. A hit at exactly the body's height means the
  // surface goes on there, as with boxes side by side, so the body doesn't fall.
  if (line(2, &from, &to, &normal, 0x4000u, -1, nullptr, nullptr) && to.y == w->py) return 0;
  return 1;
}
