// Family 56, the lifting machine: its set-up (first place or, with its job
// done, last place and pose with the object hung on it), the mode step that
// follows the machine fields, and the final pose.
#include "enemies/en56.h"

#include <algorithm>

#include "bridge/enemy_services.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

// feet_on_ground tests these in order and stops at the first foot that meets something. Joints 3
// and 5 are tested a little to their -x side, 7 and 9 to their +x side.
const ORVEK_EN56_FOOT en56_foot_tbl[4] = {{3, -0.6f}, {5, -0.6f}, {7, 0.6f}, {9, 0.6f}};

namespace en56 {
namespace {

using orvek::NJS_VECTOR;

constexpr std::int32_t kJobDone = 0x3B;            // event flag 59
constexpr std::int32_t kObject = 4;                // the room object the machine works on
constexpr std::uint32_t kHangs = 0x80;             // the object hangs on a work
constexpr std::uint32_t kShadowMade = 0x800;
constexpr NJS_VECTOR kFirstPlace{47.0f, -15.0f, 60.0f};
constexpr NJS_VECTOR kLastPlace{13.0f, -15.0f, 11.6f};
constexpr std::int32_t kLastFrame = 70;
constexpr std::int32_t kReachFrame = 40;
constexpr float kCarryHeight = 42.0f;
constexpr float kReleaseHeight = -35.0f;           // the machine lets go no lower than this
constexpr float kFootDrop = 10.0f;                 // the ground test's depth under a foot
constexpr std::uint32_t kLandingSound = 0x80000211u;

enum FallState : std::int32_t { kFalling = 0, kSettling = 1, kAtRest = 2 };

const family_steps::FamilyTexts kTexts{&orvek_enemy_report_own, "rand", "plp", "plp"};

void en56_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

struct MachineFields {
  NJS_VECTOR pos{};
  std::int32_t md = 0, flg = 0, oidx = 0;
};

// False when the slot is missing or its read refuses; the caller must not rely on f then.
bool read_fields(ORVEK_ENEMY_WORK* w, MachineFields& f) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ufo_read);
  return read && read(&f.pos, &f.md, &f.flg, &f.oidx);
}

// Event flag 59; clear (after the report) when the slot is missing.
bool job_done(ORVEK_ENEMY_WORK* w, bool quiet) {
  // gkEne56 asks aloud on every tick, so gkEne56_Move asks quietly and a missing slot is not
  // reported twice in one tick.
  if (const auto test = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCkFlg)) return test(kJobDone) != 0;
  if (!quiet) en56_report(w, "gkCkFlg(sys->ev_flg,0x3B)");
  return false;
}

bool read_object(ORVEK_ENEMY_WORK* w, std::int32_t i, ORVEK_EN56_OBJECT& o) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::room_object_read_link);
  if (read && read(i, &o)) return true;
  en56_report(w, "gkEne56:sys->obwp[ufo_oidx]");
  return false;
}

// Written back hung on `link`, or (null) on the work it hangs on, or on
// nothing when its hang bit is clear.
void write_object(ORVEK_ENEMY_WORK* w, std::int32_t i, const ORVEK_EN56_OBJECT& o, ORVEK_ENEMY_WORK* link) {
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::room_object_write_link))
    write(i, &o, link);
  else
    en56_report(w, "gkEne56:sys->obwp[ufo_oidx]");
}

// The joint's position is the translation part of its 4 by 4 matrix, elements 12 to 14. On failure
// `out` keeps its old value.
bool joint_point(ORVEK_ENEMY_WORK* w, std::int32_t joint, NJS_VECTOR& out) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  float m[16];
  if (!matrix || !matrix(w, joint, m)) {
    en56_report(w, "gkEne56:mlwP->owP[n].mtx");
    return false;
  }
  out = {m[12], m[13], m[14]};
  return true;
}

// gkEne56_Move has already picked its case when this is called, so the new mode can steer no
// earlier than the next call.
void write_mode(ORVEK_ENEMY_WORK* w, std::int32_t md) {
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ufo_md_write))
    write(md);
  else
    en56_report(w, "gkEne56:sys->ufo_md");
}

void play(ORVEK_ENEMY_WORK* w, std::int32_t rate) {
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, rate, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    en56_report(w, "gkSetMotion");
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    en56_report(w, "gkCalcModel");
}

