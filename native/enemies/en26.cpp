// Family 26's per-tick routine, its init, the mode control, the motion step
// with its foot fixing, sounds, vibration and bite tables, the neck, the
// collision and wall checks, the senses and the movement states.
#include <cstring>
#include <iterator>

#include "assets/matrix.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_grab.h"
#include "enemies/en26_support.h"
#include "enemies/zonzon_geometry.h"

namespace en26 {
namespace {

// Swaps the joint groups 2-5 with 6-9 and 14-16 with 17-19 and leaves the rest in place. Applying
// it twice gives the joint back: 2 maps to 6, and 6 maps to 2. 255 closes the list after joint 19.
constexpr std::uint8_t kMirror[21] = {0, 1, 6, 7, 8, 9, 2, 3, 4, 5, 10, 11, 12, 13, 17, 18, 19, 14, 15, 16, 255};
constexpr std::uint8_t kShadowJoints[] = {0, 3, 4, 12, 255};
// These lists are paths from node 0 outwards, closed by 255. A caller of node_point passes how
// many entries to follow, so one list serves several end nodes: kHeadNodes ends at 12 with a count
// of 5, at 1 with 2, and at 0 with 1.
constexpr std::uint8_t kFootA[] = {0, 1, 6, 7, 8, 255};
constexpr std::uint8_t kFootB[] = {0, 1, 2, 3, 4, 255};
constexpr std::uint8_t kHeadNodes[] = {0, 1, 10, 11, 12, 255};
constexpr std::uint8_t kSecondNodes[] = {0, 1, 10, 11, 17, 18, 19, 255};
constexpr std::uint8_t kThirdNodes[] = {0, 1, 10, 11, 14, 15, 16, 255};
constexpr std::uint8_t kJointList[8] = {13, 16, 19, 4, 8, 255, 255, 255};
constexpr std::int32_t kRotTbl[16] = {2048,  2560,  4096,  3584,  3072,  2048,  1024,  512,
                                      -2048, -2560, -4096, -3584, -3072, -2048, -1024, -512};

// The hit capsules of the body: joint a, joint b, radius x 10; 0 ends.
constexpr std::int16_t kBodyCapsules[][3] = {{0, 11, 30}, {11, 12, 25}, {12, 13, 22}, {2, 4, 15},
                                             {6, 8, 15},  {14, 16, 12}, {17, 19, 12}, {0, 0, 0}};

// A span of whole frames with both ends included. A kind of -1 marks an unused window, which the
// lookup must skip because its 0 to 0 span would otherwise match frame 0.
struct FootWindow {
  std::int32_t kind, first, last;
};
struct FootRow {
  std::int32_t motion;
  FootWindow window[3];
};
// Kinds 0 and 7 pick one foot list, 1 and 8 the other, and a mirrored motion swaps the two. Kinds
// 7 and 8 also apply an offset to the foot. Within a row the first window holding the frame wins,
// so windows should not overlap.
constexpr FootRow kFootRows[] = {
    {25, {{8, 0, 10}, {7, 11, 43}, {8, 44, 59}}},  {16, {{8, 0, 12}, {7, 13, 28}, {8, 29, 35}}},
    {17, {{0, 0, 15}, {8, 16, 26}, {0, 27, 60}}},  {0, {{1, 0, 69}, {-1, 0, 0}, {-1, 0, 0}}},
    {15, {{1, 0, 69}, {-1, 0, 0}, {-1, 0, 0}}},    {3, {{7, 0, 14}, {7, 15, 33}, {-1, 0, 0}}},
    {4, {{1, 0, 16}, {-1, 0, 0}, {-1, 0, 0}}},     {5, {{0, 0, 7}, {8, 8, 18}, {0, 19, 40}}},
    {27, {{0, 0, 7}, {8, 8, 18}, {0, 19, 40}}},    {6, {{1, 0, 11}, {0, 12, 17}, {1, 18, 39}}},
    {28, {{1, 0, 11}, {0, 12, 17}, {1, 18, 39}}},  {7, {{1, 0, 26}, {-1, 0, 0}, {-1, 0, 0}}},
    {8, {{1, 0, 37}, {-1, 0, 0}, {-1, 0, 0}}},     {1, {{0, 0, 17}, {-1, 0, 0}, {-1, 0, 0}}},
    {26, {{0, 0, 6}, {1, 7, 15}, {0, 16, 40}}},
};

// Parallel arrays, of which only the first count entries are valid. The rest are zero, so a loop
// that ignored count would fire on frame 0. Frames need not be sorted, since each is compared for
// equality.
struct FrameCodes {
  std::int32_t motion;
  std::int32_t frame[4];
  std::int32_t code[4];
  std::int32_t count;
};
// An entry fires when the tick's whole frame equals it exactly. A playback rate that steps over a
// frame drops its sound, and one that stays on a frame repeats it on the next tick.
constexpr FrameCodes kSounds[] = {
    {15, {0}, {0x1011317}, 1},
    {25, {10, 12, 43, 45}, {0x1130e, 0x1130f, 0x1130e, 0x1130f}, 4},
    {16, {12, 28, 14, 30}, {0x1130e, 0x1130e, 0x1130f, 0x1130f}, 4},
    {3, {16, 35}, {0x2303, 0x2303}, 2},
    {4, {17, 26}, {0x2303, 0x2303}, 2},
    {5, {9, 16, 11, 18}, {0x1130e, 0x1130e, 0x1130f, 0x1130f}, 4},
    {27, {9, 16, 11, 18}, {0x1130e, 0x1130e, 0x1130f, 0x1130f}, 4},
    {6, {12, 20, 14, 22}, {0x1130e, 0x1130e, 0x1130f, 0x1130f}, 4},
    {28, {12, 20, 14, 22}, {0x1130e, 0x1130e, 0x1130f, 0x1130f}, 4},
    {13, {5, 16}, {0x1130e, 0x1130e}, 2},
    {17, {9, 11, 40}, {0x1130e, 0x1130f, 0x1130f}, 3},
    {2, {2, 24, 38, 60}, {0x1001316, 0x2300, 0x2300, 0x2300}, 4},
    {12, {24, 38, 60}, {0x2300, 0x2300, 0x2300}, 3},
    {1, {17}, {0x1002314}, 1},
    {26, {5, 15}, {0x1130e, 0x1130e}, 2},
    {9, {25, 47, 66}, {0x2300, 0x2300, 0x2300}, 3},
    {14, {8, 30}, {0x2300, 0x2300}, 2},
};
constexpr FrameCodes kVibrations[] = {
    {2, {8, 24, 60}, {0, 0, 0}, 3}, {12, {7, 24, 60}, {0, 0, 0}, 3}, {1, {13}, {1}, 1},
    {9, {25, 47, 66}, {0, 0, 0}, 3}, {14, {7, 30}, {0, 0}, 2},
};
// The codes stay empty because only the frames are used. Position matters: the first frame of a
// row gets a second blood call that the later ones do not.
constexpr FrameCodes kBiteBlood[] = {
    {2, {28, 38, 62}, {}, 3}, {12, {24, 38, 60}, {}, 3}, {9, {25, 47, 66}, {}, 3}, {14, {9, 32}, {}, 2}};

// n is not range-checked here; the callers pass fixed indices from 12 to 14. The result is null
// when no data record is bound, so it must be tested before use.
const void* data_table(std::int32_t n) {
  const ORVEK_EN01_DATA* data = orvek_en01_get_data();
  return data ? data->table[n] : nullptr;
}

void set_node_angle(ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t component, std::int32_t value) {
  if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::node_set_angle))
    set(w, node, component, value);
  else
    report(w, "mlwP->objP[n].ang (en26)");
}

