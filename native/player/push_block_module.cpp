/*
 * Runs a room's pushable blocks and the player's push against them. The player's step walks a
 * phase sequence held in one shared push state, which also keeps the heading and the distance
 * covered this frame. The block step reads that state, shifts the touched block by the same
 * distance, lets the collision resolver correct it, and carries its walls and areas along. Contact
 * arrives as attribute bits copied back from the world's wall list, so block walls must keep the
 * same order in both lists. A block gets its walls on its first active step.
 */
#include "player/push_block_module.h"

#include <algorithm>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/player_asset.h"
#include "assets/saturate.h"
#include "player/player_action.h"
#include "player/push_block_collision.h"

namespace orvek {

namespace {

constexpr std::uint32_t kWallFlags = 0x81;
constexpr std::uint32_t kBoxWallAttribute = 0x10002;
constexpr std::uint32_t kFaceBits = 0x3C0000;
constexpr std::uint32_t kFaceMinusZ = 0x40000, kFacePlusZ = 0x100000, kFacePlusX = 0x80000, kFaceMinusX = 0x200000;
constexpr std::uint32_t kTouched = 0x20000;
constexpr std::uint32_t kBuiltFlags = 0x102000;
constexpr std::uint32_t kStatusEveryStep = 0x200000, kStatusLastFrame = 0x400000, kStatusPushing = 0x10000000;
// Bit 0x80 doubles as the guard against a second push: start_push refuses while it is set, and
// push_step clears both bits when the push ends.
constexpr std::uint32_t kFlagsPushing = 0x10080;
constexpr std::int32_t kBlockOneFrame = 0x10000;
constexpr std::int32_t kBlendRate = 0xA666;
constexpr std::int32_t kLeanMotion = 49, kPushMotion = 50;
constexpr std::int32_t kPushDistanceCurve = 9;
constexpr std::int32_t kTurnLimit = 1310;

struct BlockSize {
  float half_width, height, half_depth;
  bool climbable;
  std::uint32_t sound;
};
// Indexed by block type. Width and depth are halves but height is whole: type 1 is 5 wide, 12 deep
// and 19.9 high.
constexpr BlockSize kSizes[8] = {
    {4.5f, 7.99f, 4.5f, true, 527},  {2.5f, 19.9f, 6.0f, false, 529}, {3.5f, 29.9f, 3.5f, false, 531},
    {3.0f, 18.0f, 7.5f, false, 529}, {5.0f, 10.0f, 2.5f, false, 532}, {2.5f, 10.0f, 5.0f, false, 532},
    {4.5f, 7.99f, 4.5f, true, 528},  {2.25f, 8.5f, 5.5f, false, 527},
};

// Wraps an angle difference into -32768..32767 so that its sign gives the shorter way round:
// 0x0000 - 0xF000 becomes 0x1000, a turn upward.
std::int32_t block_s16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

// Here x and z are the low corner of the footprint, not its centre, so callers subtract the half
// extents first.
CompactWall make_wall(std::uint8_t shape, std::int32_t level, std::uint32_t attribute, float x, float y, float z,
                      float width, float height, float depth, std::uint8_t kind, std::uint8_t owner) {
  CompactWall w;
  w.flags = kWallFlags;
  w.shape = shape;
  w.direction = 0;
  w.floor = static_cast<std::int8_t>(level);
  w.attribute = attribute;
  w.x = x;
  w.y = y;
  w.z = z;
  w.width = width;
  w.height = height;
  w.depth = depth;
  w.tags = {kind, 0, 0, owner};
  return w;
}

}  // namespace

PushBlockModule::PushBlockModule(float default_height, std::span<const float, 32> level_heights,
                                 std::span<const PushBlockItem> items, const PlayerAsset* asset,
                                 const PushBlockHost& host)
    : host_(host), asset_(asset), default_height_(default_height) {
  std::copy(level_heights.begin(), level_heights.end(), level_heights_.begin());
  blocks_.reserve(items.size());
  for (const PushBlockItem& item : items) {
    PushBlock b;
    b.flags = item.flags;
    if (item.flags & 0x80000000u) b.derived |= 0x10;
    if (item.flags & 0x20000000u) b.derived |= 0x40;
    b.type = item.type;
    b.kind = item.kind;
    b.level = item.level;
    b.object = static_cast<std::int32_t>(item.object);
    b.x = item.x;
    b.y = item.y;
    b.z = item.z;
    blocks_.push_back(b);
  }
  // A block adds at most a box and a top wall, two stair areas and one push area, so these lists
  // do not reallocate while blocks build their walls one by one.
  block_walls_.reserve(2 * items.size());
  stair_areas_.reserve(2 * items.size());
  push_areas_.reserve(items.size());
  if (asset) {
    motion_frames_.resize(asset->motions.size());
    // A missing motion keeps its slot with count 0, so the list stays indexed by motion number.
    for (std::size_t m = 0; m < asset->motions.size(); ++m)
      motion_frames_[m] = asset->has_motion(m) ? asset->motion_frames(m) : 0;
    push_distances_ = asset->translation_curves.at(kPushDistanceCurve);
  }
}

// Level L sits at entry L + 2, and levels outside the table take the nearest end: level -5 reads
// entry 0, level 40 reads entry 31.
float PushBlockModule::level_height(std::int64_t level) const {
  return level_heights_[static_cast<std::size_t>(std::clamp<std::int64_t>(level + 2, 0, 31))];
}

// Returns 0 for a negative or unknown motion as well as for a missing one; push_step treats 0 as
// an error and leaves the frame where it is.
std::uint32_t PushBlockModule::frames_of(std::int32_t motion) const {
  return motion >= 0 && static_cast<std::size_t>(motion) < motion_frames_.size()
             ? motion_frames_[static_cast<std::size_t>(motion)]
             : 0;
}

// Must run once per block, since it appends to the shared lists and stores the new indices in the
// block. A type outside 0..7 keeps the sizes and the climbable mark already in its record.
void PushBlockModule::build_walls(PushBlock& b) {
  b.flags |= kBuiltFlags;
  b.derived |= 0x8;
  const bool known = b.type >= 0 && b.type <= 7;
  if (known) {
    const BlockSize& s = kSizes[b.type];
    b.half_width = s.half_width;
    b.height = s.height;
    b.half_depth = s.half_depth;
    b.climbable = s.climbable ? 1 : 0;
  }
  const auto owner = static_cast<std::uint8_t>(b.object);
  const float x = b.x - b.half_width, z = b.z - b.half_depth, w = 2 * b.half_width, d = 2 * b.half_depth;
  b.box_wall = static_cast<std::int32_t>(block_walls_.size());
  block_walls_.push_back(
      make_wall(0, b.level, kBoxWallAttribute, x, level_height(b.level), z, w, b.height, d, 0, owner));
  if (!b.climbable) return;
  // The top level: the highest level at most 9 above the block's base.
  std::int32_t o = 2;
  // Height 0 marks an unused entry except at entry 2, which is level 0. The last match wins: with
  // base 0 and heights 0, 9 and 18 at entries 2 to 4, entry 3 is chosen, so the top is level 1.
  // With no match the top is level 0.
  for (std::int32_t i = 0; i <= 30; ++i)
    if ((i == 2 || level_heights_[i] != 0.0f) && level_heights_[i] <= b.y + 9.0f) o = i;
  const std::int32_t top = o - 2;
  const float top_y = level_height(top);
  b.top_wall = static_cast<std::int32_t>(block_walls_.size());
  block_walls_.push_back(make_wall(7, top, 1, x, top_y, z, w, -1.0f, d, 0, owner));
  b.bottom_area = static_cast<std::int32_t>(stair_areas_.size());
  stair_areas_.push_back(make_wall(2, b.level, 0, x, level_height(b.level), z, w, 0.0f, d, 0, 0));
  b.top_area = static_cast<std::int32_t>(stair_areas_.size());
  stair_areas_.push_back(make_wall(2, top, 0, x, top_y, z, w, 0.0f, d, 1, 0));
  b.push_area = static_cast<std::int32_t>(push_areas_.size());
  // The push area reaches 4 beyond the block on each side, so a 9 wide block gets an area 17 wide.
  // move_walls repeats the same offset of 4.
  push_areas_.push_back(
      make_wall(1, top, 0, x - 4.0f, top_y, z - 4.0f, w + 8.0f, 0.0f, d + 8.0f, static_cast<std::uint8_t>(b.kind), 0));
}

// Records in the box wall's attribute which of the four sides has a wall right next to it.
// step_blocks uses these bits to stop a push whose way is blocked.
void PushBlockModule::probe_faces(PushBlock& b) {
  CompactWall& box = block_walls_[static_cast<std::size_t>(b.box_wall)];
  box.attribute &= ~kFaceBits;
  const PushWallSet set{room_walls_, block_walls_, default_height_, level_heights_.data()};
  struct Face {
    float dx, dz, hw, hd;
    std::uint32_t bit;
  };
  const float hw = b.half_width, hd = b.half_depth;
  // Each probe is a thin slab lying 0.1 to 0.3 outside its face: with half depth 4.5 the far z
  // slab covers 4.6 to 4.8 from the centre. It is 0.1 shorter at both ends, so a wall that only
  // runs along the neighbouring side is not counted.
  const Face faces[4] = {
      {0.0f, -(hd + 0.2f), hw - 0.1f, 0.1f, kFaceMinusZ},
      {0.0f, hd + 0.2f, hw - 0.1f, 0.1f, kFacePlusZ},
      {hw + 0.2f, 0.0f, 0.1f, hd - 0.1f, kFacePlusX},
      {-(hw + 0.2f), 0.0f, 0.1f, hd - 0.1f, kFaceMinusX},
  };
  // One walk over the walls for the four probes: a wall out of reach of all
  // of them (they lie within 0.3 of the block) is passed over at once.
  const float x0 = b.x - hw - 0.3f, x1 = b.x + hw + 0.3f, z0 = b.z - hd - 0.3f, z1 = b.z + hd + 0.3f;
  std::uint32_t hits = 0;
  // Stops early once all four sides are blocked, because further walls could not add a bit.
  for (std::size_t i = 0; i < set.size() && hits != kFaceBits; ++i) {
    const CompactWall& w = set.at(i);
    if (push_wall_far(w, x0, z0, x1, z1)) continue;
    for (const Face& f : faces)
      if (!(hits & f.bit) && push_wall_hits(w, default_height_, b.x + f.dx, b.y, b.z + f.dz, b.flags, f.hw, f.hd,
                                            b.height, static_cast<std::uint32_t>(b.object)))
        hits |= f.bit;
  }
  box.attribute |= hits;
}

void PushBlockModule::move_walls(const PushBlock& b) {
  const float x = b.x - b.half_width, z = b.z - b.half_depth;
  // An index that is negative or past the list is ignored, so a block lacking some of its walls
  // can still be moved. The one offset serves both axes because the push area's margin is equal on
  // x and z.
  auto place = [&](std::vector<CompactWall>& list, std::int32_t i, float dx) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return;
    list[static_cast<std::size_t>(i)].x = x + dx;
    list[static_cast<std::size_t>(i)].z = z + dx;
  };
  place(block_walls_, b.box_wall, 0.0f);
  if (!b.climbable) return;
  place(block_walls_, b.top_wall, 0.0f);
  place(stair_areas_, b.bottom_area, 0.0f);
  place(stair_areas_, b.top_area, 0.0f);
  place(push_areas_, b.push_area, -4.0f);
}

