/*
 * Plays the climbing actions, stairs, ledges and ladders in both directions, from the first turn
 * toward the obstacle to a standing pose. env_action_begin resets the state and stores the area,
 * then env_action_step is called once a tick until it returns 0. Within a tick the handler for the
 * mode moves the state, the result is posed, the motion clock advances and a foot may be pinned to
 * its place. The handlers share one counter, step: 0 to 2 turn, 3 starts the climb, and later
 * values follow the clip until stand() clears active.
 */
#include "player/env_action.h"

#include <cmath>

#include "assets/matrix.h"
#include "assets/njmath.h"
#include "assets/saturate.h"
#include "effects/effect_request.h"
#include "player/footsteps.h"
#include "player/gk_set_motion.h"
#include "player/player_action.h"

namespace orvek {

namespace {

constexpr std::int32_t kStairsUp = 14, kStairsDown = 15, kLedgeUp = 16, kLedgeDown = 17;
constexpr std::int32_t kLadderUp = 20, kLadderDown = 21;

// Frame numbers are 16.16 fixed point, so this is one whole frame.
constexpr std::int32_t kOneFrame = 0x10000;
// Just under the turning step at factor 1, 7.2 degrees or about 1310 units, so the turn stops
// without passing the target; start_climb or ladder then snaps the rest.
constexpr std::int32_t kTurnTolerance = 1309;
constexpr float kActionUnitsPerDegree = 182.04445f;
constexpr float kLedgeHeight = 9.0f;

// flg bits.
constexpr std::uint32_t kFlgLastFrame = 0x400000, kFlgFixPosition = 0x40000, kFlgStepping = 0x200000;
constexpr std::uint32_t kFlgMotionBits = 0x4C0000, kFlgStood = 0x118;
// stflg bits.
constexpr std::uint32_t kStWater = 0x100000, kStStepSounded = 0x200, kStWet = 0x10;
// Status flags (bank 5): an action holds the player; the player is in water.
constexpr std::uint32_t kStatusAction = 0x4, kStatusWater = 0x40;
// mtn_md: positions jump to the clip while blending.
constexpr std::uint32_t kMdSetTranslation = 0x100;

constexpr std::int32_t kRippleEffect = 108, kSplashEffect = 11;
constexpr std::int32_t kSoundWaterLanding = 522, kSoundWaterLeaving = 523;

// The leg chains of the player model for foot anchoring, ending at -1.
constexpr std::int8_t kPlyLegRoute[2][7] = {{0, 1, 14, 15, 16, 17, -1}, {0, 1, 18, 19, 20, 21, -1}};

// Stair frames by character and danger level (below 2, 2): the last frame
// when the step code is a multiple of 4, the last frame otherwise, and the
// walk's entry frame.
constexpr std::uint8_t kStairFrames[4][2][3] = {
    {{19, 6, 15}, {19, 6, 15}},
    {{21, 10, 15}, {24, 18, 15}},
    {{21, 10, 15}, {21, 14, 15}},
    {{21, 10, 15}, {24, 18, 15}},
};

// Folds an angle into -32768..32767: 0xF000 becomes -4096.
std::int32_t s16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// Holds references alone and is built anew each tick; whatever must last lives in EnvActionState.
class Step {
 public:
  Step(EnvActionState& s, const EnvActionContext& c) : s_(s), c_(c), cb_(c.callbacks) {}

  // The mode's handler; false when the mode is none of the six.
  bool run() {
    switch (s_.mode) {
      case kStairsUp: stairs_up(); return true;
      case kStairsDown: stairs_down(); return true;
      case kLedgeUp: ledge(true); return true;
      case kLedgeDown: ledge(false); return true;
      case kLadderUp: ladder(true); return true;
      case kLadderDown: ladder(false); return true;
      default: return false;
    }
  }

  // Gives 0 for an unknown length, which the callers check for.
  std::uint32_t frames(std::int32_t motion) const {
    return cb_.motion_frames ? cb_.motion_frames(c_.context, static_cast<std::uint32_t>(motion)) : 0;
  }

