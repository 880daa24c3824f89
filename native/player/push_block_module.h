#pragma once
// The push-block module of a room: one record per block, the walls each
// block puts into the room, the climb areas on and around climbable blocks,
// and the player's push with its motion sequence (turn to the block face,
// lean in, push, let go). The world creates it when its room has blocks and
// reaches it through PlayerPush.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "player/player_push.h"
#include "player/push_block.h"
#include "world/collision_wall.h"

namespace orvek {

// The player's push state.
struct PushState {
  std::int32_t active = 0;
  std::int32_t phase = 0;          // 0..7
  std::int32_t wall = 0;           // the block wall pushed, in the world's combined wall list
  std::int32_t hit_wall = 0;       // the player's hit-wall index, stored every block step
  std::int32_t heading = 0;        // 16-bit angle in the low half
  std::int32_t target = 0;         // a multiple of 0x4000
  std::int32_t motion = 0;
  std::int32_t posed_frame = 0;    // 16.16, the frame posed this step
  std::int32_t frame = 0;          // 16.16
  std::int32_t direction = 0;      // ping-pong direction
  std::int32_t frame_step = 0;     // 16.16
  std::uint32_t mode = 0;          // motion mode
  std::int32_t blend_rate = 0;     // 0xA666
  std::int32_t blend_left = 0;
  std::int32_t blend_this = 0;     // blend steps of this step
  std::int32_t ended = 0, ticks = 0;  // 1 and 18 when a push starts; ended 1 when it ends
  std::int32_t danger = 0;         // 0..2
  std::int32_t weapon = 0;         // 0 or 1
  std::uint32_t status = 0;        // 0x200000 every step, 0x400000 last frame, 0x10000000 pushing
  std::uint32_t flags = 0;         // 0x80 and 0x10000 while a push runs; 0x400 cleared with forward held
  std::uint32_t flags2 = 0;        // 0x4 set by every step
  std::uint32_t started = 0;       // 0x1 once a push started
  std::uint32_t errors = 0;        // kPushError* bits
  float x = 0, y = 0, z = 0;
  float distance = 0;              // push distance of this frame
  float turn_factor = 1.0f;
};

inline constexpr std::uint32_t kPushErrorMotion = 0x2;     // the motion or its frame count is missing
inline constexpr std::uint32_t kPushErrorDistances = 0x4;  // the distance table is too short
inline constexpr std::uint32_t kPushErrorSound = 0x8;      // no push-sound function
inline constexpr std::uint32_t kPushErrorRequest = 0x10;   // no host-request function

// One block as the world hands it over: its object number, the object's
// flag word, block type, push-area kind, floor level and position.
struct PushBlockItem {
  std::uint32_t object = 0;
  std::uint32_t flags = 0;
  std::int32_t type = 0, kind = 0, level = 0;
  float x = 0, y = 0, z = 0;
};

class PushBlockModule : public PlayerPush {
 public:
  // Builds the module; throws the standard out-of-range error when the asset
  // has no translation curve 9 (the push distances).
  PushBlockModule(float default_height, std::span<const float, 32> level_heights, std::span<const PushBlockItem> items,
                  const PlayerAsset* asset, const PushBlockHost& host);

  // ---- The module's own operations ----
  void set_push_mode(std::uint32_t mode) { mode_ = mode; }
  // One step of every block: walls built on first use, the four faces
  // probed, a touched block moved by the running push, walls and areas
  // moved along. Nothing unless the mode has 0x4 and the event flag word
  // lacks 0x40000000.
  void step_blocks(std::uint32_t event_flags, std::int32_t hit_wall, std::uint8_t permission);
  // Starts a push against block wall `wall`; false when refused. The three
  // words are the player's status word and two flag words, in and out.
  bool start_push(std::int32_t wall, const NJS_VECTOR& position, std::int32_t heading, std::int32_t danger,
                  std::int32_t weapon, std::array<std::uint32_t, 3>& words);
  // One push step: false when no push runs. Words, position and heading in
  // and out.
  bool push_step(bool forward, std::array<std::uint32_t, 3>& words, NJS_VECTOR& position, std::int32_t& heading);
  // Replaces the motion frame counts (by motion number, 0 when missing) and
  // the per-frame push distances the push reads from the player asset.
  void set_push_motions(std::vector<std::uint32_t> frames, std::vector<float> distances) {
    motion_frames_ = std::move(frames);
    push_distances_ = std::move(distances);
  }
  // Climb area i's attribute = (attribute | set) & ~clear; false outside the list.
  bool set_area_flags(std::size_t i, std::uint32_t set, std::uint32_t clear);