void PushBlockModule::step_blocks(std::uint32_t event_flags, std::int32_t hit_wall, std::uint8_t permission) {
  state_.hit_wall = hit_wall;
  if (!(mode_ & 0x4) || (event_flags & 0x40000000u)) return;
  // Blocks are handled in list order, and each one's walls are moved before the next block is
  // probed, so later blocks see the new places of earlier ones.
  for (PushBlock& b : blocks_) {
    if ((b.state & kBlockSwitchedOff) || !(b.flags & kBlockActive)) continue;
    if (!b.walls_built) {
      if (!(b.flags & kBlockWallsExist)) build_walls(b);
      b.walls_built = 1;
    }
    // A block flagged as already having walls skips the build, so its box index may not be valid;
    // such a block is passed over.
    if (b.box_wall < 0 || static_cast<std::size_t>(b.box_wall) >= block_walls_.size()) continue;
    probe_faces(b);
    CompactWall& box = block_walls_[static_cast<std::size_t>(b.box_wall)];
    if (box.attribute & kTouched) {
      // The hit wall is an index into the combined list, where block walls follow the room's
      // walls: with 40 room walls, box wall 2 is hit wall 42.
      if (static_cast<std::int64_t>(hit_wall) == static_cast<std::int64_t>(room_walls_.size()) + b.box_wall) {
        if (b.type >= 0 && b.type <= 7) push_sound_ = kSizes[b.type].sound;
        // The block moves only in phase 5, with the 0x80 bit that start_push sets. It uses the
        // distance and heading push_step left in the shared state, so block and player cover the
        // same ground.
        if ((permission & 0x80) && state_.phase == 5) {
          const std::int32_t h = state_.heading;
          b.x -= state_.distance * angle_sin(h);
          b.z -= state_.distance * angle_cos(h);
          push_block_resolve(b, {room_walls_, block_walls_, default_height_, level_heights_.data()});
          b.cleared = 0;
          // Indexed by the heading's quarter turn, matching the subtraction above: heading 0 moves
          // toward -z, 0x4000 toward -x, 0x8000 toward +z and 0xC000 toward +x. The bits tested
          // were probed before this step's move.
          static constexpr std::uint32_t kAhead[4] = {kFaceMinusZ, kFaceMinusX, kFacePlusZ, kFacePlusX};
          if (block_walls_[static_cast<std::size_t>(b.box_wall)].attribute & kAhead[(h & 0xC000) >> 14])
            state_.phase = 6;
        } else {
          // No push is using this contact, so the mark is dropped and does not carry over into a
          // later step.
          box.attribute &= ~kTouched;
        }
      } else {
        // The block is marked but is not the wall the player is against, so a running push goes to
        // its release. With no push running this has no effect, as start_push resets the phase.
        state_.phase = 6;
        box.attribute &= ~kTouched;
      }
    }
    move_walls(b);
  }
}