  void pose(std::int32_t frame) {
    if (!cb_.set_motion) {
      s_.status |= kEnvStatusNoPose;
      return;
    }
    // The blend count goes by address, so the callback can change it in the state.
    cb_.set_motion(c_.context, static_cast<std::uint32_t>(s_.mtn_no), frame, s_.mtn_md, &s_.hokan_count,
                   s_.hokan_rate);
    s_.status &= ~kEnvStatusNoPose;
  }

 private:
  EnvActionState& s_;
  const EnvActionContext& c_;
  const EnvActionCallbacks& cb_;

  std::int32_t frame_index() const { return s_.frm_no >> 16; }
  // The frame before the clock passes the clip's end.
  bool at_motion_end() const {
    const std::uint32_t n = frames(s_.mtn_no);
    // An unknown length never counts as the end, so a handler waits instead of finishing early.
    return n > 0 && frame_index() >= static_cast<std::int32_t>(n) - 1;
  }
  // The clock wrapped back to frame 0 since the last tick.
  bool wrapped() const { return frame_index() == 0 && (s_.last_posed_frame >> 16) > 0; }

  std::int32_t table_motion(std::uint32_t row) const {
    return pl_mtn_act_at(static_cast<std::uint32_t>(s_.wpntp), static_cast<std::uint32_t>(s_.dmlvl), row);
  }
  void set_motion(std::int32_t motion, std::int32_t rate, std::int32_t count) {
    s_.mtn_no = motion;
    s_.frm_no = 0;
    s_.mtn_add = kOneFrame;
    s_.hokan_rate = rate;
    s_.hokan_count = count;
  }
  NJS_VECTOR node(std::int32_t n) const {
    return cb_.node_position_copy ? cb_.node_position_copy(c_.context, n) : NJS_VECTOR{s_.x, s_.y, s_.z};
  }
  NJS_VECTOR root(std::int32_t motion, std::int32_t frame) const {
    // A failed lookup gives the origin, so advance_by_root then adds no horizontal movement.
    NJS_VECTOR v{};
    if (!cb_.motion_frame_position || !cb_.motion_frame_position(c_.context, static_cast<std::uint32_t>(motion),
                                                                 frame, &v))
      return {};
    return v;
  }
  std::int32_t floor_at(float y) const { return cb_.floor_level ? cb_.floor_level(c_.context, y) : s_.floor; }
  // The height of floor f; the table is read only inside its 32 entries.
  bool floor_height(std::int32_t f, float& out) const {
    // Floors start at -2, so -2..29 map to entries 0..31. The 64-bit sum cannot overflow.
    const std::int64_t i = std::int64_t{f} + 2;
    if (!c_.floor_heights || i < 0 || i > 31) return false;
    out = c_.floor_heights[i];
    return true;
  }
  // Takes the floor at y (remembering the one left) and snaps y to it.
  void settle_floor() {
    const std::int32_t f = floor_at(s_.y);
    if (f != s_.floor) s_.previous_floor = s_.floor;
    s_.floor = f;
    // Without a table entry y keeps its value.
    floor_height(f, s_.y);
  }
  void move(float d) {
    s_.x -= d * angle_sin(s_.angle_y);
    s_.z -= d * angle_cos(s_.angle_y);
  }
  void sound(std::int32_t id, std::int32_t kind) {
    if (cb_.motion_sound) cb_.motion_sound(c_.context, id, kind, true);
  }
  void floor_sound_at(std::int32_t n, std::int32_t kind) {
    // The surface is looked up under the given model node, not under the body, so the sound fits
    // the foot that lands.
    const NJS_VECTOR p = node(n);
    const std::uint32_t id =
        cb_.floor_attribute ? cb_.floor_attribute(c_.context, s_.floor, p.x, p.z, (s_.stflg & kStWet) != 0) : 0;
    s_.floor_sound = static_cast<std::int32_t>(id);
    sound(static_cast<std::int32_t>(id), kind);
    s_.stflg |= kStStepSounded;
  }
  void effect(std::int32_t id, std::int32_t type, const NJS_VECTOR& at, float scale, std::int32_t parameter,
              std::int32_t angle) {
    if (!cb_.set_effect) return;
    EF request;
    request.flg = 1;
    request.id = id;
    request.type = type;
    request.flr_no = s_.floor;
    request.px = at.x;
    request.py = at.y;
    request.pz = at.z;
    request.sx = request.sy = request.sz = scale;
    request.ay = angle;
    request.lkono = parameter;
    request.mode1 = 1;
    cb_.set_effect(c_.context, &request);
  }
  void finish_notification() {
    if (cb_.env_entry_flag) cb_.env_entry_flag(c_.context, false);
  }
  // The root translation of the motion's last frame, turned by the facing,
  // moves the position (y by its rise since the cycle began).
  void advance_by_root() {
    const std::uint32_t n = frames(s_.mtn_no);
    // The last frame is n - 1, shifted to fixed point; for 20 frames that is 19 << 16.
    const NJS_VECTOR t = root(s_.mtn_no, static_cast<std::int32_t>(n > 0 ? n - 1 : 0) << 16);
    const float sn = angle_sin(s_.angle_y), cs = angle_cos(s_.angle_y);
    // Turns the clip's offset into world space: at 0x4000 the sine is 1 and the cosine 0, so x
    // gains t.z and z loses t.x.
    s_.x += t.x * cs + t.z * sn;
    s_.z += t.z * cs - t.x * sn;
    s_.y += t.y - s_.root_y;
    // The restart belongs with the move: the clip begins again from its own start while the
    // position takes over the distance covered.
    s_.frm_no = 0;
  }
  // The standing end shared by the stairs up, the ladders and the ledges.
  void stand(std::uint32_t stflg_mask, std::uint32_t flg_clear) {
    s_.stflg &= ~stflg_mask;
    s_.flg = (s_.flg & ~flg_clear) | kFlgStood;
    // Snaps y to the floor before the standing pose is set up.
    settle_floor();
    s_.pose_dirty = 1;
    set_motion(table_motion(kRowStand), 0xC000, 8);
    s_.mtn_md |= kMdSetTranslation;
    // env_action_step sees this in the same tick, poses the stand once and returns 0.
    s_.active = 0;
  }
  void finish(float height, std::uint32_t stflg_mask, std::uint32_t flg_clear) {
    finish_notification();
    // The body node is read while the climb's pose still holds; the height comes from the caller
    // instead.
    const NJS_VECTOR p = node(0);
    s_.x = p.x;
    s_.z = p.z;
    s_.y = height;
    stand(stflg_mask, flg_clear);
  }

