#pragma once
// The push-block module of a room: the blocks the player can push, their
// walls and the push motion. The World owns one when its room has blocks.
//
// This base is the empty module (no blocks, no push); PushBlockModule is the
// module itself, and tests give the functions below a fake.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "assets/pose.h"
#include "world/collision_wall.h"
#include "world/wall_check_context.h"

namespace orvek {

class World;
struct PlayerAsset;

// One push block as the World hands it over: the room object it is, the
// object's flag word and three parameter words, and its position.
struct PushBlockEntry {
  std::uint32_t object = 0;
  std::uint32_t flags = 0;
  std::uint32_t parameters[3] = {};
  float x = 0, y = 0, z = 0;
};

// What a push-block module is built from.
// What the push-block module may ask of the world: a room sound (program n of
// bank 2 on room channel 6) and a host request, both through the world
// pointer, and the player's character word.
struct PushBlockHost {
  World* world = nullptr;
  void (*request_room_se)(World* world, std::int32_t number) = nullptr;
  void (*queue_host_request)(World* world, std::int32_t kind, std::int32_t value) = nullptr;
  std::uint32_t character_word = 0;
  std::uint32_t reserved = 0;
};

struct PushBlockSetup {
  float default_height = 0;
  std::array<float, 32> floor_heights{};
  std::vector<PushBlockEntry> blocks;
  const PlayerAsset* asset = nullptr;
  World* world = nullptr;  // whose callbacks and counters the module uses
  PushBlockHost host;
};

// The module's flag word: the push motion drives the player's pose.
inline constexpr std::uint32_t kPushPoseFlag = 0x08;

// The push as the state dump shows it: whether one runs, its phase, the
// player's hit wall, the block wall pushed and the missing-service bits.
struct PushSummary {
  std::int32_t active = 0;
  std::int32_t phase = 0;
  std::int32_t contact = 0;
  std::int32_t wall = 0;
  std::uint32_t unsupported = 0;
};

class PlayerPush {
 public:
  virtual ~PlayerPush() = default;

  virtual PushSummary summary() const { return {}; }

  // The blocks' own walls, two per block, in block order.
  virtual std::vector<CollisionWall> block_walls() const { return {}; }
  // The push areas, one per block, four units larger than the block.
  virtual std::vector<CompactWall> push_areas() const { return {}; }
  // The stair areas, two per block.
  virtual std::vector<CompactWall> stair_areas() const { return {}; }
  // Sets the `set` bits and then clears the `clear` bits of stair area
  // `index`'s attribute; false when there is no such area.
  virtual bool player_push_set_area_flags(std::uint64_t /*index*/, std::uint32_t /*set*/, std::uint32_t /*clear*/) {
    return false;
  }

  // Starts a push when the player walks into a block wall: the request word
  // (the index of the block wall pressed, in the combined wall list), the
  // player's position and heading, the push parameters and the player's
  // body. True when a push starts.
  virtual bool begin_push(std::uint32_t& /*state*/, const NJS_VECTOR& /*position*/, std::int32_t /*heading*/,
                          std::int32_t /*parameters*/, const WallCheckContext& /*body*/) {
    return false;
  }
  // Copies the attribute words of the block walls back from a player move's
  // wall list, whose block walls start at `first`.
  virtual void take_wall_flags(std::span<const CollisionWall> /*walls*/, std::size_t /*first*/) {}

  // The block list and the world's hand-over of the block positions and
  // room walls, before every refresh of the collision walls.
  virtual std::size_t block_count() const { return 0; }
  // The room object (kind 2) that block i is.
  virtual std::uint32_t block_object(std::size_t /*i*/) const { return 0; }
  virtual void set_block_position(std::size_t /*i*/, const NJS_VECTOR& /*position*/) {}
  virtual void set_room_walls(std::span<const CollisionWall> /*walls*/) {}
  // One tick of the blocks with the event system's cb_flg word, the
  // player's hit-wall index and the player's stflg word (its low byte allows
  // the push).
  virtual void update_blocks(std::uint32_t /*cb_flg*/, std::int32_t /*hit_wall*/, std::uint32_t /*stflg*/) {}
  // Where block i stands after the tick.
  virtual NJS_VECTOR block_position(std::size_t /*i*/) const { return {}; }
  // The world's sp_flags word.
  virtual void set_mode(std::uint32_t /*mode*/) {}

  // Whether a push runs, and the player's part in it: one step of the push
  // work with the pad input, the player's motion cells, its second flag
  // word, its position record, motion number and clock (moving the
  // position), and the four words of the motion the push asks for.
  virtual bool has_push_work() const { return false; }
  virtual void step(std::uint8_t /*input*/, const WallCheckContext& /*body*/, std::uint32_t& /*flg2*/,
                    NJS_VECTOR& /*position*/, std::uint64_t& /*motion*/, std::int64_t& /*clock*/) {}
  virtual std::array<std::int32_t, 4> motion_words() const { return {}; }
  // The player's heading the last push step left, when the module turns the
  // player.
  virtual std::optional<std::int32_t> push_heading() const { return std::nullopt; }

  // The player asset the push motion belongs to, or null.
  virtual const PlayerAsset* player_asset() const { return nullptr; }
  virtual std::uint64_t push_motion() const { return 0; }
  // The push motion's clock, 16.16 frames.
  virtual std::int64_t push_frame() const { return 0; }
  virtual std::uint32_t flag_word() const { return 0; }

  // The push pose as overrides of every node (position and angles both
  // used): the push motion sampled at the push frame, always interpolated.
  // Empty unless the flag word has kPushPoseFlag and the asset has the push
  // motion.
  ModelNodeOverrides pose_overrides() const;
};

using PushBlockFactory = std::function<std::unique_ptr<PlayerPush>(const PushBlockSetup&)>;

// Builds the push-block module of a room: none for a room without blocks.
// A module that cannot be built (a player asset without the push distances)
// is reported to the World, which then has no push blocks.
std::unique_ptr<PlayerPush> make_player_push(const PushBlockSetup& setup);

}  // namespace orvek