// Refuses wall numbers up to 5 and a player whose 0x80 bit is already set; a refusal leaves the
// state and the words untouched. The error bits are not reset here, so they add up over several
// pushes.
bool PushBlockModule::start_push(std::int32_t wall, const NJS_VECTOR& position, std::int32_t heading,
                                 std::int32_t danger, std::int32_t weapon, std::array<std::uint32_t, 3>& words) {
  if (wall <= 5 || (words[1] & 0x80)) return false;
  state_.status = words[0];
  state_.flags = words[1];
  state_.flags2 = words[2];
  state_.flags2 |= 0x4;
  state_.wall = wall;
  state_.heading = heading;
  state_.x = position.x;
  state_.y = position.y;
  state_.z = position.z;
  state_.flags |= kFlagsPushing;
  state_.active = 1;
  state_.phase = 0;
  state_.ended = 1;
  state_.ticks = 18;
  state_.danger = std::clamp(danger, 0, 2);
  state_.weapon = weapon != 0 ? 1 : 0;
  state_.turn_factor = state_.danger > 1 ? 0.8f : 1.0f;
  words = {state_.status, state_.flags, state_.flags2};
  return true;
}

// Restarts at frame 0, running forward one frame per step. Phases that need another direction
// change frame_step afterwards.
void PushBlockModule::set_motion(std::int32_t motion) {
  state_.motion = motion;
  state_.blend_rate = kBlendRate;
  state_.blend_left = 4;
  state_.frame_step = kBlockOneFrame;
  state_.frame = 0;
}