// Returns 0 after a report, so a caller that adds this to the body heading simply falls back to
// the heading alone.
std::int32_t node_angle(ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t component) {
  if (const auto get = en01_callback(&ORVEK_EN01_CALLBACKS::node_angle)) return get(w, node, component);
  report(w, "mlwP->objP[n].ang (en26)");
  return 0;
}

// Plays one table entry per call on node 10 and clears the twitch flag after entry 7, so a twitch
// lasts eight calls. The two flags only choose signs: at index 2 the value is 4096, and a front
// hit without the right bit gives 4096 on component 0 and -4096 on component 1.
void twitch_step(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e) {
  if (!(e->flag & kEn26Twitch)) return;
  std::int32_t i = e->twitch;
  if (i > 7) {
    report(w, "rot_tbl[.][EXP0_UC(0x2C)] ausserhalb (en26.c:1143)");
    i = 0;
  }
  const bool right = (e->flag2 & 0x20u) != 0;
  const std::int32_t r = kRotTbl[i];
  if (e->flag & kEn26HitFront) {
    set_node_angle(w, 10, 0, r);
    set_node_angle(w, 10, 1, right ? r : -r);
  } else {
    set_node_angle(w, 10, 0, -r);
    set_node_angle(w, 10, 1, right ? -r : r);
  }
  if (++i > 7) {
    e->flag &= ~kEn26Twitch;
    i = 0;
  }
  e->twitch = static_cast<std::uint8_t>(i);
}

// Runs a second motion, 23, on the nodes from 10 upwards while motion 25 drives the body. It keeps
// its own progress in upper_frame. The result it stores replaces that of motion 25, so the ended
// flag then follows the upper motion.
void upper_body_layer(ORVEK_ENEMY_WORK* w, ORVEK_EN26_EXP0* e, std::int32_t& result) {
  const auto shift = module_slot<WindowShift>(2);
  // The node window must move before anything in the work is changed. When it cannot, the function
  // leaves with motion 25, its frame and its result untouched.
  if (!shift || !shift(w, 10)) {
    report(w, "mlwP->objP += 10 (en26.c:1180)");
    return;
  }
  // Frame and blend count are saved after the body's own step and put back at the end, so the
  // upper pass does not disturb the body's progress. The motion number can be restored as a plain
  // 25 because the caller enters only with that motion.
  const std::int32_t frame = w->frm_no, blend = w->hokan_count;
  w->mtn_no = 23;
  w->frm_no = e->upper_frame;
  result = gkEne26_SetMotion(w, 0x10000);
  e->upper_frame = w->frm_no;
  w->mtn_no = 25;
  // Undoes the shift by 10. Without this every later node index in the tick would be off by ten.
  shift(w, -10);
  w->hokan_count = blend;
  w->frm_no = frame;
}

// Looks up a shape value for the current frame. Bit 0x2 of mdflg and shp_ct are always set or
// cleared together, so a motion without a table, a frame past its end or a negative index also
// removes the value left by an earlier tick.
void bite_tables(ORVEK_ENEMY_WORK* w, std::int32_t f) {
  const float* table = nullptr;
  std::int32_t index = f;
  if (w->mtn_no == 2 && f <= 70) {
    table = static_cast<const float*>(data_table(12));
    if (!table) report(w, "en01_kamikami (en26)");
  } else if (w->mtn_no == 2) {
    report(w, "en01_kamikami[frm] ausserhalb (en26.c:1229)");
  } else if (w->mtn_no == 12 && f <= 69) {
    table = static_cast<const float*>(data_table(13));
    if (!table) report(w, "en01_kamikami2 (en26)");
  } else if (w->mtn_no == 12) {
    report(w, "en01_kamikami2[frm] ausserhalb (en26.c:1234)");
  } else if (w->mtn_no == 16 || w->mtn_no == 25) {
    table = static_cast<const float*>(data_table(14));
    // Wraps the frame into 0 to 39 even when it is negative, as % keeps the sign in C++: 45 gives
    // 5, and -3 gives -3 + 40 = 37.
    index = ((f % 40) + 40) % 40;
  }
  if (!table || index < 0) {
    w->mdflg &= ~0x2u;
    w->shp_ct = 0.0f;
    return;
  }
  w->mdflg |= 0x2u;
  w->shp_ct = table[index];
}

// A point pushed out of the walls on its way from the previous point; the
// push moves the work.
void point_push(ORVEK_ENEMY_WORK* w, NJS_VECTOR a, NJS_VECTOR b, float radius, float height) {
  // Only x and z of the two points count. The heights are replaced by the work's present and
  // previous y, so a bobbing joint does not look like vertical travel to the wall test.
  a.y = w->py;
  b.y = w->opy;
  NJS_VECTOR push{};
  gkEne01_CollCheck_checked(w, &a, &b, &push, radius, height);
  w->px += push.x;
  w->py += push.y;
  w->pz += push.z;
}

// Tests the work's centre, which may lie aside of its position, and then applies only the change
// to the position. With px 10 and aox 2 the centre is 12; if the wall service moves it to 11.5, px
// becomes 9.5 and the offset stays out of it. With the service missing the change is zero.
void wall_step(ORVEK_ENEMY_WORK* w) {
  NJS_VECTOR centre{w->px + w->aox, w->py + w->aoy, w->pz + w->aoz};
  const NJS_VECTOR before = centre;
  const NJS_VECTOR previous{w->opx + w->aox, w->opy + w->aoy, w->opz + w->aoz};
  if (const auto dansa = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_trigger_check))
    dansa(w);
  else
    report(w, "gkCheckDansa (hitchk.c:5391)");
  if (const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_move_to))
    wall(w, &centre, &previous, family_work::ar(*w), family_work::ar_h(*w), 0);
  else
    report(w, "gkCheckWallEx (hitchk.c)");
  w->px += centre.x - before.x;
  w->py += centre.y - before.y;
  w->pz += centre.z - before.z;
}

