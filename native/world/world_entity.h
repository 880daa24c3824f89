#pragma once
// The world entity: everything in a room with a place, a pose or a
// visibility of its own (the player, characters and enemies, room objects,
// room items and effect works) is one WorldEntity in the World's entity map,
// keyed by (kind, index). The record is plain values and owning members:
// copying copies every member (shared pointers share), moving moves the
// containers and copies the plain fields.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "assets/facial_keys.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/vector.h"
#include "enemies/enemy_work.h"
#include "world/entity_model_tables.h"

namespace orvek {

struct PlayerAsset;
struct WorldEntity;

// Entity kinds.
inline constexpr std::uint32_t kEntityPlayer = 0;
inline constexpr std::uint32_t kEntityCharacter = 1;  // non-player character or enemy
inline constexpr std::uint32_t kEntityObject = 2;
inline constexpr std::uint32_t kEntityItem = 3;
inline constexpr std::uint32_t kEntityEffect = 4;     // effect work, index = effect slot

// Every kind accepts the indices 0 to kMaxEntityIndex.
inline constexpr std::uint32_t kMaxEntityKind = 4;
inline constexpr std::uint32_t kMaxEntityIndex = 4096;

struct EntityKey {
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
  friend auto operator<=>(const EntityKey&, const EntityKey&) = default;
};

// What the world and an enemy's work agreed on at their last sync: the
// entity's enemy fields as they were then (position, draw_yaw as the facing,
// angle as the rotation, floor_level, the motion, motion_source, clock and
// rate, hp, and the three mirror bytes).
struct EnemySyncedState {
  NJS_VECTOR position{};
  std::int32_t facing = 0;
  std::int32_t rotation[3] = {};
  std::int32_t floor = 0;
  std::int32_t motion = 0;
  std::uint8_t motion_source = 0;
  std::int64_t motion_clock = 0;
  std::int64_t motion_rate = 0;
  std::int32_t hp = 0;
  std::uint8_t hidden = 0;
  std::uint8_t inactive = 0;
  std::uint8_t work_halt = 0;
};

// The words of a room object that carried-over code reads and writes in the
// console object forms beyond those the entity keeps anyway (word 0 is
// object_flags, the position is position), and its link to a work.
struct RoomObjectWords {
  std::uint32_t word1 = 0;
  std::uint16_t word_at_8 = 0;        // read only for carried-over code
  std::uint8_t byte_10 = 0, byte_11 = 0;
  std::uint32_t word3 = 0, word7 = 0, word8 = 0, word9 = 0;
  std::uint8_t linked = 0;            // the object hangs from a work
  std::uint8_t link_present = 0;      // link_host names that work's entity
  std::int32_t link_host = 0;
  std::uint32_t link_words[2] = {};
  float link_values[2] = {};
};

// Words of a carried-over work that the work's fixed byte layout gives no
// place: the event commands keep them beside the work, in its entity.
struct EnemyWorkWords {
  std::int32_t frm_sub = 0;     // sub-frame word of the motion
  float mtn_aux = 0;            // motion blend value
  std::uint32_t stflg2 = 0;     // second status word; 0x200 hides the body
  std::int16_t exp_kind = 0;    // 1: exp1 is a second work driven beside this one
};

// The fields, in record order. WorldEntity adds the copy and move rules.
// A model control value set before the entity's model was realised: the
// node the control names (the control number itself while no model can say)
// and the value it takes once the model is there.
struct PendingModelControl {
  std::uint32_t node = 0;
  std::int32_t value = 0;
  bool set = false;
};

// A model's node state as an entity keeps it aside: its node list,
// evaluation flags, node words and node matrices, whether the matrices are
// computed, and one word of its owner's.
struct ModelNodeState {
  std::vector<ModelPose> node_poses;
  std::vector<std::uint32_t> node_flags;
  std::vector<std::uint32_t> node_words;
  std::vector<BoneMatrix> node_matrices;
  std::uint8_t matrices_valid = 0;
  std::uint32_t word = 0;
};

// The node lists of one model part: the entity's own or a part state it
// keeps; all null for no part.
struct PartNodes {
  std::vector<ModelPose>* node_poses = nullptr;
  std::vector<std::uint32_t>* node_flags = nullptr;
  std::vector<std::uint32_t>* node_words = nullptr;
  std::vector<BoneMatrix>* node_matrices = nullptr;
  explicit operator bool() const { return node_poses != nullptr; }
};

struct WorldEntityFields {
  // Face and lip sync.
  std::vector<FacialKey> face_keys;   // empty: the face asset's own keys
  std::int32_t face_frame = 0;
  std::uint32_t face_flags = 0;       // 1 playing, 2 loop, 4 lip stream active, 0x10 hold
  FacialKey face_pose{};
  std::uint8_t face_pose_valid = 0;
  std::vector<std::uint8_t> lip_stream;
  std::vector<std::uint8_t> lip_work;
  std::vector<std::uint8_t> lip_stream2;  // the second stream an event starts, and its parameter
  std::int32_t lip_stream2_param = 0;
  std::int32_t blood_word = 0;        // the blood kind an event last laid a pool for
  std::int32_t lip_row = 0, lip_pos = 0, lip_elapsed = 0, lip_duration = 0, lip_shape = 0, lip_next_shape = 0;
  std::uint8_t lip_started = 0;
  std::uint8_t event_pose = 0;        // the motion is driven by an event pose
  std::uint8_t event_pose_hold = 0;