// Called when the push motion starts and again whenever it reaches its last frame. A missing host
// function only sets an error bit and the push goes on. The sound is the one step_blocks last
// stored for a touched block.
void PushBlockModule::signal_push(bool forward) {
  if (host_.request_room_se)
    host_.request_room_se(host_.world, static_cast<std::int32_t>(push_sound_));
  else
    state_.errors |= kPushErrorSound;
  (void)forward;
  if (host_.queue_host_request)
    host_.queue_host_request(host_.world, 0, 8);
  else
    state_.errors |= kPushErrorRequest;
}

// Works on copies of the caller's words and position and writes them back at the end. The
// last-frame bit set by the clock must come back in words[0] on the next step, because phases 4
// and 5 wait for it.
bool PushBlockModule::push_step(bool forward, std::array<std::uint32_t, 3>& words, NJS_VECTOR& position,
                                std::int32_t& heading) {
  if (!state_.active) return false;
  PushState& s = state_;
  s.status = words[0];
  s.flags = words[1];
  s.flags2 = words[2];
  s.x = position.x;
  s.y = position.y;
  s.z = position.z;
  s.mode = 0;
  bool ended = false;
  // Letting go takes effect only in phase 5. Released earlier, the player still finishes the turn
  // and the lean, then lets go on the step after the push begins.
  if (!forward && (s.flags & 0x80)) {
    s.status |= kStatusEveryStep;
    if (s.phase == 5) s.phase = 6;
  } else {
    s.flags &= ~0x400u;
    s.flags2 &= ~0x4u;
    s.status |= kStatusEveryStep;
  }
  s.flags2 |= 0x4;

  switch (s.phase) {
    case 0:
      s.started |= 0x1;
      s.flags |= kFlagsPushing;
      s.status &= ~0x28C0000u;
      set_motion(pl_mtn_act_at(static_cast<std::uint32_t>(s.weapon), static_cast<std::uint32_t>(s.danger), kRowTurn));
      // Rounds the heading to the nearest quarter turn: 0x3000 gives 0x4000 and turns up (phase
      // 2), 0x5000 also gives 0x4000 but turns down (phase 1), and 0xF000 wraps to 0 and turns up.
      s.target = ((s.heading + 0x2000) & ~0x3FFF) & 0xFFFF;
      s.phase = block_s16(s.target - s.heading) < 0 ? 1 : 2;
      break;
    case 1:
    case 2:
      // Turns by about 1310 units (7.2 degrees) a step, or 0.8 of that at danger 2, until less
      // than one full step is left; phase 3 then snaps to the target. From 0x3000 to 0x4000 the
      // rest goes 4096, 2786, 1476, 166.
      if (std::abs(block_s16(s.target) - block_s16(s.heading)) >= kTurnLimit) {
        const std::int32_t t = saturate_cast<std::int32_t>(s.turn_factor * 7.2f * 182.04445f);
        s.frame_step = s.phase == 1 ? -kBlockOneFrame : kBlockOneFrame;
        s.heading = s.phase == 1 ? s.heading - t : s.heading + t;
      } else {
        s.phase = 3;
      }
      break;
    case 3:
      set_motion(kLeanMotion);
      s.heading = s.target;
      s.phase = 4;
      break;
    case 4:
      if (s.status & kStatusLastFrame) {
        set_motion(kPushMotion);
        s.phase = 5;
        signal_push(forward);
      }
      break;
    case 5: {
      s.status |= kStatusPushing;
      if (s.status & kStatusLastFrame) signal_push(forward);
      // Entry 0 of the table is never used: frame 0 reads entry 1. Past the end the player stands
      // still for the frame and an error bit is set.
      const std::int64_t i = std::int64_t{s.frame / 65536} + 1;
      if (i >= 0 && static_cast<std::size_t>(i) < push_distances_.size()) {
        s.distance = push_distances_[static_cast<std::size_t>(i)];
      } else {
        s.distance = 0;
        s.errors |= kPushErrorDistances;
      }
      s.x -= s.distance * angle_sin(s.heading);
      s.z -= s.distance * angle_cos(s.heading);
      break;
    }
    case 6: {
      s.status &= ~kStatusPushing;
      // Letting go plays the lean motion backward from its last frame at half a frame per step:
      // with 10 frames it starts at 9.0, then 8.5, 8.0 and so on down to 0. Without a frame count
      // it starts at 0 and ends on the next step.
      s.motion = kLeanMotion;
      s.blend_rate = kBlendRate;
      s.blend_left = 4;
      s.frame_step = -0x8000;
      s.mode = 8;
      const std::uint32_t n = frames_of(kLeanMotion);
      if (n == 0) s.errors |= kPushErrorMotion;
      s.frame = n > 0 ? static_cast<std::int32_t>(n - 1) * kBlockOneFrame : 0;
      s.phase = 7;
      break;
    }
    default:
      s.mode = 8;
      // The step is set to 0 so that the clock below holds frame 0; a further backward step would
      // wrap round to the end of the motion.
      if (s.frame <= 0) {
        s.ended = 1;
        s.frame_step = 0;
        s.flags &= ~kFlagsPushing;
        ended = true;
      }
      break;
  }

  // The clock.
  s.blend_this = s.blend_left;
  if (s.blend_left > 0) --s.blend_left;
  // Kept before the clock advances, so the pose shown belongs to this step while frame already
  // holds the next one.
  const std::int32_t posed = s.frame;
  const std::uint32_t n = frames_of(s.motion);
  if (n == 0) {
    s.errors |= kPushErrorMotion;
  } else {
    const std::int64_t end = std::int64_t{n} * kBlockOneFrame;
    std::int64_t f = s.frame;
    if (s.mode & 0x1) {
      f += s.direction ? -std::int64_t{s.frame_step} : s.frame_step;
      if (f < kBlockOneFrame || f >= end - kBlockOneFrame) s.direction = !s.direction;
      f = std::clamp<std::int64_t>(f, 0, end - kBlockOneFrame);
    } else {
      // Wraps in both directions, which lets the turn motion run backward in phase 1: from frame 0
      // of 20, one step back gives frame 19.
      f += s.frame_step;
      if (f < 0) f += end;
      if (f >= end) f -= end;
    }
    s.frame = static_cast<std::int32_t>(f);
    // Looks at the frame just advanced to, so the next call sees the bit: with 20 frames it is set
    // once the frame reaches 19.
    if (s.frame / 65536 >= static_cast<std::int32_t>(n) - 1)
      s.status |= kStatusLastFrame;
    else
      s.status &= ~kStatusLastFrame;
  }
  s.posed_frame = posed;
  if (ended) s.active = 0;

  words = {s.status, s.flags, s.flags2};
  position = {s.x, s.y, s.z};
  // The turn may have carried the heading below 0 or above 0xFFFF; the caller gets it wrapped to
  // 16 bits.
  heading = s.heading & 0xFFFF;
  return true;
}