NJS_VECTOR midpoint(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// A caller that also needs the node's matrix passes m, with room for 16 floats. Otherwise a local
// buffer takes it and is dropped.
bool node_point(ORVEK_ENEMY_WORK* w, const std::uint8_t* nodes, std::int32_t n, NJS_VECTOR& out, float* m = nullptr) {
  float local[16];
  return gkEne01_CalcNodePos(w, m ? m : local, &out, nodes, n, 1) != 0;
}

void voice(ORVEK_ENEMY_WORK* w) { gkEne26_PlaySe(w, 0x1011317); }

bool player_root(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out) {
  if (player_joint(w, 0, out)) return true;
  report(w, "plp->mlwP->owP[joint].mtx (en26)");
  return false;
}

bool facing_differ(std::int32_t a, std::int32_t b) { return gkEne_InFrontArc(a, b) == 0; }

}  // namespace
}  // namespace en26

// Takes whole frames, not the 16.16 value in frm_no. Motion 26 at frame 7 gives kind 1 and at
// frame 41 gives -1, as does a motion without a row. -1 means no foot is held.
std::int32_t orvek_en26_foot_kind(std::int32_t motion, std::int32_t frame) {
  for (const en26::FootRow& row : en26::kFootRows) {
    if (row.motion != motion) continue;
    for (const en26::FootWindow& w : row.window)
      if (w.kind >= 0 && frame >= w.first && frame <= w.last) return w.kind;
    return -1;
  }
  return -1;
}

std::int32_t gkEne26_Rand(ORVEK_ENEMY_WORK* work) { return en26::rand_int(work); }

bool gkEne26_GetJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out) {
  return out && en26::joint_at(work, joint, *out);
}

bool gkEne26_GetPlayerJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out) {
  return out && en26::player_joint(work, joint, *out);
}

// Returns 0 after a report, so a caller must test the count before dividing by it, as gkEne26_MV00
// does.
std::int32_t gkEne26_GetFrameCount(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  const auto frames = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    en26::report(work, "mnwP[mtn_no].frm_num (en26)");
    return 0;
  }
  return frames(work, motion);
}

void gkEne26_PlaySe(ORVEK_ENEMY_WORK* work, std::int32_t code) {
  using namespace en26;
  if (!work || (work->flg & kMuted)) return;
  const auto se = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto current = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !current) {
    report(work, "RequestEnemySe (en26.c:3449)");
    return;
  }
  // Codes with a low byte of 20 or 21 are rationed: they are dropped while already playing, and
  // otherwise pass only on an even draw. 0x1002314 ends in 0x14, which is 20, so it takes this
  // path; 0x1130e ends in 14 and does not. The draw happens only after the playing test, which
  // affects the order of random numbers.
  const std::int32_t low = code & 0xFF;
  if (low == 20 || low == 21) {
    const auto playing = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se_playing);
    if (!playing) {
      report(work, "ChechPlayEnemySe (en26.c:3443)");
      return;
    }
    if (playing(code, current())) return;
    if ((rand_int(work) & 1) == 0) return;
  }
  const NJS_VECTOR at{work->px, work->py, work->pz};
  se(current(), &at, code);
}

// Plays the voice when the count falls below zero, then reloads it; a non-negative draw gives 180
// to 299 ticks. States that seed ct3 with a smaller random value get their first voice sooner.
void gkEne26_VoiceTimer(ORVEK_ENEMY_WORK* work) {
  if ((work->ct3 = en26::wrap_add(work->ct3, -1)) < 0) {
    en26::voice(work);
    work->ct3 = en26::rand_int(work) % 120 + 180;
  }
}

void gkEne26(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (!work) return;
  gkEne26_DmgCheck(work);
  gkEne26_ModeControl(work);
  // The hit bit is cleared only after the mode step, since gkEne26_Brain tests it there to decide
  // on a turn. Clearing it earlier would hide the hit from that test.
  work->flg &= ~kHit;
  // The record is fetched after the mode step because in mode 0 that step is what allocates it.
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne_CallocWork(160, 8) (en26.c:1803)");
    return;
  }
  if (e->blood_count > 0) --e->blood_count;
  if (e->acid_count > 0) --e->acid_count;
  gkEne26_CollCheck(work);
  if (e->flag & kEn26PlayerLink) gkEne26_PlayerLink(work);
  // The model is built last, so that it stands where the collision step and the player link have
  // left the work. Until then, joint reads in the tick see the matrices of an earlier build.
  gkEne26_CalcModel(work);
}

// Can run again on a work that already has its record: the record is then zeroed in place instead
// of allocated. If the allocation fails, mode0 stays 0 and the next tick tries again.
void gkEne26_Init(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  Player p{};
  if (const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get); get && get(&p)) {
    // The player is handled as a local copy, so the cleared bit takes effect only through
    // write_player. gkEne26_MV05 and gkEne26_MV06 refuse to grab while this bit is set.
    p.flg &= ~0x4u;
    write_player(work, p);
  } else {
    report(work, "plp->flg &= ~4 (en26.c:1778)");
  }
  family_work::ar(*work) = 3.8f;
  family_work::ar_h(*work) = 18.2f;
  work->car = 2.5f;
  family_work::car_h(*work) = 18.2f;
  work->hp = 200;
  work->stflg = 0;
  std::memset(work->dam, 0, sizeof work->dam);
  work->mtn_no = 0;
  family_work::mtn_flg(*work) = 0;
  work->frm_no = 0;
  work->mtn_add = 0x10000;
  work->hokan_count = 0;
  family_work::mirror_tbl(*work) = kMirror;
  if (!work->exp0) {
    const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc);
    work->exp0 = alloc ? alloc(sizeof(ORVEK_EN26_EXP0)) : nullptr;
    work->exp1 = nullptr;
    if (!work->exp0) {
      report(work, "gkEne_CallocWork(160, 8) (en26.c:1803)");
      return;
    }
  } else {
    std::memset(work->exp0, 0, sizeof(ORVEK_EN26_EXP0));
  }
  ORVEK_EN26_EXP0* e = ext(work);
  e->flag |= 1;
  // Sets the bits of 0x178, clears bit 0x2 and keeps all others, so flags from before a repeated
  // init survive.
  work->flg = (work->flg & ~0x17au) | 0x178u;
  family_work::capsule_tbl(*work) = kBodyCapsules;
  // Re-basing the model's objects is a family service the bridge does not
  // offer: reported, and the work goes on with its objects as they are.
  report(work, "mlwP->objP = mbp[0] (en26.c:1820)");
  work->mdflg = 0;
  e->flag |= kEn26BiteTables;
  if (!(work->flg & kShadowMade)) {
    if (const auto shadow = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::effect_slot_start))
      shadow(kShadowJoints, work, 1, 6.0f, 5.0f, 5.0f);
    else
      report(work, "gkSetShadow (effect.c:644)");
    // Set whether or not the service was there, so a later init that finds the bit still on
    // neither starts a second shadow nor reports again.
    work->flg |= kShadowMade;
  }
  // Only the low 24 bits are tested, so 0xFF000000 also counts as no colour and gets the default.
  if ((e->colour & 0xFFFFFFu) == 0) {
    work->mdflg &= ~0x400u;
    e->colour = 0xFFB2B2B2u;
    set_colour(work, e->colour);
  }
  work->mdflg |= 0x20;
  family_work::comb_flg(*work) |= 2u;
  std::memcpy(family_work::joint_list(*work), kJointList, 8);
  family_work::joint_count(*work) = 12;
  // The first pose and its matrices are built here because the collision step later in the same
  // tick already reads joints.
  gkEne26_SetMotion(work, work->mtn_add);
  gkEne26_CalcModel(work);
  set_modes(work, 1, 0, 0, 0);
  if (const auto flags = en01_callback(&ORVEK_EN01_CALLBACKS::joint_flags_or))
    flags(work, 10, 2);
  else
    report(work, "mlwP->owP[10].flg |= 2 (en26.c:1856)");
}

