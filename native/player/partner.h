#pragma once
// The partner (Player 2): its progress record, which outlives rooms and is
// shared by the host, the world's partner actor, snapshots and netplay; its
// per-tick input; and the loading of its body.
//
// The live partner inside a room is the PartnerActor of partner_actor.h.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "assets/pose.h"
#include "assets/scene.h"
#include "menus/item_operations.h"
#include "menus/item_work.h"

namespace orvek {

struct RoomIdentity;

// The partner's life states.
inline constexpr std::int32_t kPartnerNormal = 0;
inline constexpr std::int32_t kPartnerCollapsing = 1;  // npc only
inline constexpr std::int32_t kPartnerDowned = 2;      // npc only
inline constexpr std::int32_t kPartnerDying = 3;       // local only
inline constexpr std::int32_t kPartnerDead = 4;        // local only

// How a room was entered, as the follow decision sees it.
inline constexpr std::uint32_t kEntryPlain = 0;     // start or plain load
inline constexpr std::uint32_t kEntryDoor = 1;      // through a door
inline constexpr std::uint32_t kEntryTeleport = 2;  // teleport, event room change, model change, mode switch

// The idle motion every partner body must have.
inline constexpr std::uint32_t kPartnerIdleMotion = 42;

// The motion words of a stored motion, in this order.
struct PartnerMotionState {
  std::int32_t frm_no = 0;
  std::int32_t hokan_rate = 0;
  std::int32_t hokan_count = 0;
  std::int32_t mtn_rev = 0;
  std::int32_t mtn_atr = 0;
};

struct Player2Progress {
  // A new partner of `character` (0..3): a new game's bag emptied of every
  // item, then one knife (item 8) equipped; full HP; idle in no room.
  explicit Player2Progress(std::int32_t character);

  ItemWork bag;                          // bag and status, banked by the character
  std::int32_t life = kPartnerNormal;
  std::uint32_t room[3] = {};            // stage, room, variant of the partner's room
  std::int32_t incapacity_end_frame = 0; // last frame of the collapse or dying motion
  std::uint32_t motion = kPartnerIdleMotion;  // stored while the partner is away
  std::uint8_t present = 0;              // the partner has a room
  std::string current_room_name;         // the room the player was last placed in
  std::string previous_room_name;        // the room before it
  std::string travel = "initial";        // how the partner came along last
  std::int32_t teleports = 0;
  std::int32_t floor = 0;                // floor level of the stored position
  std::int32_t frame = 0;                // 16.16 clock of the stored motion
  PartnerMotionState motion_state;
  SceneSpawn position{};                 // where the partner stands, heading in the low 16 bits of word
  std::vector<ModelPose> pose;           // per-node pose of the partner model
  std::int32_t attacks = 0, hits = 0;    // of the partner's combat controller
  std::int32_t grabs = 0;
  std::string decision = "idle";         // last action text

  // 0 in the player's room (or without a room), 1 one room behind (the
  // previous room), 2 farther.
  std::int32_t room_relation() const;

  // The follow decision of a room entry: whether the partner comes along
  // (placed at `position`), stays behind, or is teleported; updates travel,
  // the room names, the room and the teleport count, and returns where the
  // partner stands afterwards.
  SceneSpawn enter_room(std::int32_t mode, const RoomIdentity& room, const SceneSpawn& position,
                        std::uint32_t entry_kind);
};

// The partner's input of one tick, from the second pad or the partner AI:
// 16 bytes.
struct PartnerInput {
  std::int32_t move = 0;  // > 0 forward, < 0 backward
  std::int32_t turn = 0;  // < 0 toward increasing angle, > 0 toward decreasing angle
  std::uint8_t run = 0;
  std::uint8_t aim = 0;
  std::uint8_t fire = 0;
  std::uint8_t action = 0;  // the combat action byte
  std::int32_t aim_axis = 0;  // -1 aims down, 0 level
};
static_assert(sizeof(PartnerInput) == 16);

// The partner's body of model 10..14: players/NNNN.bin of the mods
// directory when that is a regular file (at most 8 MiB), else player archive
// entry `model` of the data tree (the disc's archive with allow_disc). Throws
// "Player 2 model without idle motion" for a body without motion 42, the
// loaders' errors, and a file-system error of the mods file's status.
std::shared_ptr<PlayerAsset> load_player2_asset(const std::filesystem::path& data_root,
                                                const std::filesystem::path& mods_root, std::int32_t model,
                                                bool allow_disc = false);

// Whether a progress record taken from outside (a snapshot, the netplay
// peer) can be handed to a world with this body, mode and model: throws a
// runtime error "invalid Player 2 progress: " and the field otherwise. Every
// field that indexes a bank, a table or a pose is checked.
void validate_player2_progress(const Player2Progress& progress, const PlayerAsset& asset, std::int32_t mode,
                               std::int32_t model);

// A 64-bit sum kept within the 32-bit range, for the partner's counters and
// hit points, which records from outside may start anywhere.
constexpr std::int32_t clamp_to_i32(std::int64_t value) noexcept {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : std::int32_t(value);
}

// The largest text a progress record may hold in one of its strings.
inline constexpr std::size_t kMaxPartnerText = 64;

// What using an item of the partner's bag did: ItemUse's result, and
// whether the item was used at all.
struct PartnerItemUse {
  UseResult result;
  bool used = false;
};

}  // namespace orvek