// Clear wins over set when a bit is in both: attribute 0 with set 0x3 and clear 0x1 gives 0x2.
bool PushBlockModule::set_area_flags(std::size_t i, std::uint32_t set, std::uint32_t clear) {
  if (i >= stair_areas_.size()) return false;
  stair_areas_[i].attribute = (stair_areas_[i].attribute | set) & ~clear;
  return true;
}

// Keeps the order of the internal list, on which the blocks' wall indices and take_wall_flags
// depend.
std::vector<CollisionWall> PushBlockModule::block_walls() const {
  std::vector<CollisionWall> out;
  out.reserve(block_walls_.size());
  for (const CompactWall& w : block_walls_) out.push_back(w.to_wall());
  return out;
}

// The low byte of parameters is the danger and the next byte the weapon: 0x0102 means danger 2
// with weapon 1. The player's words are written back only when the push is accepted.
bool PushBlockModule::begin_push(std::uint32_t& state, const NJS_VECTOR& position, std::int32_t heading,
                                 std::int32_t parameters, const WallCheckContext& body) {
  if (!body.flg || !body.stflg || !body.flags_c) return false;
  // The request word names the block wall the player's last move pressed.
  std::array<std::uint32_t, 3> words{*body.flg, *body.stflg, *body.flags_c};
  if (!start_push(static_cast<std::int32_t>(state), position, heading, parameters & 0xFF, (parameters >> 8) & 0xFF,
                  words))
    return false;
  *body.flg = words[0];
  *body.stflg = words[1];
  *body.flags_c = words[2];
  return true;
}