  // Placement and the room record's words.
  NJS_VECTOR position{};
  std::int32_t draw_yaw = 0;
  std::int32_t yaw_aux[2] = {};
  std::int32_t angle[3] = {};         // x, y, z in angle units
  std::int32_t identity = 0;          // model or character number; effect works: the effect id
  std::int32_t variant = 0;           // NPC status, object routine, effect type
  std::int32_t idle_timer = 0;
  std::uint32_t object_flags = 0;     // bit 0 active, 0x100000 moving wall requested
  std::int32_t variant_high = 0;      // variant >> 8
  std::int32_t floor_level = 0;
  std::uint8_t parameter_bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  std::int32_t spare_a = 0;
  NJS_VECTOR wall_origin{};           // objects: position at load, origin of the moving wall
  std::uint32_t wall_assigned = 0;
  std::int32_t wall_index = -1;
  std::uint32_t model_matrix_valid = 0;
  float model_matrix[16] = {};        // node 0 of the last frame
  std::uint8_t routine_work[80] = {};  // work words of the room-object routines
  RoomObjectWords object_words;       // room objects: the console object words
  std::int32_t hp = 0;

  // Visibility and motion.
  std::uint8_t idle_timer_on = 0;
  std::uint8_t shown = 1;
  std::uint8_t hidden = 0;
  std::uint8_t inactive = 0;          // hidden for every kind
  std::uint8_t motion_frozen = 0;
  std::uint8_t event_motion = 0;
  std::uint8_t motion_on = 0;
  std::uint8_t motion_source = 1;     // 1 room motion list, 0 the enemy motion library
  std::int32_t motion = 0;
  std::int64_t motion_clock = 0;      // 16.16 frames
  std::int64_t motion_rate = 0x10000;  // 16.16 frames per tick

  // Attachment to a parent entity.
  std::uint8_t linked = 0;
  std::uint8_t link_flag = 0;         // unlinked and detached: gives no link target
  std::int32_t parent_kind = 0, parent_index = 0;
  std::int32_t parent_node = 0;
  NJS_VECTOR parent_offset{};         // position relative to the parent node while linked