// Runs the state for mode0 first, so a motion it starts is already stepped by gkEne26_SetMtn in
// the same tick. The neck follows the motion step, so its angle for node 13 is written after the
// pose and not before it.
void gkEne26_ModeControl(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  switch (work->mode0) {
    case 0: gkEne26_Init(work); break;
    case 1: gkEne26_Move(work); break;
    case 2: gkEne26_Nage(work); break;
    case 3: gkEne26_Damage(work); break;
    case 4: gkEne26_Die(work); break;
    case 5:
      if (const auto event = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(work);
      else
        report(work, "gkEne_Event (subpl.c:143)");
      break;
    case 6: break;
    default: report(work, "gkEne26_Mode0[mode0] ausserhalb (en26.c:1100)"); break;
  }
  ORVEK_EN26_EXP0* e = ext(work);
  // While the player is held, this work also drives the player's side. That happens only in player
  // modes 4 and 6, and the changes gkEne26_PlyDG00 makes to the copy must be written back to
  // count.
  if (e && (e->flag & kEn26Held)) {
    Player p{};
    if (read_player(work, p, "plp (en26.c:1110)") && (p.mode0 == 4 || p.mode0 == 6)) {
      if (p.mode2 == 0) {
        gkEne26_PlyDG00(work, &p);
        write_player(work, p);
      } else {
        report(work, "gkEne26_PlyDmgMode[plp->mode2] ausserhalb (en26.c:1112)");
      }
    }
  }
  gkEne26_SetMtn(work);
  gkEne26_NeckControl(work);
}

// The 0 returned when the service is missing reads as "not ended", so states that wait for the end
// of a motion stay where they are.
std::int32_t gkEne26_SetMotion(ORVEK_ENEMY_WORK* work, std::int32_t rate) {
  if (const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    return motion(work, rate, static_cast<std::int32_t>(family_work::mtn_flg(*work)));
  en26::report(work, "gkSetMotion (en26)");
  return 0;
}

std::int32_t gkEne26_SetMtn(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_SetMtn: exp0");
    return 0;
  }
  // The frame is taken before the motion advances, so blood, sounds, vibration and foot fixing all
  // work on the frame the tick began with. The value is 16.16 fixed point: 0x1C0000 / 65536 is
  // frame 28.
  const std::int32_t a = work->frm_no;
  twitch_step(work, e);
  std::int32_t result = gkEne26_SetMotion(work, work->mtn_add);
  if ((e->flag2 & 0x80u) && work->mtn_no == 25) upper_body_layer(work, e, result);
  const std::int32_t f = a / 65536;
  // If both translate bits are set, the first one wins. The second form differs in calling
  // add_speed afterwards, so it needs that extra step to move the work.
  if (e->flag & (kEn26Translate1 | kEn26Translate2)) {
    const bool first = (e->flag & kEn26Translate1) != 0;
    if (const auto zero = en01_callback(&ORVEK_EN01_CALLBACKS::node_clear_xz))
      zero(work, 0);
    else
      report(work, first ? "mlwP->objP[0].pos[0]/[2] = 0 (en26.c:1198)" : "mlwP->objP[0].pos[0]/[2] = 0 (en26.c:1204)");
    if (const auto translate = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_GetTranslateMtn))
      translate(work, first ? 1 : 2, f);
    else
      report(work, first ? "gkEne_GetTranslateMtn (zonzon.c:209)" : "gkEne_GetTranslateMtn2 (zonzon.c:251)");
    if (!first) add_speed(work, 0);
  }
  // Rewritten on every call. Because the state routines run before this step, they see the ended
  // flag as the previous tick left it.
  if (result != 0)
    work->flg |= kMotionEnded;
  else
    work->flg &= ~kMotionEnded;
  if (work->mode0 < 5) {
    for (const FrameCodes& row : kBiteBlood) {
      if (row.motion != work->mtn_no) continue;
      for (std::int32_t k = 0; k < row.count; ++k) {
        if (row.frame[k] != f) continue;
        work->djnt_no = 13;
        NJS_VECTOR offset{0.0f, 0.0f, -1.8f};
        if (const auto blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetBlood2)) {
          blood(work, 1, &offset, 0);
          // The first bite frame of a row adds a second effect turned to the work's heading. For
          // motion 2 that is frame 28; frames 38 and 62 get only the first call.
          if (k == 0) blood(work, 4, &offset, work->ay);
        } else {
          report(work, "gkEne_SetBlood2 (zonzon.c:466)");
        }
      }
    }
  }
  if (e->flag & kEn26BiteTables) bite_tables(work, f);
  gkEne26_MotionEvents(work, f);
  return result;
}

// Expects the whole frame from gkEne26_SetMtn. Foot fixing moves the work against the drift of the
// standing foot, while sounds and vibration fire on exact frames. A nonzero calc_flg skips all
// three.
void gkEne26_MotionEvents(ORVEK_ENEMY_WORK* work, std::int32_t f) {
  using namespace en26;
  if (family_work::calc_flg(*work) != 0) return;
  if (work->flg & kFootFix) {
    const std::uint8_t* list = nullptr;
    NJS_VECTOR offset{};
    const char* text = "gkCalcFixOffset (en26.c:1310)";
    // Motion 0 picks the foot by a work flag and not through the kind table, so its foot can
    // change between runs of the same motion.
    if (work->mtn_no == 0) {
      list = (work->flg & kSecondFootList) ? kFootA : kFootB;
      text = "gkCalcFixOffset (en26.c:1280)";
    } else {
      const std::int32_t kind = orvek_en26_foot_kind(work->mtn_no, f);
      const bool m = mirrored(work);
      // For kind 7 an unmirrored motion takes kFootA and a mirrored one kFootB, both with the
      // offset. Kind -1 leaves the list null and the position alone.
      if (kind == 0 || kind == 7) list = m ? kFootB : kFootA;
      if (kind == 1 || kind == 8) list = m ? kFootA : kFootB;
      if (kind == 7 || kind == 8) offset = {0.0f, -1.0f, -1.9f};
    }
    if (list) {
      NJS_VECTOR out{};
      if (const auto fix = en01_callback(&ORVEK_EN01_CALLBACKS::gkCalcFixOffset)) {
        fix(work, list, &offset, &out);
        // Stretches the stride of motion 16 by a fifth: a foot drift of 0.5 moves the work 0.6.
        // Only x and z are applied, so the height is left to other steps.
        if (work->mtn_no == 16) out.x *= 1.2f, out.y *= 1.2f, out.z *= 1.2f;
        work->px -= out.x;
        work->pz -= out.z;
      } else {
        report(work, text);
      }
    }
  }
  for (const FrameCodes& row : kSounds) {
    if (row.motion != work->mtn_no) continue;
    for (std::int32_t k = 0; k < row.count; ++k)
      if (row.frame[k] == f) gkEne26_PlaySe(work, row.code[k]);
  }
  if (work->mode0 <= 4) {
    for (const FrameCodes& row : kVibrations) {
      if (row.motion != work->mtn_no) continue;
      for (std::int32_t k = 0; k < row.count; ++k)
        if (row.frame[k] == f) gkEne01_SetVibration(work, row.code[k]);
    }
  }
}