// frm_no is 16.16 and the division drops the fraction: 0x288000 (40.5) gives 40.
std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }

// The object hung on the work at the given carry offsets.
void hang(ORVEK_ENEMY_WORK* w, std::int32_t i, ORVEK_EN56_OBJECT& o, float height, float z) {
  o.flags |= kHangs;
  o.link_words[0] = o.link_words[1] = 0;
  o.carry_height = height;
  o.carry_z = z;
  write_object(w, i, o, w);
}

// Leaves the next step in mode0: 1 follows the machine fields, 2 holds the final pose.
void en56_setup(ORVEK_ENEMY_WORK* w, bool done) {
  w->mdflg |= 0x20u;
  family_work::calc_flg(*w) = 1;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = 0;
  w->mtn_add = 0;
  family_work::mirror_tbl(*w) = nullptr;
  w->hokan_rate = 0x8000;
  w->hokan_count = 0;
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ufo_oidx_write))
    write(kObject);
  else
    en56_report(w, "gkEne56:sys->ufo_oidx");
  // The place goes into the work and into the machine field alike, because gkEne56_Move copies the
  // field over the work's position on every call.
  const NJS_VECTOR place = done ? kLastPlace : kFirstPlace;
  w->px = place.x;
  w->py = place.y;
  w->pz = place.z;
  if (const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ufo_pos_write))
    write(&place);
  else
    en56_report(w, "gkEne56:sys->ufo_pos");
  // The bit keeps a repeated set-up from making a second shadow. It stays clear when the slot is
  // missing, so a later set-up tries again.
  if (!(w->flg & kShadowMade)) {
    if (const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start)) {
      w->ct3 = shadow(nullptr, w, 1, 12.0f, 10.0f, 12.0f);
      w->flg |= kShadowMade;
    } else {
      en56_report(w, "gkSetShadow");
    }
  }
  if (done) {
    ORVEK_EN56_OBJECT o{};
    if (read_object(w, kObject, o)) hang(w, kObject, o, kCarryHeight, 0.0f);
    w->mode0 = 2;
    return;
  }
  w->mode0 = 1;
}

// A foot at (20, -5, 30) with dx -0.6 is tested at (19.4, -15, 30). The first hit writes mode 3,
// which has no case in gkEne56_Move: the work then follows the position and keeps the motion rate
// it had.
void feet_on_ground(ORVEK_ENEMY_WORK* w) {
  for (const ORVEK_EN56_FOOT& foot : en56_foot_tbl) {
    NJS_VECTOR at{};
    if (!joint_point(w, foot.joint, at)) return;
    const NJS_VECTOR under{at.x + foot.dx, at.y - kFootDrop, at.z};
    const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
    if (!wall) {
      en56_report(w, "gkCheckWallType");
      return;
    }
    if (wall(&under, 0, 2.0f, 3.0f)) {
      write_mode(w, 3);
      return;
    }
  }
}

void push_object_out(ORVEK_ENEMY_WORK* w, std::int32_t i) {
  ORVEK_EN56_OBJECT o{};
  NJS_VECTOR joint{};
  if (!read_object(w, i, o) || !joint_point(w, 7, joint)) return;
  // Keeps the object at least 9 units to the +x side of joint 7. With the joint at x 10, an object
  // at 15 moves to 19, and one at 25 is not written at all.
  if (o.x < joint.x + 9.0f) {
    o.x = joint.x + 9.0f;
    write_object(w, i, o, nullptr);
  }
}

void take_and_release(ORVEK_ENEMY_WORK* w, std::int32_t i, std::int32_t f) {
  ORVEK_EN56_OBJECT o{};
  if (!read_object(w, i, o)) return;
  // The first call takes hold at the object's present distance from the machine, so it doesn't
  // jump: object y -10 and machine y -40 give a carry height of 30. The record is read again so
  // that a release in the same call starts from what was stored.
  if (!(o.flags & kHangs)) {
    hang(w, i, o, o.y - w->py, o.z - w->pz);
    if (!read_object(w, i, o)) return;
  }
  // Flag word 1 asks for the release, which waits until the machine is at -35 or higher. Other
  // non-zero values keep the hold.
  if (f != 1 || w->py < kReleaseHeight) return;
  o.x = o.home_x;
  o.y = o.home_y;
  o.z = o.home_z;
  // The bit must be clear before the write, since a null link leaves the object on its work while
  // the bit is set. Mode 6 then hands it to fall, starting from its home place with no speed.
  o.flags &= ~kHangs;
  o.fall_speed = 0.0f;
  o.fall_state = kFalling;
  write_object(w, i, o, nullptr);
  write_mode(w, 6);
}