  // Step 0 turns toward the obstacle, steps 1 and 2 turn; true once facing.
  bool turn() {
    if (s_.step == 0) {
      s_.flg &= 0xFD73FFF7u;
      if (cb_.mark_flags)
        cb_.mark_flags(c_.context);
      else
        s_.status |= kEnvStatusNoTurnNote;
      s_.persistent |= 0x1;
      s_.kept = 0;
      const std::int32_t direction = s_.area.direction * 0x4000;
      bool ladder = false;
      switch (s_.mode) {
        case kLadderUp: ladder = true; [[fallthrough]];
        case kStairsUp:
        // The area's direction counts quarter turns, so direction 1 gives 0xC000; climbing down a
        // ladder faces the opposite way, 0x4000.
        case kStairsDown: s_.target_angle = -direction & 0xFFFF; break;
        case kLadderDown: ladder = true; s_.target_angle = (0x8000 - direction) & 0xFFFF; break;
        // Ledges round the present facing to the nearest quarter turn: 0x3000 + 0x2000 = 0x5000,
        // which is cut to 0x4000.
        default: s_.target_angle = (s_.angle_y + 0x2000) & ~0x3FFF & 0xFFFF; break;
      }
      set_motion(table_motion(kRowTurn), ladder ? 0x8000 : 0xA666, 4);
      // The sign of the folded difference gives the shorter way: from 0 to 0xC000 is -0x4000, so
      // step 1 turns down.
      s_.step = s16(s_.target_angle - s_.angle_y) < 0 ? 1 : 2;
      return false;
    }
    if (s_.step == 1 || s_.step == 2) {
      // angle_y itself may run outside 0..0xFFFF while turning; both sides are folded for the
      // test.
      if (std::abs(s16(s_.target_angle) - s16(s_.angle_y)) > kTurnTolerance) {
        const float factor = s_.turn_factor ? *s_.turn_factor : 1.0f;
        const std::int32_t t = saturate_cast<std::int32_t>(factor * 7.2f * kActionUnitsPerDegree);
        s_.angle_y = s_.step == 1 ? s_.angle_y - t : s_.angle_y + t;
        s_.mtn_add = s_.step == 1 ? -kOneFrame : kOneFrame;
        return false;
      }
      // Falls through to true, so the climb starts in the tick that ends the turn. Later steps
      // pass straight through here.
      s_.step = 3;
    }
    return true;
  }