void gkEne26_NeckControl(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e || work->mode0 > 4) return;
  // The stored angle is put on the node before gkEne01_RotNeck and read back after it. The neck
  // thus carries on from its own last angle and not from whatever the motion step left there.
  if ((e->flag & kEn26Neck) && (e->search & 0x40) && e->dist < 35.0f) {
    set_node_angle(work, 13, 1, e->neck);
    gkEne01_RotNeck(work, 13, 5);
    e->neck = node_angle(work, 13, 1);
    return;
  }
  // Eases the neck back to zero by 910 per tick, about 5 degrees, along the shorter way round a
  // full turn of 0x10000. 2000 goes to 1090, 180 and 0; 65000 + 910 passes 65536 and also lands on
  // 0, so neither direction overshoots.
  std::int32_t n = e->neck & 0xFFFF;
  if (n != 0) {
    if (n < 0x8000)
      n = n - 910 < 0 ? 0 : n - 910;
    else
      n = n + 910 >= 0x10000 ? 0 : n + 910;
  }
  e->neck = n;
  set_node_angle(work, 13, 1, n);
}

void gkEne26_CalcModel(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (const auto calc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(work);
  else
    report(work, "gkCalcModel (en26)");
  NJS_VECTOR head{}, a{}, b{};
  // Needs the matrices gkCalcModel has just made. If one of the three joints cannot be read, the
  // capsule and both heights keep their earlier values.
  if (!joint_at(work, 12, head) || !joint_at(work, 4, a) || !joint_at(work, 8, b)) return;
  const NJS_VECTOR mid = midpoint(a, b);
  float* p0 = family_work::wpn_pos0(*work);
  float* p1 = family_work::wpn_pos1(*work);
  p0[0] = head.x, p0[1] = head.y, p0[2] = head.z;
  p1[0] = mid.x, p1[1] = mid.y, p1[2] = mid.z;
  family_work::wpn_r(*work) = 2.0f;
  // Both heights follow the head, replacing the fixed values from init: a head at y 30 over a
  // position at 12 gives 18. A crouching pose is therefore also lower for the collision tests.
  family_work::ar_h(*work) = head.y - work->py;
  family_work::car_h(*work) = head.y - work->py;
}

void gkEne26_CollCheck(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (!(work->flg & kCollisionOff)) {
    if (work->flg & kBodyChecks) {
      if (e->flag & kEn26EnemyTest) {
        gkEne01_CollCheckSub(work, 0);
      } else {
        NJS_VECTOR root{};
        // Centres the body tests under the root joint when the motion carries the body away from
        // the position. The offset is reset to zero otherwise, because gkEne26_WallCheck uses the
        // same fields right after.
        if ((work->flg & kBodyOffset) && joint_at(work, 0, root)) {
          work->aox = root.x - work->px;
          work->aoy = 0.0f;
          work->aoz = root.z - work->pz;
        } else {
          work->aox = work->aoy = work->aoz = 0.0f;
        }
        if (const auto push = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_player_push))
          push(work);
        else
          report(work, "gkCheckPlayer (hitchk.c:5712)");
        if (const auto apart = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_push_apart))
          apart(work);
        else
          report(work, "gkCheckEnemies (hitchk.c:5788)");
      }
    }
    // Comes after the pushes by player and enemies, so that a push into a wall is corrected within
    // the same tick.
    gkEne26_WallCheck(work);
  }
  const auto flags = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::system_flags);
  if (!flags) {
    report(work, "sys->st_flg (en26.c:1502)");
    return;
  }
  if (!(flags(2) & 0x100u)) return;
  // The bit is dropped first and set again only on a floor shape of kind 2, so it goes out as soon
  // as the work leaves that shape. This part runs even with the collision switched off.
  work->mdflg &= ~0x40u;
  const auto floor = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape3);
  if (!floor) {
    report(work, "gkCheckFloorEffect (hitchk.c:5503)");
    return;
  }
  ORVEK_WALL hit{};
  if (floor(work->flr_no, work->px, work->pz, &hit) && hit.kind == 2) work->mdflg |= 0x40u;
}