void fall(ORVEK_ENEMY_WORK* w, std::int32_t i) {
  ORVEK_EN56_OBJECT o{};
  if (!read_object(w, i, o)) return;
  if (o.fall_state == kFalling) {
    // The speed is added before it grows, so the first call doesn't move the object. It grows by
    // 0.2 a call and stops once it is -1 or beyond.
    o.y += o.fall_speed;
    if (o.fall_speed > -1.0f) o.fall_speed -= 0.2f;
    if (o.y <= 0.0f) {
      // From here fall_speed is no longer a speed but the size of the bump.
      o.fall_speed = 1.0f;
      o.fall_state = kSettling;
      if (const auto sound = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::CallSystemSeBasic))
        sound(kLandingSound);
      else
        en56_report(w, "CallSystemSe(0,0x80000211)");
    }
  } else if (o.fall_state == kSettling) {
    float r = 0.0f;
    family_steps::draw(w, r, kTexts);
    o.y = r * o.fall_speed;
    o.fall_speed *= 0.8f;
    // The size shrinks from 1 to 0.8, 0.64 and so on, and falls below 0.1 on the eleventh settling
    // call, which puts the object flat on the floor.
    if (o.fall_speed < 0.1f) {
      o.fall_state = kAtRest;
      o.y = 0.0f;
      o.fall_speed = 0.0f;
    }
  }
  write_object(w, i, o, nullptr);
}

}  // namespace
}  // namespace en56


void gkEne56(ORVEK_ENEMY_WORK* w) {
  using namespace en56;
  if (!w) return;
  w->flg |= 0x8000u;
  MachineFields f;
  if (!read_fields(w, f)) {
    en56_report(w, "gkEne56:sys->ufo_pos/ufo_md/ufo_flg");
    return;
  }
  const bool done = job_done(w, false);
  if (w->mode0 == 0) {
    en56_setup(w, done);
    // With the job done the final pose starts on the next call; otherwise the first move follows
    // at once.
    if (w->mode0 != 1) return;
  }
  if (w->mode0 == 1) {
    gkEne56_Move(w, f.oidx, f.md, f.flg);
  } else if (w->mode0 == 2) {
    // Set again on every call and played at rate 0, so the motion stays on its last frame.
    w->frm_no = kLastFrame * 65536;
    play(w, 0);
  }
}

// The arguments m and f serve when the machine fields can't be read; otherwise the fresh values
// replace them. The object number i is used as passed.
void gkEne56_Move(ORVEK_ENEMY_WORK* w, std::int32_t i, std::int32_t m, std::int32_t f) {
  using namespace en56;
  if (!w) return;
  MachineFields now;
  if (read_fields(w, now)) {
    w->px = now.pos.x;
    w->py = now.pos.y;
    w->pz = now.pos.z;
    m = now.md;
    f = now.flg;
  }
  // Played before the switch, so a rate set in a case below takes effect on the next call.
  play(w, w->mtn_add);
  switch (m) {
    case 0:
      if (job_done(w, true)) {
        w->mode0 = 2;
      } else {
        w->frm_no = 0;
        w->mtn_add = 0;
      }
      break;
    // Whole frame 39 still asks for one more frame, and 40 stops the motion. Mode 4 carries it on
    // to frame 70 in the same way.
    case 1: w->mtn_add = whole_frame(w) < kReachFrame ? 0x10000 : 0; break;
    case 2: feet_on_ground(w); break;
    case 4:
      w->mtn_add = whole_frame(w) < kLastFrame ? 0x10000 : 0;
      if (f != 0) push_object_out(w, i);
      break;
    case 5:
      if (f != 0) take_and_release(w, i, f);
      break;
    case 6: fall(w, i); break;
    default: break;
  }
}