  // Motion, blend, facing and the first move of a climb (step 3).
  void start_climb(std::int32_t motion, float speed) {
    s_.flg &= ~kFlgMotionBits;
    set_motion(motion, 0xA666, 4);
    // Closes the gap the turn tolerance left.
    s_.angle_y = s_.target_angle;
    s_.speed = speed;
  }

  void stairs_up() {
    if (!turn()) return;
    const std::int32_t c = s_.character & 3, d = s_.dmlvl == 2 ? 1 : 0;
    // Multiples of 4 end on a full cycle and use other clips and end frames than codes with a
    // remainder.
    const bool quarter = (s_.step_code & 3) == 0;
    if (s_.step == 3) {
      start_climb(quarter ? (d ? 37 : 35) : (d ? 33 : 31), 1.0f);
      // Counts cycles of four: codes 12 and 14 both give 3. The even climb ends inside its third
      // cycle, when 1 is left; the other runs three whole cycles and ends inside a fourth, when 0
      // is left.
      s_.steps_left = s_.step_code / 4;
      // A step code unit is 2 high, so code 12 looks for the floor 24 above.
      s_.start_floor = floor_at(s_.y + 2.0f * static_cast<float>(s_.step_code));
      floor_height(s_.start_floor, s_.top_height);
      move(1.0f);
      // The height at frame 0 is the base from which advance_by_root measures the rise of a cycle.
      s_.root_y = root(s_.mtn_no, 0).y;
      s_.step = 5;
      return;
    }
    if (s_.step == 5) {
      s_.flg |= kFlgStepping;
      if (at_motion_end()) {
        if (s_.steps_left > 0) --s_.steps_left;
        advance_by_root();
      }
      const bool last_cycle = quarter ? s_.steps_left == 1 : s_.steps_left == 0;
      const std::int32_t last = kStairFrames[c][d][quarter ? 0 : 1];
      if (last_cycle && frame_index() >= last) {
        s_.mtn_md |= kMdSetTranslation;
        s_.hokan_count = 4;
        // Leaves the climb by pinning the foot of the first leg chain, height included, while the
        // walk blends in: 0x40000 turns the anchor on, 0x80000 clear picks that leg and 0x8000000
        // adds y.
        s_.flg = (s_.flg & 0xF7F3FFFFu) | 0x8040000u;
        s_.mtn_no = table_motion(kRowWalk);
        s_.frm_no = kStairFrames[c][d][2] << 16;
        // floor_sound_at passes 0x10 to the surface lookup, so it is taken off for this sound and
        // set again right after.
        s_.stflg &= ~0x10u;
        s_.finish_ticks = d ? 4 : 10;
        floor_sound_at(21, 0);
        s_.stflg |= 0x210;
        s_.step = 6;
        return;
      }
      // Nodes 17 and 21 are the ends of the two leg chains, so each foot sounds at its own frame.
      if (frame_index() == footstep_frame(static_cast<std::uint32_t>(c), 0, 5)) floor_sound_at(17, 0);
      if (frame_index() == footstep_frame(static_cast<std::uint32_t>(c), 1, 5)) floor_sound_at(21, 0);
      return;
    }
    // The walk is held for 10 ticks, or 4 at danger level 2, before the stand.
    if (s_.step == 6 && --s_.finish_ticks <= 0) finish(s_.top_height, 0x80010010u, 0x80D0400u);
  }