void gkEne26_WallCheck(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  Player p{};
  if (read_player(work, p, "plp (en26.c:1527)")) {
    if (const auto line = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)) {
      const NJS_VECTOR from{work->px, work->py, work->pz};
      NJS_VECTOR to{p.px, p.py, p.pz}, normal{};
      // Stores whether something lies between work and player. gkEne26_Move reads it on the next
      // tick and lets the brain act only when it is 0, which is also the value after a missing
      // service. If the player cannot be read, the old result stays.
      e->wall = line(1, &from, &to, &normal, 0, 0, nullptr, nullptr);
    } else {
      report(work, "gkCollisionCheckLine (hitchkl.c:12)");
      e->wall = 0;
    }
  }
  // The posture is a small number in the low bits of the flag word and decides which part of the
  // body is kept out of the walls. Values without a case do nothing.
  switch (e->flag & kEn26Posture) {
    case 1: {
      if (!(work->flg & kWallChecks)) return;
      wall_step(work);
      // The head test is left out during a twitch, while the body test above it still runs.
      if (e->flag & kEn26Twitch) return;
      NJS_VECTOR b{}, a{};
      if (!joint_at(work, 12, b) || !node_point(work, kHeadNodes, 5, a)) return;
      point_push(work, a, b, 2.0f, 2.0f);
      return;
    }
    case 2: {
      wall_step(work);
      NJS_VECTOR j16{}, j19{}, second{}, third{};
      if (!joint_at(work, 16, j16) || !joint_at(work, 19, j19)) return;
      if (!node_point(work, kSecondNodes, 7, second) || !node_point(work, kThirdNodes, 7, third)) return;
      // The two chains ending in nodes 19 and 16 are tested as one wide point halfway between
      // them, instead of each pushing the work on its own.
      point_push(work, midpoint(second, third), midpoint(j16, j19), 3.0f, 2.0f);
      return;
    }
    case 3: {
      NJS_VECTOR b{}, a{};
      if (!joint_at(work, 1, b) || !node_point(work, kHeadNodes, 2, a)) return;
      point_push(work, a, b, 1.5f, 2.0f);
      return;
    }
    case 5: {
      NJS_VECTOR b{}, a{};
      if (!joint_at(work, 0, b) || !node_point(work, kHeadNodes, 1, a)) return;
      point_push(work, a, b, family_work::ar(*work), family_work::ar_h(*work));
      return;
    }
    // Tests two points along the y axis of joint 1, at -5 and 3.5, so a stretched body is held off
    // at both ends. All four points are computed before the first push, and the two pushes add up.
    case 6: {
      float node_m[16], joint_m[16];
      NJS_VECTOR ignored{};
      if (!node_point(work, kHeadNodes, 2, ignored, node_m) || !joint_matrix(work, 1, joint_m)) return;
      NJS_VECTOR a1{}, b1{}, a2{}, b2{};
      orvek::njCalcPoint(node_m, NJS_VECTOR{0.0f, -5.0f, 0.0f}, a1);
      orvek::njCalcPoint(joint_m, NJS_VECTOR{0.0f, -5.0f, 0.0f}, b1);
      orvek::njCalcPoint(node_m, NJS_VECTOR{0.0f, 3.5f, 0.0f}, a2);
      orvek::njCalcPoint(joint_m, NJS_VECTOR{0.0f, 3.5f, 0.0f}, b2);
      point_push(work, a1, b1, family_work::ar(*work), family_work::ar_h(*work));
      point_push(work, a2, b2, family_work::ar(*work), family_work::ar_h(*work));
      return;
    }
    default: return;
  }
}

void gkEne26_Move(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) {
    report(work, "gkEne26_Move: exp0");
    return;
  }
  // The neck bit is cleared first and set again only once the distance is known. If the player
  // cannot be read, gkEne26_NeckControl lets the neck swing back instead of following an old
  // distance.
  e->flag &= ~kEn26Neck;
  Player p{};
  if (!read_player(work, p, "plp (en26.c:1867)")) return;
  NJS_VECTOR root{};
  if (!player_root(work, root)) return;
  e->dist = gkEne01_Distance(&root, work->px, work->py, work->pz);
  e->flag |= kEn26Neck;
  if (const auto atari = en01_callback(&ORVEK_EN01_CALLBACKS::floor_find_shape2_test)) {
    const NJS_VECTOR at{p.px, p.py, p.pz};
    if (atari(&at, p.flr_no, work->id, 0))
      e->flag |= kEn26EnemyInWay;
    else
      e->flag &= ~kEn26EnemyInWay;
  } else {
    report(work, "gkEne_EnemyAtariCheck (zonzon.c:373)");
  }
  if (work->mode1 == 1) gkEne26_Route(work);
  if (e->wall == 0) gkEne26_Brain(work);
  // The brain may have started a grab and left mode 1. mode2 would then belong to another mode, so
  // the table below must not see it.
  if (work->mode0 != 1) return;
  switch (work->mode2) {
    case 0: gkEne26_MV00(work); break;
    case 1: gkEne26_MV01(work); break;
    case 2: gkEne26_MV02(work); break;
    case 3: gkEne26_MV03(work); break;
    case 5: gkEne26_MV05(work); break;
    case 6: gkEne26_MV06(work); break;
    case 7: gkEne26_MV07(work); break;
    case 16: gkEne26_MV16(work); break;
    default: report(work, "gkEne26_MoveMode2[mode2] NULL/ausserhalb (en26.c:1905)"); break;
  }
}

// Looks for the player once per tick along body heading plus neck, within about 80 degrees. The
// low five bits of search count 0 to 30 and bit 0x40 means seen. Seeing sets the bit at once, but
// only a failed look at count 30 clears it, so a short loss of sight is bridged.
void gkEne26_Search(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  std::uint8_t counter = e->search & 0x1F;
  NJS_VECTOR eye{};
  if (counter < 31 && joint_at(work, 13, eye)) {
    eye.y = 0.0f;
    const std::int32_t head = node_angle(work, 13, 1);
    bool found = false;
    if (!search_player(work, eye, s16(std::int64_t{work->ay} + head), 14563, found)) return;
    if (found) {
      e->search = static_cast<std::uint8_t>((e->search | 0x40) & ~0x20);
    } else if (counter == 30) {
      e->search &= static_cast<std::uint8_t>(~0x40);
    }
  }
  counter = counter + 1 > 30 ? 0 : counter + 1;
  e->search = static_cast<std::uint8_t>((e->search & 0xE0) | counter);
  // Awareness is latched: losing sight clears bit 0x40 but not this flag, which gkEne26_MV00
  // resets when it starts.
  if (e->search & 0x40) e->flag |= kEn26Aware;
}

// Does nothing until the work is aware of the player. It then writes the target that gkEne26_MV02
// turns towards: the player directly when near and in clear view, otherwise a point on the way
// through the zones.
void gkEne26_Route(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  gkEne26_Search(work);
  if (!(e->flag & kEn26Aware)) return;
  Player p{};
  if (!read_player(work, p, "plp (en26.c:1970)")) return;
  const auto zone = en01_callback(&ORVEK_EN01_CALLBACKS::zone_of_point);
  const auto route = en01_callback(&ORVEK_EN01_CALLBACKS::route_next_zone);
  if (!zone || !route) {
    report(work, "gkCheckRouteID / gkCheckRoute (rutchk.c:5/47)");
    return;
  }
  const NJS_VECTOR at{work->px, work->py, work->pz};
  const NJS_VECTOR player{p.px, p.py, p.pz};
  if (e->dist < 50.0f && e->wall == 0 && p.flr_no == work->flr_no) {
    e->target[0] = p.px;
    e->target[2] = p.pz;
    e->route_area = static_cast<std::uint8_t>(zone(&at));
    e->route_count = 0;
    return;
  }
  const std::int32_t here = zone(&at);
  e->route_count = static_cast<std::uint8_t>(e->route_count + 1);
  // A new route point is asked for only on reaching the zone chosen last time, or when the count
  // gets to 255 as a way out if that zone is never reached. Otherwise the old target stays.
  if (e->route_area != here && e->route_count != 255) return;
  NJS_VECTOR point{};
  const std::int32_t next = route(&at, &player, &point);
  e->route_area = static_cast<std::uint8_t>(next);
  // 255 stands for no zone. If either end has none, the target is kept although route_area has
  // already changed.
  if (here != 255 && zone(&player) != 255) {
    e->target[0] = point.x;
    e->target[1] = point.y;
    e->target[2] = point.z;
  }
  e->route_count = 0;
}