// Brings contact marks set by the world back to the block walls, which start at entry first. The
// size test has two parts because the unsigned subtraction would wrap if the list were shorter
// than first.
void PushBlockModule::take_wall_flags(std::span<const CollisionWall> walls, std::size_t first) {
  if (walls.size() < first || walls.size() - first < block_walls_.size())
    throw std::runtime_error("player wall pass lost gkObj001 entries");
  for (std::size_t i = 0; i < block_walls_.size(); ++i) block_walls_[i].attribute = walls[first + i].attribute;
}

// Changes only the block's record; its walls and areas follow when step_blocks next handles the
// block.
void PushBlockModule::set_block_position(std::size_t i, const NJS_VECTOR& position) {
  if (i >= blocks_.size()) return;
  blocks_[i].x = position.x;
  blocks_[i].y = position.y;
  blocks_[i].z = position.z;
}

NJS_VECTOR PushBlockModule::block_position(std::size_t i) const {
  if (i >= blocks_.size()) return {};
  return {blocks_[i].x, blocks_[i].y, blocks_[i].z};
}

// The length of this list is also the offset at which step_blocks expects the block walls in the
// combined list, so it must match the list the hit wall refers to.
void PushBlockModule::set_room_walls(std::span<const CollisionWall> walls) {
  room_walls_.resize(walls.size());
  for (std::size_t i = 0; i < walls.size(); ++i) room_walls_[i] = CompactWall::from_wall(walls[i]);
}

// The third word comes from flg2, not from the body. The turned heading is not written to the body
// either; it is read through push_heading.
void PushBlockModule::step(std::uint8_t input, const WallCheckContext& body, std::uint32_t& flg2,
                           NJS_VECTOR& position, std::uint64_t& motion, std::int64_t& clock) {
  if (!body.flg || !body.stflg) return;
  std::array<std::uint32_t, 3> words{*body.flg, *body.stflg, flg2};
  std::int32_t heading = body.heading;
  if (!push_step(input != 0, words, position, heading)) return;
  *body.flg = words[0];
  *body.stflg = words[1];
  flg2 = words[2];
  // Without an asset, or when the asset lacks the motion, the caller's motion and clock stay as
  // they were although the push itself has advanced.
  if (asset_ && asset_->has_motion(static_cast<std::uint64_t>(state_.motion))) {
    motion = static_cast<std::uint64_t>(state_.motion);
    clock = state_.posed_frame;
  }
}

}  // namespace orvek