  void stairs_down() {
    if (!turn()) return;
    const std::int32_t c = s_.character & 3, d = s_.dmlvl == 2 ? 1 : 0;
    // Measured from the area's top rather than the player's y: top 30 and code 12 give 30 - 24 =
    // 6.
    const float bottom = s_.area.top - 2.0f * static_cast<float>(s_.step_code);
    if (s_.step == 3) {
      const bool quarter = (s_.step_code & 3) == 0;
      start_climb(quarter ? (d ? 38 : 36) : (d ? 34 : 32), 2.0f);
      move(2.0f);
      s_.root_y = root(s_.mtn_no, 0).y;
      s_.step = 4;
      return;
    }
    if (s_.step == 4) {
      s_.start_floor = floor_at(bottom);
      // Runs on into step 5 in the same tick, so the floor is looked up once and no tick is lost.
      s_.step = 5;
    }
    s_.flg |= kFlgStepping;
    if (at_motion_end()) advance_by_root();
    // The descent ends by height, not by counting cycles: y falls with each finished cycle, and
    // root_y adds the body's height in the clip.
    if (s_.root_y + s_.y <= bottom) {
      // Cleared before the sound so the surface lookup gets 0x10 as off; that is why stand() below
      // has no stflg bits left to clear.
      s_.stflg &= ~0x80010010u;
      floor_sound_at(17, 0);
      finish_notification();
      const NJS_VECTOR p = node(0);
      s_.x = p.x;
      s_.z = p.z;
      s_.y = bottom;
      move(2.0f);
      stand(0, 0xD0400u);
      return;
    }
    if (frame_index() == footstep_frame(static_cast<std::uint32_t>(c), 0, 6)) floor_sound_at(17, 0);
    if (frame_index() == footstep_frame(static_cast<std::uint32_t>(c), 1, 6)) floor_sound_at(21, 0);
  }

  void ledge(bool up) {
    if (!turn()) return;
    if (s_.step == 3) {
      // The drop keeps the speed the player came with, which env_action_begin carries over.
      start_climb(up ? 21 : 22, up ? 2.0f : s_.speed);
      if (up && (s_.stflg & kStWater)) effect(kRippleEffect, 1, {s_.x, s_.y, s_.z}, 1.0f, 10, 0);
      s_.step = 4;
      return;
    }
    if (s_.step == 4) {
      s_.start_floor = floor_at(s_.y + (up ? kLedgeHeight : -kLedgeHeight));
      if (!up) {
        if (cb_.vibrate)
          cb_.vibrate(c_.context, 0, 7);
        else
          s_.status |= kEnvStatusNoDrop;
      }
      s_.step = 5;
    }
    if (up) {
      // Ledges use steps_left as a once-only mark for the water effects; env_action_begin leaves
      // it at 0.
      if ((s_.status_flags & kStatusWater) && (s_.stflg & kStWater) && s_.steps_left == 0) {
        sound(kSoundWaterLeaving, 3);
        s_.steps_left = 1;
      }
    } else if ((s_.status_flags & kStatusWater) && s_.steps_left == 0) {
      splash_into_water();
    }
    const std::int32_t f = frame_index();
    if (f == (up ? 15 : 13)) floor_sound_at(17, 1);
    if (f == (up ? 29 : 16)) floor_sound_at(21, 1);
    if (at_motion_end()) {
      const NJS_VECTOR p = node(0);
      s_.x = p.x;
      s_.z = p.z;
      // The height changes by the fixed ledge step and not by the pose, then stand() snaps it to
      // the floor.
      s_.y += up ? kLedgeHeight : -kLedgeHeight;
      stand(0x80010020u, 0xD0400u);
    }
  }

  // The drop's landing in water: one ripple at the body, three splashes
  // under each foot at the surface, the landing sound; once per action.
  void splash_into_water() {
    const NJS_VECTOR foot = node((s_.character & 3) == 0 ? 19 : 16);
    float surface = 0;
    // Leaving here keeps steps_left at 0, so the test repeats on later ticks until the foot meets
    // water.
    if (!cb_.check_water || !cb_.check_water(c_.context, &foot, &surface)) return;
    s_.status |= kEnvStatusWater;
    effect(kRippleEffect, 1, node(0), 1.0f, 15, 0);
    for (const std::int32_t n : {15, 19}) {
      NJS_VECTOR at = node(n);
      // The splash sits at the water surface below the foot, not at the foot's own height.
      at.y = surface;
      for (std::int32_t i = 0; i < 3; ++i)
        effect(kSplashEffect, i, at, 3.0f, 0, (s_.angle_y + i * 0x4000) & 0xFFFF);
    }
    sound(kSoundWaterLanding, 3);
    s_.steps_left = 1;
  }