  std::map<std::uint32_t, bool> hidden_nodes;  // by control number
  ModelNodeOverrides node_overrides;
  std::shared_ptr<void> work;         // native work block (identity-4 characters: the en01 block)
  std::int32_t state_word = 0;
  std::int32_t state_target = 0;      // room objects: the state value the object moves to
  std::uint8_t look_active = 0;
  std::int32_t look_angle[2] = {};
  std::int32_t turn_angle_y = 0;
  std::uint8_t state_bytes[2] = {};
  std::optional<std::int64_t> frozen_clock;
  std::int32_t event_motion_mode = 0;  // 4 holds the motion clock
  std::uint8_t interpolate_override = 0, motion_latched = 0, latched_source = 1, latched_on = 0;
  std::int32_t latched_motion = 0;
  std::int64_t latched_clock = 0;
  std::int32_t aspd = 0;              // spin speed or light number, by object routine
  std::int32_t draw_words[4] = {};
  std::uint8_t glint = 0;             // an item is lit by its blink
  std::uint32_t blink_state = 0;      // an item's blink: 1 waiting, 2 lit, 0 and 3 start the wait
  std::uint32_t blink_count = 0;
  std::int32_t blink_limit = 0;
  std::uint32_t blink_angle = 0;      // 65536 units per turn
  std::int32_t draw_class = 0;
  std::int32_t draw_order = 0;
  std::int32_t room_byte = 0;

  // Alpha fade of a range of model objects.
  std::uint8_t fade_active = 0;
  std::int32_t fade_first = 0, fade_count = 0;
  float fade_target = 0, fade_frames = 0;
  std::map<std::uint32_t, std::uint8_t> fade_alpha;

  std::shared_ptr<void> shared_aux;
  std::uint8_t part_lock = 0;
  float alt_weight = 0;               // morph weight towards alt_part while part_lock is set
  std::int32_t model_part = 0, alt_part = 0;
  std::vector<std::uint8_t> aux_vector;

  // The carried-over enemy work of a kind-1 entity.
  ORVEK_ENEMY_WORK enemy_work{};
  std::uint8_t has_enemy_work = 0;
  std::uint8_t native_enemy = 0;
  EnemyWorkWords work_words;
  std::uint8_t motion_missing = 0;    // a world-played character lacks its current motion
  // The vertex morph event scripts set: on, its level (0 to 1000) and the
  // two shapes it blends.
  std::uint8_t morph_on = 0;
  float morph_level = 0;
  std::int32_t morph_a = 0, morph_b = 0;

  // Model controls: one word per control of the realised model (the value
  // scripts read and step, such as a node's turn), empty until the model is
  // realised, and the values set before that, by control.
  std::vector<std::int32_t> model_controls;
  std::uint8_t model_controls_realized = 0;
  std::map<std::uint32_t, PendingModelControl> pending_controls;

  // Model and pose.
  const PlayerAsset* model = nullptr;
  std::vector<ModelPose> node_poses;
  std::vector<std::uint32_t> node_flags;
  std::vector<std::uint8_t> node_vector;
  std::vector<BoneMatrix> node_matrices;
  std::uint8_t model_ready = 0;
  std::uint8_t part_override_on = 0;
  std::int32_t part_override = 0;
  std::map<std::uint32_t, std::optional<DecodedMotion>> motion_cache;
  std::uint8_t no_model = 0;          // no model was found in the room
  std::int32_t model_source_type = -1;  // which model set enemy code took the model from; -1 none
  std::uint8_t model_reload = 0;      // enemy code asked for its model to be loaded again
  ORVEK_ENEMY_WORK* owner_work = nullptr;  // a child work's owner, not owned
  std::int32_t owner_value = 0;       // the word the owner handed its child
  WorldEntity* model_owner = nullptr; // whose model and pose this one shows; null: itself
  std::int32_t node_base = 0;         // first node of this entity in its model owner's nodes
  std::int32_t library_identity = -1;  // enemy motion library; negative: identity
  std::uint8_t library_flag = 0;
  std::uint64_t tail_word_a = 0;      // tail_words; an en01 character: its block's second motion counter
  std::int32_t tail_word_b = 0;
  std::vector<std::uint8_t> model_bytes_copy;  // own copy of model 0's bytes once they are edited
  std::map<std::uint32_t, std::vector<std::uint8_t>> model_number_bytes;  // own copies of the other models
  std::map<std::uint32_t, std::uint32_t> tail_map;
  std::uint8_t tint_on = 0;
  std::uint32_t tint = 0;             // 0xAARRGGBB on the actor's triangles
  std::uint8_t tail_block[80] = {};