// The common gate for grabs. Cheap refusals come first, then distance and angle. Any failed read
// counts as no.
bool gkEne26_CheckPlayerFront(ORVEK_ENEMY_WORK* work, std::int32_t half_angle, float reach) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  Player p{};
  if (!read_player(work, p, "plp (en26.c:3275)") || !e) return false;
  if ((e->flag & kEn26EnemyInWay) || p.not_grabbable || (p.flg & 0x2u) || (p.stflg & 0x80000000u)) return false;
  NJS_VECTOR chest{}, head{};
  if (!player_joint(work, 3, chest) || !joint_at(work, 12, head)) return false;
  // Both points get the player's height, so the distance is measured on the ground only. Height is
  // checked separately below by exact equality. The reach itself is excluded: with 5.5, a distance
  // of exactly 5.5 fails.
  const NJS_VECTOR c3{chest.x, p.py, chest.z};
  const float c = gkEne01_Distance(&c3, head.x, p.py, head.z);
  bool found = false;
  const NJS_VECTOR at{work->px, work->py, work->pz};
  if (!search_player(work, at, work->ay, half_angle, found) || !found || !(c < reach)) return false;
  return p.py == work->py && p.hp >= 0;
}

// Chooses the next state, with the first matching case winning. States from 3 upwards are left to
// finish, which the tests on mode2 ensure. A turn direction of 0 from gkEne01_GetTurnDir means the
// player already lies within the given angle.
void gkEne26_Brain(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  Player p{};
  if (!e || !read_player(work, p, "plp (en26.c:1997)")) return;
  NJS_VECTOR root{};
  if (!player_root(work, root)) return;
  // Checked before all else: a player with negative health in mode 6, close and in front, leads to
  // state 16 and not to an attack.
  if (work->mode2 < 3 && gkEne01_GetTurnDir(work, &root, 4096) == 0 && e->dist < 10.0f && p.mode0 == 6 && p.hp < 0) {
    set_modes(work, work->mode0, 0, 16, 0);
    return;
  }
  if (attackable(p)) {
    if (work->mode2 >= 3) return;
    if (work->mtn_no == 16 && gkEne26_CheckPlayerFront(work, 8192, 5.5f)) {
      gkEne26_Grab(work, &p, false);
    } else if (facing_differ(work->ay, p.ay) && p.mode2 == 6 && (rand_int(work) & 1) == 0 &&
               gkEne26_CheckPlayerFront(work, 5461, 11.0f)) {
      set_modes(work, work->mode0, 0, 5, 0);
    } else if (e->dist < 10.0f && p.flr_no == work->flr_no && p.hp >= 0 &&
               gkEne01_GetTurnDir(work, &root, 16384) != 0 && !(e->flag & kEn26EnemyInWay)) {
      set_modes(work, work->mode0, 0, 3, 0);
    } else if ((work->flg & kHit) && p.flr_no == work->flr_no && e->dist > 15.0f &&
               gkEne01_GetTurnDir(work, &root, 24576) != 0) {
      set_modes(work, work->mode0, 0, 7, 0);
    }
    return;
  }
  // Reached only when the player is not attackable. Close, in front and on the same floor, the
  // work goes to state 6, which waits until the player's 0x4 bit is clear.
  bool found = false;
  const NJS_VECTOR at{work->px, work->py, work->pz};
  if (search_player(work, at, work->ay, 5461, found) && found && e->dist < 7.0f && p.flr_no == work->flr_no &&
      work->mode2 < 3)
    set_modes(work, work->mode0, 0, 6, 0);
}

void gkEne26_MV00(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (work->mode3 == 0) {
    // Starts the idle motion at a random frame so that several works do not move in step. The zero
    // test must come first, as the count is the divisor. mode3 stays 0 after a failure, so the
    // start is tried again next tick.
    const std::int32_t n = gkEne26_GetFrameCount(work, work->mtn_no);
    if (n == 0) {
      report(work, "mnwP[mtn_no].frm_num == 0 (en26.c:2086)");
      return;
    }
    start_motion(work, 0, rand_int(work) % n, 15, true);
    // A non-negative draw gives 15 to 195 ticks in steps of 20. Awareness ends the wait early.
    work->ct0 = (rand_int(work) % 10) * 20 + 15;
    set_posture(e, 1);
    e->flag &= ~kEn26Aware;
    work->mode1 = 1;
    voice(work);
    work->mode3 = 1;
    return;
  }
  if ((work->ct0 = wrap_add(work->ct0, -1)) <= 0 || (e->flag & kEn26Aware)) work->mode2 = 1, work->mode3 = 0;
}

// Walks on until the player is near or noticed, which leads to gkEne26_MV02. On meeting a wall it
// switches to turning on the spot until the way ahead is free, then walks again.
void gkEne26_MV01(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  switch (work->mode3) {
    case 0:
      start_motion(work, 25, 0, 10, true);
      family_work::turn_word(*work) = 512;
      set_posture(e, 2);
      work->ct3 = rand_int(work) % 120;
      work->mode3 = 1;
      break;
    case 1:
      if (e->dist < 30.0f || (e->flag & kEn26Aware)) {
        set_modes(work, work->mode0, 1, 2, 0);
        voice(work);
        e->flag |= kEn26Aware;
      } else if (gkEne01_CheckWallDir(work, 0, 8.0f)) {
        const std::int32_t side = gkEne01_CheckSideWalls(work, 8.0f, 0);
        if (side != 0) {
          family_work::turn_word(*work) = static_cast<std::int16_t>(side * 256);
        } else {
          Player p{};
          if (read_player(work, p, "plp (en26.c:2149)")) {
            // With no side preferred by the walls, the work turns the shorter way towards the
            // player. The difference runs from 0 to 0xFFFF, so 0x4000 turns by +256 and 0xC000 by
            // -256 per tick.
            const std::int32_t d = turn_from(gkEne_Atan2(work->px, work->pz, p.px, p.pz), work->ay);
            family_work::turn_word(*work) = static_cast<std::int16_t>(d <= 0x8000 ? 256 : -256);
          }
        }
        work->mode3 = 2;
      }
      break;
    case 2:
      if (gkEne01_CheckWallDir(work, 0, 8.0f))
        work->ay = s16(std::int64_t{work->ay} + family_work::turn_word(*work));
      else
        work->mode3 = 1;
      break;
    default: break;
  }
  gkEne26_VoiceTimer(work);
}