  void ladder(bool up) {
    if (!turn()) return;
    // The three clips follow one another, for entering, repeating and leaving: 62, 63, 64 up and
    // 65, 66, 67 down.
    const std::int32_t first = up ? 62 : 65;
    if (s_.step == 3) {
      set_motion(first, 0x8000, 4);
      s_.angle_y = s_.target_angle;
      // Code 12 repeats the middle clip 6 - 2 = 4 times; at 5 or less the count starts at 0 or
      // below and the leaving clip begins at once.
      s_.rungs_left = s_.step_code / 2 - 2;
      const float reach = up ? 5.0f : 0.5f;
      // Puts the player at the area's centre, then offset along the side it faces, wherever the
      // turn ended.
      s_.x = s_.area.x0 + s_.area.width / 2;
      s_.z = s_.area.z0 + s_.area.depth / 2;
      switch (s_.area.direction & 3) {
        case 0: s_.z += reach; break;
        case 1: s_.x -= reach; break;
        case 2: s_.z -= reach; break;
        default: s_.x += reach; break;
      }
      s_.step = 4;
      return;
    }
    if (s_.step == 4) {
      if (!wrapped()) return;
      // Takes over the body's place before the clip changes, as the next clip is played from the
      // new position.
      const NJS_VECTOR p = node(0);
      s_.x = p.x;
      s_.y = p.y;
      s_.z = p.z;
      s_.mtn_no = first + 1;
      s_.frm_no = 0;
      s_.step = 5;
      return;
    }
    if (s_.step == 5) {
      // Up: a rung at each motion end; down: at each return to frame 0.
      if (up ? at_motion_end() : wrapped()) {
        s_.y = node(0).y;
        // Going down resumes at frame 1, so frame 0 is not posed between rungs.
        s_.frm_no = up ? 0 : kOneFrame;
        --s_.rungs_left;
      }
      if (s_.rungs_left <= 0) {
        const NJS_VECTOR p = node(0);
        s_.x = p.x;
        s_.z = p.z;
        s_.mtn_no = first + 2;
        s_.frm_no = 0;
        s_.step = 6;
      }
      return;
    }
    if (s_.step == 6 && wrapped()) {
      // A code unit is 4 high here, twice that of stairs: top 10 and code 12 end at 58 going up
      // and -38 going down.
      const float rise = 4.0f * static_cast<float>(s_.step_code);
      finish(s_.area.top + (up ? rise : -rise), 0x80010010u, 0xD0400u);
    }
  }
};

}  // namespace

std::int32_t env_action_begin(EnvActionState* state, const EnvActionEntry* area, std::int32_t mode, float x, float y,
                              float z, std::int32_t angle, std::int32_t floor, std::int32_t dmlvl,
                              std::int32_t wpntp) {
  if (!state || !area) return 0;
  EnvActionState& s = *state;
  // Kept aside so that the reset clears counters and the last posed frame, while flags, speed and
  // the turn factor pointer survive.
  const EnvActionState kept = s;
  s = EnvActionState{};
  s.stflg = kept.stflg;
  s.flg = kept.flg;
  s.persistent = kept.persistent;
  s.character = kept.character;
  s.status_flags = kept.status_flags;
  s.speed = kept.speed;
  s.turn_factor = kept.turn_factor;
  s.kept = kept.kept;
  s.area = *area;
  s.step_code = area->step_code;
  s.x = x;
  s.y = y;
  s.z = z;
  s.angle_y = angle;
  s.floor = s.start_floor = s.previous_floor = floor;
  s.wpntp = wpntp;
  s.dmlvl = dmlvl;
  s.mode = mode;
  s.step = 0;
  s.one = 1;
  s.pose_dirty = 1;
  s.flg = (s.flg & ~0x10510u) | 0x10400u;
  // Ledges are marked with 0x20 and the rest with 0x10; the end of the action clears the same set.
  s.stflg |= (mode == kLedgeUp || mode == kLedgeDown) ? 0x80010020u : 0x80010010u;
  if (mode != kLedgeDown) s.status_flags |= kStatusAction;
  s.status = kEnvStatusNoPose;
  s.active = 1;
  return 1;
}

std::int32_t env_action_step(EnvActionState& state, const EnvActionContext& context) {
  if (!state.active) return 0;
  state.status_flags |= kStatusAction;
  Step step(state, context);
  if (!step.run()) {
    // An unknown mode ends the action before anything is posed.
    state.active = 0;
    return 0;
  }
  if (!state.active) {
    state.last_posed_frame = state.frm_no;
    step.pose(state.frm_no);
    return 0;
  }
  // Read after the handler, which may have changed the motion this tick.
  const std::uint32_t n = step.frames(state.mtn_no);
  // Without a length nothing is posed and the clock stands still, yet the action stays active.
  if (n == 0) {
    state.status |= kEnvStatusNoFrames;
    return 1;
  }
  // The frame is posed before the clock moves and is remembered below as such; wrapped() depends
  // on that order.
  const std::int32_t posed = state.frm_no;
  step.pose(posed);
  ORVEK_MOTION_STATE clock;
  clock.frm_no = state.frm_no;
  clock.mtn_rev = state.mtn_rev;
  motion_clock_advance(clock, state.mtn_add, state.mtn_md, n);
  state.frm_no = clock.frm_no;
  state.mtn_rev = clock.mtn_rev;
  if ((state.frm_no >> 16) >= static_cast<std::int32_t>(n) - 1)
    state.flg |= kFlgLastFrame;
  else
    state.flg &= ~kFlgLastFrame;
  // Comes after the pose, since it reads the transforms of the model's nodes.
  if (state.flg & kFlgFixPosition) {
    const EnvFixContext fix{context.context, context.callbacks.node_transform, context.callbacks.node_position_copy,
                            context.report};
    if (!env_action_fix_position(fix, state.flg, state.x, state.y, state.z, state.angle_x, state.angle_y,
                                 state.angle_z))
      state.status |= kEnvStatusFixFailed;
  }
  state.last_posed_frame = posed;
  return 1;
}

std::int32_t env_action_fix_position(const EnvFixContext& context, std::uint32_t& flg, float& x, float& y, float& z,
                                     std::int32_t angle_x, std::int32_t angle_y, std::int32_t angle_z) {
  if (!context.node_transform || !context.node_position) return 0;
  // The same bit that names the leg in flg picks the chain, ending at node 17 or 21.
  const std::int8_t* route = kPlyLegRoute[(flg & 0x80000) ? 1 : 0];
  float m[16];
  matrix_unit(m);
  matrix_translate(m, x, y, z);
  matrix_rotate_xyz(m, angle_x, angle_y, angle_z);
  std::int32_t foot = 0;
  for (const std::int8_t* n = route; *n >= 0; ++n) {
    NJS_VECTOR position{};
    std::int32_t angles[3] = {};
    // A missing node returns before x, y and z are written, so a failed anchor leaves the position
    // unchanged.
    if (!context.node_transform(context.context, static_cast<std::uint32_t>(*n), &position, angles)) return 0;
    // Goes from parent to child, translation before rotation, so m ends up holding the foot's
    // place as the present root would put it.
    matrix_translate(m, position.x, position.y, position.z);
    matrix_rotate_xyz(m, angles[0], angles[1], angles[2]);
    foot = *n;
  }
  NJS_VECTOR end{};
  matrix_translation(m, end);
  const NJS_VECTOR world = context.node_position(context.context, foot);
  // Shifts the root by the foot's error: a computed x of 12 against 10 from node_position lowers x
  // by 2.
  x -= end.x - world.x;
  z -= end.z - world.z;
  // The height follows when 0x8000000 is set, as at the top of the stairs; otherwise y stays as it
  // was.
  if (flg & 0x8000000) y -= end.y - world.y;
  return 1;
}

}  // namespace orvek