  const PushState& push_state() const { return state_; }
  PushState& push_state() { return state_; }
  const std::vector<PushBlock>& blocks() const { return blocks_; }
  const std::vector<CompactWall>& compact_block_walls() const { return block_walls_; }
  const std::vector<CompactWall>& room_walls() const { return room_walls_; }
  std::uint32_t push_sound() const { return push_sound_; }

  // ---- What the world reads and calls ----
  std::vector<CollisionWall> block_walls() const override;
  std::vector<CompactWall> push_areas() const override { return push_areas_; }
  std::vector<CompactWall> stair_areas() const override { return stair_areas_; }
  bool player_push_set_area_flags(std::uint64_t index, std::uint32_t set, std::uint32_t clear) override {
    return set_area_flags(index, set, clear);
  }
  bool begin_push(std::uint32_t& state, const NJS_VECTOR& position, std::int32_t heading, std::int32_t parameters,
                  const WallCheckContext& body) override;
  void take_wall_flags(std::span<const CollisionWall> walls, std::size_t first) override;
  std::size_t block_count() const override { return blocks_.size(); }
  std::uint32_t block_object(std::size_t i) const override {
    return i < blocks_.size() ? static_cast<std::uint32_t>(blocks_[i].object) : 0;
  }
  void set_block_position(std::size_t i, const NJS_VECTOR& position) override;
  void set_room_walls(std::span<const CollisionWall> walls) override;
  void update_blocks(std::uint32_t cb_flg, std::int32_t hit_wall, std::uint32_t stflg) override {
    step_blocks(cb_flg, hit_wall, static_cast<std::uint8_t>(stflg & 0xFF));
  }
  NJS_VECTOR block_position(std::size_t i) const override;
  void set_mode(std::uint32_t mode) override { set_push_mode(mode); }
  bool has_push_work() const override { return state_.active != 0; }
  PushSummary summary() const override {
    return {state_.active, state_.phase, state_.hit_wall, state_.wall, state_.errors};
  }
  void step(std::uint8_t input, const WallCheckContext& body, std::uint32_t& flg2, NJS_VECTOR& position,
            std::uint64_t& motion, std::int64_t& clock) override;
  std::array<std::int32_t, 4> motion_words() const override {
    return {state_.posed_frame, static_cast<std::int32_t>(state_.mode), state_.blend_this, state_.blend_rate};
  }
  std::optional<std::int32_t> push_heading() const override { return state_.heading & 0xFFFF; }
  const PlayerAsset* player_asset() const override { return asset_; }
  std::uint64_t push_motion() const override { return static_cast<std::uint64_t>(state_.motion); }
  std::int64_t push_frame() const override { return state_.posed_frame; }

 private:
  void build_walls(PushBlock& b);
  void probe_faces(PushBlock& b);
  void move_walls(const PushBlock& b);
  float level_height(std::int64_t level) const;
  std::uint32_t frames_of(std::int32_t motion) const;
  void signal_push(bool forward);
  void set_motion(std::int32_t motion);

  PushBlockHost host_;
  const PlayerAsset* asset_ = nullptr;
  float default_height_ = 0;
  std::array<float, 32> level_heights_{};
  std::uint32_t mode_ = 5;
  std::vector<PushBlock> blocks_;
  std::vector<CompactWall> room_walls_, block_walls_, stair_areas_, push_areas_;
  std::vector<std::uint32_t> motion_frames_;
  std::vector<float> push_distances_;
  std::uint32_t push_sound_ = 0;
  bool forward_ = false;
  PushState state_;
};

}  // namespace orvek