void gkEne26_MV02(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  // Falls through into the pursuit in the same tick, so no tick is lost between setup and first
  // step.
  if (work->mode3 == 0) {
    start_motion(work, 25, 0, 10, true);
    family_work::turn_word(*work) = 256;
    work->ct3 = rand_int(work) % 120;
    e->flag2 &= ~0x80u;
    set_posture(e, 2);
    work->mode3 = 2;
  }
  if (work->mode3 == 2) {
    if (work->mtn_no == 25) {
      // Bit 0x80 makes gkEne26_SetMtn add the upper body motion. ct1 starts at 19 and already
      // counts in this tick, so it drops below zero on the 20th, when the walk changes to the
      // faster-turning motion 16.
      if (!(e->flag2 & 0x80u)) {
        e->upper_frame = 0;
        if (work->hokan_count < 10) work->hokan_count = 10;
        work->ct1 = 19;
        e->flag2 |= 0x80u;
      }
      if ((work->ct1 = wrap_add(work->ct1, -1)) < 0) {
        std::int32_t frame = 0;
        // Converts the frame of motion 25 to the matching one of 16, so the stride goes on where
        // it was. Without the callback motion 16 starts at frame 0.
        if (const auto map = en01_callback(&ORVEK_EN01_CALLBACKS::map_motion_frame))
          frame = map(gkEne26_GetFrameCount(work, 25), gkEne26_GetFrameCount(work, 16), work->frm_no);
        else
          report(work, "gkGetFrameNum (pwksub.c:144)");
        gkEne01_ChangeMotion(work, 16, frame, 10);
        work->flg |= kFootFix;
        // Motion 16 moves the work through foot fixing. The translate bits must go, or both
        // methods would move it in the same tick.
        e->flag &= ~(kEn26Translate1 | kEn26Translate2);
        family_work::turn_word(*work) = 512;
      }
    }
    const NJS_VECTOR t{e->target[0], e->target[1], e->target[2]};
    gkEne01_PointCall_checked(work, &t, family_work::turn_word(*work));
  }
  gkEne26_VoiceTimer(work);
}

void gkEne26_MV03(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  if (work->mode3 == 0) {
    start_motion(work, 13, 0, 8);
    work->mtn_add = 0;
    work->ct0 = 6;
    work->mode3 = 1;
  }
  NJS_VECTOR root{};
  if (!player_root(work, root)) return;
  const std::int32_t t = gkEne01_GetTurnDir(work, &root, 4096);
  // Ends when the player is in front or on the sixth tick, whichever comes first, and then feeds
  // or lunges. The last turn below is still applied after the change of state.
  if ((work->ct0 = wrap_add(work->ct0, -1)) < 1 || t == 0) {
    Player p{};
    if (read_player(work, p, "plp (en26.c:2295)")) {
      const bool feed = gkEne01_GetTurnDir(work, &root, 4096) == 0 && e->dist < 10.0f && p.mode0 == 6 && p.hp < 0;
      set_modes(work, work->mode0, 0, feed ? 16 : 5, 0);
    }
  }
  work->ay = s16(std::int64_t{work->ay} + t);
}

// The lunge. It homes in on the player up to frame 12 and tries the grab from frame 8 to 12; after
// that it plays out the motion and returns to walking in state 1.
void gkEne26_MV05(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  ORVEK_EN26_EXP0* e = ext(work);
  if (!e) return;
  Player p{};
  switch (work->mode3) {
    case 0:
      start_motion(work, 13, 0, 8, false, 1);
      if (!read_player(work, p, "plp (en26.c:2336)")) return;
      work->ay = gkEne_Atan2(work->px, work->pz, p.px, p.pz);
      e->anchor[0] = work->px, e->anchor[1] = 0.0f, e->anchor[2] = work->pz;
      gkEne26_PlaySe(work, 0x1001316);
      work->mode3 = 1;
      break;
    case 1: {
      const std::int32_t f = frame_of(work);
      NJS_VECTOR root{};
      if (f < 13 && player_root(work, root)) gkEne01_PointCall_checked(work, &root, 1536);
      if (f > 7 && read_player(work, p, "plp (en26.c:2354)")) {
        if (f < 13 && !(p.flg & 0x4u) && gkEne26_CheckPlayerFront(work, 3640, 5.5f)) {
          // Reads the player afresh, since gkEne26_Grab works on the copy it is handed.
          if (read_player(work, p, "plp (en26.c:2356)")) {
            gkEne26_Grab(work, &p, true);
            return;
          }
        }
      }
      if (f >= 12) work->mode3 = 2;
      break;
    }
    case 2:
      if (motion_ended(work)) work->mode1 = 1, work->mode2 = 1, work->mode3 = 0;
      break;
    default: break;
  }
}

void gkEne26_MV06(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (work->mode3 == 0) {
    start_motion(work, 15, 45, 15, true);
    work->mode1 = 1;
    work->mode3 = 1;
  }
  Player p{};
  if (!read_player(work, p, "plp (en26.c:2425)")) return;
  const NJS_VECTOR at{p.px, p.py, p.pz};
  gkEne01_PointCall_checked(work, &at, 910);
  // Keeps turning towards the player and waits here while the bit is set. Once it is clear, the
  // same tick decides between a grab and a lunge.
  if (p.flg & 0x4u) return;
  if (gkEne26_CheckPlayerFront(work, 4551, 5.5f)) {
    gkEne26_Grab(work, &p, false);
  } else {
    set_modes(work, work->mode0, 0, 5, 0);
  }
}

void gkEne26_MV07(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (work->mode3 == 0) {
    start_motion(work, 17, 0, 8, true);
    Player p{};
    if (!read_player(work, p, "plp (en26.c:2458)")) return;
    // The turn is split into equal steps. A difference of 0xC000 is a quarter turn the other way:
    // 0x10000 - 0xC000 = 16384, and 16384 / 22 gives steps of -744 with the motion mirrored. If
    // the player cannot be read, mode3 stays 0 and the setup runs again.
    const std::int32_t d = turn_from(gkEne_Atan2(work->px, work->pz, p.px, p.pz), work->ay);
    if (d > 0x8000) {
      family_work::mtn_flg(*work) |= 0x2u;
      family_work::dir_ay(*work) = -((0x10000 - d) / 22);
    } else {
      family_work::dir_ay(*work) = d / 22;
    }
    work->mode3 = 1;
  }
  const std::int32_t f = frame_of(work);
  // The heading changes only in the frames where the motion itself turns; the work then goes
  // straight into the pursuit of gkEne26_MV02.
  if (f >= 17 && f <= 39) work->ay = s16(std::int64_t{work->ay} + family_work::dir_ay(*work));
  if (f >= 40) work->mode1 = 1, work->mode2 = 2, work->mode3 = 0;
}

void gkEne26_MV16(ORVEK_ENEMY_WORK* work) {
  using namespace en26;
  if (work->mode3 == 0) {
    NJS_VECTOR root{};
    if (player_root(work, root)) gkEne01_PointCall_checked(work, &root, 910);
    start_motion(work, 18, 0, 5, false, 1);
    work->mode3 = 1;
  } else if (work->mode3 == 1 && motion_ended(work)) {
    start_motion(work, 14, 0, 0);
    work->mode3 = 2;
  }
}