  // The bridge's view of an enemy (native/bridge).
  std::uint8_t enemy_driven = 0;      // a dispatch routine exists for the work's id
  std::uint8_t motion_busy = 0;       // mirror of the work's flg 0x2
  std::uint8_t enemy_set = 0;         // mirror of the work's flg 0x1: the enemy is set in the room
  std::uint8_t work_halt = 0;         // mirror of the work's flg 0x8000
  std::uint8_t flg_40000_mirror = 0;  // mirror of the work's flg 0x40000, set by event scripts
  std::uint8_t flg_20_mirror = 0;     // mirror of the work's flg 0x20, set by event scripts
  // The row a work switches through itself (its slot override_slot is
  // `model`); the enemy services show `model` while one is set, the effect
  // lights take this row as the carrier's model.
  const PlayerAsset* override_asset = nullptr;
  const PlayerAsset* model_part_source = nullptr;  // the model a child's part was taken from
  std::vector<std::uint32_t> node_words;           // per node; mask 4 set on masked face nodes
  EnemySyncedState enemy_synced;      // the entity's enemy fields as last synced with its work

  // Model parts and their node tables, and the texture index base of the
  // entity's model.
  EntityModelSet model_set;
  EntityNodeTables node_tables;
  std::int32_t texture_base = 0;

  // Which model of a row enemy code shows (native/bridge): the slot of
  // override_asset's row, the node state of every slot left and not yet
  // re-entered, and the evaluation flags of slots n > 0 left (at n).
  std::uint32_t override_slot = 0;
  std::map<std::uint32_t, ModelNodeState> slot_cache;
  std::vector<std::vector<std::uint32_t>> saved_slot_eval_flags;
  // Enemy model parts (native/bridge): the node state of parts other than
  // the shown one, the evaluation flags of part p > 0 at p - 1, and the two
  // parts a family works on.
  std::map<std::uint32_t, ModelNodeState> part_states;
  std::vector<std::vector<std::uint32_t>> part_eval_flags;
  std::uint32_t current_part = 0, second_part = 0;

  // The frame position the last enemy motion step started from, and whether
  // one ran.
  std::int32_t motion_frame_mirror = 0;
  std::uint8_t motion_frame_mirror_on = 0;
};

struct WorldEntity : WorldEntityFields {
  WorldEntity() = default;
  WorldEntity(const WorldEntity&) = default;
  WorldEntity(WorldEntity&&) noexcept = default;
  WorldEntity& operator=(const WorldEntity&) = default;
  // Moving an entity onto itself keeps it whole.
  WorldEntity& operator=(WorldEntity&& other) noexcept {
    if (this != &other) WorldEntityFields::operator=(std::move(other));
    return *this;
  }
  ~WorldEntity() = default;

  // Freezes the motion values this tick's drawing uses: the motion, its
  // source and on flag, and the current clock (the frozen clock of an event
  // motion or native enemy when there is one, else the running clock).
  // Returns the latched clock. (motion_clocks.cpp)
  std::int64_t latch_motion();

  // Model parts: part 0 is the shown row's model (the part source, else the
  // override asset, else the model), part p > 0 its variant p, counted from
  // model_part when the entity is bound to a part source. (entity_parts.cpp)
  // The model of part p, or null.
  const PlayerAsset* part_model(std::int64_t part) const;
  // The part number of a model, or -1.
  std::int64_t part_index(const PlayerAsset* model) const;
  // The node lists of part p: the entity's own for the shown slot
  // (override_slot), else the part's kept state, made from the part's model
  // on first use; empty without a model.
  PartNodes part_state(std::int64_t part);
};

}  // namespace orvek
