#pragma once
// The World: the live state of the one room the game is in. What the room
// file provides (walls, floors, cameras, lights, actors, effects, motions,
// face keys), the entities that exist in it, the enemy and effect tables the
// carried-over routines work on, the camera, fog and drawing state of the
// current frame, and the values and bindings that connect it to the host, the
// event interpreter and the carried-over code.
//
// One large class of plain members and owning containers, in a fixed order.
// Pointers into a World are handed out (entities, effect slots, decoded
// clips), so a World is neither copied nor moved. The passes that read and
// write the members live in the files named after them.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/console_rand.h"
#include "assets/facial_keys.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/posed_scene.h"
#include "assets/scene.h"
#include "assets/scene_camera.h"
#include "assets/scene_texture.h"
#include "bridge/beam_collision.h"
#include "bridge/deferred_enemy_request.h"
#include "bridge/enemy_services.h"
#include "bridge/world_binding_release.h"
#include "bridge/report_sink.h"
#include "bridge/world_host_hooks.h"
#include "bridge/zonzon_services.h"
#include "effects/effect_particles.h"
#include "effects/effect_request.h"
#include "enemies/enemy_state.h"
#include "enemies/enemy_table.h"
#include "events/door_request.h"
#include "events/swinging_objects.h"
#include "player/gk_set_motion.h"
#include "player/head_look.h"
#include "player/partner_actor.h"
#include "player/player_push.h"
#include "render/model_map.h"
#include "world/camera_records.h"
#include "world/collision_wall.h"
#include "world/default_camera.h"
#include "world/effect_slot.h"
#include "world/effect_start_counts.h"
#include "world/enemy_motion_library.h"
#include "world/event_camera.h"
#include "world/event_camera_playback.h"
#include "world/event_task_world.h"
#include "world/eye_camera.h"
#include "world/fog_table.h"
#include "world/follower_transitions.h"
#include "world/frame_snapshot.h"
#include "world/model_collision_mesh.h"
#include "world/object_hierarchy.h"
#include "world/player_exchange_state.h"
#include "world/player_handoff.h"
#include "world/posing_state.h"
#include "world/published_model.h"
#include "world/room_actor.h"
#include "world/combat_mirror.h"
#include "world/room_light.h"
#include "world/shadow_geometry.h"
#include "world/module_world_words.h"
#include "world/wall_check_context.h"
#include "world/wall_set.h"
#include "world/world_entity.h"

struct ORVEK_ENEMY_CAPSULE;
struct ORVEK_FLY_SHOT;
struct ORVEK_CB_EFFECT;
struct ORVEK_CB_LIGHT;

namespace orvek {

class EventVm;
struct EventCommand;
class GameSound;
struct Capsule;
class SoundRequests;
class SceneRaster;
struct ScreenRenderTexture;
struct PlayerAsset;
struct ORVEK_PLAYER_ACTION;
struct PartnerInput;
struct Player2Progress;

// One link pair per room effect: link kind and number as the room gives them.
struct EffectLink {
  std::uint32_t lkflg = 0;
  std::uint32_t lkno = 0;
};

// Words read instead of word 0 of event flag banks 13, 14, 15, 10 (cb_flg)
// and 5 while no event interpreter is bound.
struct FlagSubstitutes {
  std::int32_t bank13 = 2329;
  std::uint32_t bank14 = 0x40000000u;
  std::int32_t bank15 = 0;
  std::uint32_t bank10 = 0;
  std::uint32_t bank5 = 0;
};

// The scripted control request the per-tick player control reads.
struct PlayerControlRequest {
  std::uint8_t active = 0;
  std::int32_t value = 0;
  std::int32_t mode = 0;
  std::uint8_t changed = 0;
};

// The motion an event command gives the player: the player control takes
// it up on its next step. mode 0x8 stops on the last frame.
struct PlayerMotionRequest {
  std::uint8_t pending = 0;
  std::int32_t time = 0;
  std::int32_t motion = 0;
  std::uint8_t words[3] = {};   // the command's three motion bytes
  std::uint8_t room = 0;        // the motion number indexes the room's motion list
  std::uint32_t mode = 0;
  std::int32_t hokan_count = 8;
};

// A cut camera forced by the event interpreter.
struct CutOverride {
  std::uint8_t active = 0;
  std::uint32_t cut = 0;
  float position[3] = {};
  std::int32_t angles[3] = {};
  std::int32_t fov = 8192;
  float distance = 0;
};

// The grabber game's record (effect 134): the head as the panel draws it,
// its phase (0 idle, 1 moved, 2 lowering, 3 stop lowering, 4 result shown,
// 5 raising), the result (0 miss, 1 near, 2 caught) and the room object it
// reaches for.
struct EffectGrabber {
  float head[3] = {};
  std::int32_t phase = 0;
  std::int32_t result = 0;
  std::int32_t target = 0;
};

// The room's two lip stream tables of 24-byte records; the first carries the
// identity each record is for (0: any npc).
using LipStreamRecord = std::array<std::uint8_t, 24>;
struct RoomLipStreams {
  std::vector<LipStreamRecord> first;
  std::vector<std::int32_t> first_identities;
  std::vector<LipStreamRecord> second;
};

// A copy of the effect table and of the particle pool that a later restore
// puts back.
struct EffectSnapshot {
  std::vector<EffectSlot> slots;
  std::shared_ptr<const EffectParticles::State> particles;
};

// The player state of the player passes: where the player stands, the two
// probes and the offset distance of its moves, the trigger the last move
// entered, and the step bookkeeping of the tick.
struct PlayerStateBlock {
  std::int32_t floor = 0;             // the floor level the player was placed on
  std::int32_t previous_floor = 0;    // the floor level before the last change
  NJS_VECTOR position{};              // the stored player position moves start from
  NJS_VECTOR safe{};                  // where the body was last accepted
  NJS_VECTOR offset_probe{};          // the offset probe of the last move (its y the target's)
  NJS_VECTOR raised_probe{};          // the same, raised by the probe lift
  float arp = 0;                      // the offset distance the caller asked for
  float arn = 0;                      // the smoothed offset distance
  std::int32_t trigger_index = 0;     // written by the trigger pass
  std::int32_t motion_angle = 0;      // heading of the player's wall pass
  std::uint32_t hit_bits = 0;         // written by the player's wall pass
  std::int32_t step_word = 0;
  std::uint8_t position_valid = 0;    // the state above was seeded
  std::uint8_t body = 0;              // a move ran in this frame
  std::uint8_t pass_result = 0;
  std::uint8_t step_done = 0;         // the player has moved this tick
  std::uint8_t pending_step = 0;      // a player step waits for the player control
  std::vector<std::uint32_t> list;
};

// Per-frame control switches of the bridge passes; the third set byte of
// `switches` turns enemy attacks on.
struct FrameFlags {
  std::int32_t switches = 0x010101;
  std::int16_t word_a = 0;
  std::uint8_t byte_a = 0;
  std::int32_t word_b = 0;
  std::int64_t countdown = 200;
  std::int16_t word_c = 0;
};

// The fog state of the light and fog passes.
struct FogState {
  bool fog_bytes_valid = false;
  std::int32_t fog_byte_a = 0;
  std::int32_t fog_byte_b = 0;
  bool cut_fog_flag = false;          // flag 0x200 of the cut
  std::uint32_t area_aim_mask = 0;    // aim mask of the camera area holding the player
  std::uint32_t fog_color = 0;        // 0xRRGGBB
  float fog_value_a = 0;
  float fog_value_b = 0;
  std::uint32_t fog_flags = 0;        // the cut's 16-bit flags
  std::int32_t fog_countdown = 0;
  std::uint32_t override_colour = 0;  // set by event commands; its low 24 bits are used
  std::uint32_t colour_in_use = 0;    // 0xRRGGBB the fog table was last built for
};

// A node of a model part of an entity, for its node alpha.
struct NodeAlphaKey {
  std::uint32_t kind = 0, index = 0, part = 0, node = 0;
  friend auto operator<=>(const NodeAlphaKey&, const NodeAlphaKey&) = default;
};

// The room's ambient light: four channel colours, a factor per component and
// the channel number of each slot.
struct AmbientChannels {
  float colours[4][3] = {};
  float factor[3] = {1.0f, 1.0f, 1.0f};
  std::int32_t channel[4] = {};
};

// Blocks whose inner meaning belongs to the passes that use them.
struct ActorWords {
  std::int16_t a = 0;
  std::uint64_t b = 0;
  std::int32_t c = 0;
};

struct ActorFlags {
  std::uint8_t a = 0;
  std::uint64_t b = 0;
  std::int32_t c = 0;
};

struct PassFlags {
  std::uint8_t flag = 0;
  std::array<std::uint8_t, 20> words{};
};

// The u32 at H + 264 and the floats at H + 268 and H + 272, kept for the host.
struct RoomViewValues {
  std::uint32_t word = 0;
  float values[2] = {};
};

struct ViewTail {
  std::uint8_t a = 0;
  std::uint64_t b = 0;
  std::uint8_t c = 0;
};

struct FloorWords {
  std::int32_t word = 4;
  std::int64_t marks[2] = {-1, -1};
};

// Words of World::camera_words.
inline constexpr std::size_t kCameraStateWord = 1;
inline constexpr std::size_t kCameraRequestWord = 2;

// What the last copy into the active camera saw.
struct CameraWord {
  std::uint32_t frame_seen = 0;       // keyframe_tick at the copy
  std::uint8_t restart_seen = 0;      // an event camera played with restart pending
};

// Flags of the eye camera and of the camera cut pass: the point the cut
// camera aims at on the way out of the eye camera, the player position the
// cut pass follows, and the cut pass's reset request.
struct CameraFlags {
  std::uint8_t aim_set = 0;
  NJS_VECTOR aim_point{};
  std::uint8_t saved_set = 0;
  NJS_VECTOR saved_position{};
  std::uint8_t reset = 0;
};

// The dial lock's record, which the thermometer display shows: the cursor
// (0..3, 3 the confirm button), the three digits, the last step (+1, -1 or
// 0) and the texture group of the display; and the confirm cursor's pulse
// angle, which advances by 4096 (mod 0x8000) each frame the display shows.
struct Thermometer {
  std::int32_t cursor = 0;
  std::int32_t digits[3] = {};
  std::int32_t last_step = 0;
  std::int32_t ond_tnm = 0;
  std::int32_t cursor_phase = 0;
};

struct WorldHookHolder {
  std::uint64_t words[2] = {};
  std::function<void()> hook;
  std::uint8_t flag = 0;
  std::uint64_t tail = 0;
};

// The player's hit points as the world changes them: the host's HP word when
// one is bound, else the world's own copy; the damage total and the dead
// latch of the kill request.
struct PlayerLife {
  std::int32_t* hp = nullptr;        // host-owned
  std::int32_t hp_copy = 0;
  std::int64_t damage_total = 0;
  std::uint8_t dead = 0;

  std::int32_t& hit_points() { return hp ? *hp : hp_copy; }
};

// Where the last blast that reached the player hit it: the hit point, the
// vector from the blast centre to it and the heading towards the centre; the
// companion word is cleared with every hit.
struct PlayerBlastHit {
  NJS_VECTOR point{};
  NJS_VECTOR vector{};
  std::int32_t heading = 0;
  std::int32_t companion = 0;
};

// The lifting machine's fields, which the room's events and the machine's
// enemy code share: its position, its mode, a flag word and the index of the
// room object it works on. A new World starts with them all zero.
struct LiftMachineFields {
  NJS_VECTOR ufo_pos{};
  std::int32_t ufo_md = 0, ufo_flg = 0, ufo_oidx = 0;
};

// The sub-event state enemy code sets and reads: a number and two points.
struct SubeventState {
  std::int32_t number = 0;
  NJS_VECTOR p1{}, p2{};
};

// The partner as enemy attacks see it: its hit points, 16-bit status bits
// and mode word, and the down flag a fatal blow sets.
struct PartnerCombat {
  std::int32_t hit_points = 0;
  std::uint16_t status_bits = 0;
  std::int32_t mode = 0;
  std::uint8_t down = 0;
};

// The bytes a World hands out to enemy works live at most this long together.
inline constexpr std::uint64_t kWorldAllocLimit = 0xC40000;

// The map key of an afterimage node value: compared by object, part, index
// and kind, in that order.
struct EffectPassKey {
  std::uint32_t object = 0;
  std::uint32_t part = 0;
  std::uint32_t index = 0;
  std::uint32_t kind = 0;
  friend auto operator<=>(const EffectPassKey&, const EffectPassKey&) = default;
};

// A point of the room path: x, z and a heading in angle units.
struct RoomPathPoint {
  float x = 0;
  float z = 0;
  std::int32_t heading = 0;
};

// The turn the revolving door asks of the player: the target heading (the
// push direction), the request flag (set while the player's push routine
// may run: the routine-push byte) and the player's turn progress.
struct PlayerTurnRequest {
  std::int32_t target = 0;
  std::uint8_t flag = 0;
  std::int32_t value = 0;
};

// The player's hit record as the effect routines write it: the damage
// angles and joint, the direction and the hit position.
struct PlayerHitRecord {
  std::int32_t dax = 0;
  std::int32_t day = 0;
  std::int32_t djnt_no = 0;
  float dvx = 0, dvy = 0, dvz = 0;
  float dpx[3] = {};
};

// What the player pass's probe found under the player: the ground point,
// nodes 4 and 0, the body radius and the wall the ground query chose.
struct PlayerProbe {
  bool valid = false;
  NJS_VECTOR ground{};
  NJS_VECTOR node4{};
  NJS_VECTOR node0{};
  float radius = 0;
  CompactWall wall{};
};

// The node number gkCheckFloorSound takes for the player's own position.
inline constexpr std::uint32_t kPlayerRootNode = 0xFFFFFFFFu;

// Decoded key bytes all clips of one World may hold together: far above any
// room of the game, low enough that a hostile room cannot decode gigabytes.
inline constexpr std::uint64_t kMaxWorldMotionBytes = std::uint64_t(512) << 20;

// The cell through which the hooks a World installs in its event
// interpreter reach it; emptied when the World goes, so an interpreter that
// outlives its World calls into nothing.
struct WorldHookOwner {
  std::shared_ptr<World*> owner;
  explicit WorldHookOwner(World* world) : owner(std::make_shared<World*>(world)) {}
  ~WorldHookOwner();
  WorldHookOwner(const WorldHookOwner&) = delete;
  WorldHookOwner& operator=(const WorldHookOwner&) = delete;
};

// Where a room object hangs (World::camera_follow_target).
struct FollowTarget {
  bool linked = false;        // node-relative to a parent entity
  std::uint32_t kind = 0;     // parent kind (0 the player, 1 a character)
  std::uint32_t index = 0;    // parent index
  std::uint32_t node = 5;     // parent node
  NJS_VECTOR offset{};        // from the parent node
  bool hidden = false;        // the object's entity is hidden
  bool enabled = false;
  bool shown = false;
};

// A character's object tree as a linked object sees it
// (World::entity_node_positions).
struct EntityNodePositions {
  float matrix[16] = {};
  float floats[21] = {};
  std::uint32_t flags = 0;
  bool valid = false;
};

class World {
 public:
  // The World before a room is read into it: every member at its default,
  // the particle pool created, the host pointers, roots and game mode kept,
  // and the effect table's capacity of 512 slots reserved (slots are never
  // relocated: carried-over works point into it). The host-owned pointees
  // must outlive the World.
  World(SceneSpawn* player_pose, std::uint64_t* player_motion, std::int64_t* player_motion_clock, GameSound* sound,
        std::filesystem::path data_root, std::filesystem::path mods_root, std::int32_t game_mode);
  // The World of a room (world_build.cpp): the pre-room World with the room
  // file read into it, in this order: header values, ambient light, walls,
  // sound floor areas, event cameras, spawn points, lights, actors, effects,
  // the common effect assets, motions and face keys, the enemy motion
  // libraries and enemies, the initial motions, the object fades and the
  // permanent linked effect. `room_name` is the file name without its
  // extension ("RM_" and four digits); `scene` is the room decoded from the
  // same bytes. Throws a runtime error (or the file-system error of the
  // common effect file's status) and leaves nothing behind.
  World(Bytes room, const Scene& scene, SceneSpawn* player_pose, std::uint64_t* player_motion,
        std::int64_t* player_motion_clock, GameSound* sound, std::filesystem::path data_root,
        std::filesystem::path mods_root, const std::string& room_name, std::int32_t game_mode);
  ~World();

  World(const World&) = delete;
  World& operator=(const World&) = delete;
  World(World&&) = delete;
  World& operator=(World&&) = delete;

  // The entity of (kind, index), created with the defaults when absent.
  // Throws "invalid world entity kind K index I" for a kind above 4 or an
  // index above 4096, leaving the map unchanged. References stay valid until
  // the entity is erased or the World is destroyed.
  WorldEntity& entity(std::uint32_t kind, std::uint32_t index);
  // The entity of (kind, index), or null; never creates one.
  WorldEntity* find_entity(std::uint32_t kind, std::uint32_t index);
  const WorldEntity* find_entity(std::uint32_t kind, std::uint32_t index) const;
  // The entity of effect slot n (below kEffectSlots), created when absent,
  // for writers of its placement words only (position, angle, identity,
  // variant, hidden): unlike entity(), it leaves the entity fresh (see
  // effect_entity_fresh).
  WorldEntity& effect_placement_entity(std::uint32_t n);
  // Kind 0 answers player_hidden; an absent entity is not hidden; a room item
  // is hidden by its own flags; any other entity also when it hangs from a
  // hidden parent. A parent chain longer than 32 links (a loop) is not hidden.
  bool is_entity_hidden(std::uint32_t kind, std::uint32_t index) const;
  // Keeps a diagnostic text once; a text already kept costs no allocation,
  // so per-tick reports stay cheap.
  void report(std::string_view text);

  // The room's current wall list, a fresh copy: room_walls, wall_list, the
  // push blocks' walls (when the module exists) and moving_walls. Indices into
  // it are the wall numbers carried-over routines receive.
  std::vector<CollisionWall> collision_walls() const;
  // The segment cast from origin to origin + displacement over
  // collision_walls with the room height: the distance to the hit (or
  // |displacement|), the hit point (or the segment's end), a copy of the hit
  // wall (written only on a hit) and its index (-1 without a hit). Every
  // output is optional; true on a hit.
  bool sweep_walls(const NJS_VECTOR& origin, const NJS_VECTOR& displacement, std::uint32_t flags,
                   float* distance = nullptr, NJS_VECTOR* point = nullptr, CollisionWall* wall = nullptr,
                   std::int32_t* index = nullptr) const;
  // find_wall_hit over collision_walls with the room height.
  WallHit find_wall_hit(const NJS_VECTOR& point, std::uint32_t flags, float radius, float step) const;
  // The line checks (plain and filtered) over collision_walls with the room
  // height; a hit also becomes last_line_hit, its face's normal
  // last_line_normal.
  WallHit collision_check_line(const NJS_VECTOR& start, NJS_VECTOR& end, NJS_VECTOR& normal);
  WallHit collision_check_line2(const NJS_VECTOR& start, NJS_VECTOR& end, NJS_VECTOR& normal, std::uint32_t flags,
                                std::int32_t floor, bool skip_switch);
  // Whether the capsule touches a wall of collision_walls (walls_hit_sphere
  // with the room height).
  bool check_wall_sphere(const Capsule& capsule, std::uint32_t flags) const;
  // The room's floor areas (sound_floors) in their compact form, in order.
  std::vector<FloorAreaRecord> floor_area_records() const;
  // Whether the segment from origin to origin + vector crosses the top face
  // of an active round (shape 3) floor record of kind 1, or then of such a
  // push area; the first one crossed answers, with its crossing in point.
  bool line_hits_round_walls(const NJS_VECTOR& origin, const NJS_VECTOR& vector, NJS_VECTOR* point = nullptr) const;

  // Clip `clip` of the enemy motion library of `identity`, decoded on first
  // use. Throws "enemy library motion unavailable: identity I, clip C,
  // library N|absent" when the library or a non-empty clip is missing.
  const DecodedMotion& enemy_library_motion(std::uint32_t identity, std::uint32_t clip);
  // The clip an entity plays: from room_motions (from_room) or from the
  // library of its library identity; identity-1 characters get their split
  // lower and upper clips joined. Every clip stays at its address for the
  // World's life. A library clip (or upper half) the room lacks throws
  // MissingEnemyClip.
  const DecodedMotion& segmented_entity_motion(const WorldEntity& entity, std::uint32_t clip, bool from_room);
  // The join of an 8-channel lower clip and a 10-channel upper clip of equal
  // length and interpolation, cached in `cache` under `key`; null when the
  // two cannot be joined.
  static const DecodedMotion* join_cached_segments(const DecodedMotion& lower, const DecodedMotion& upper,
                                                   std::map<std::uint32_t, DecodedMotion>& cache, std::uint32_t key);

  // ---- The bridge to the carried-over enemy code (native/bridge) ----
  // Fills ORVEK_ENEMY_SERVICES and ORVEK_ZONZON_SERVICES of this world and
  // the process-wide ORVEK_EN01_CALLBACKS and ORVEK_EN04_SERVICES; running it
  // again writes the same values. Never fails.
  void install_services();
  // Points ORVEK_ENEMY_SERVICES slot 76 at the player's flag word: word 0 of
  // flag bank 14 of the bound interpreter, else the world's own copy.
  void publish_player_flag_word();
  // The room's enemy set-up: makes the world current, installs the tables,
  // binds the en01 and en04 modules, clears the enemy table, fills the
  // dispatch table, drops what a previous set-up made, and registers one
  // work per present entry of the room's enemy list. Throws "nonfinite asset
  // coordinate" and the bounded reader's errors; entries before the fault
  // stay registered.
  void setup_room_enemies();
  // A child enemy of `parent` in extra_entities (enemy_children), sharing
  // the model of `source` or part `part` of the parent's model (-1: none);
  // null when it cannot be made.
  WorldEntity* create_child_enemy(ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN& spawn, std::int32_t part,
                                  ORVEK_ENEMY_WORK* source);
  // A new child enemy of `parent` in extra_entities (enemy_children), driven
  // by enemy code, model 1 and the parent's motion set; null for a null
  // parent or a full enemy table, which leaves the children as they were.
  // (bridge/model_binding_services.cpp)
  ORVEK_ENEMY_WORK* enemy_work_of(ORVEK_ENEMY_WORK* parent);
  // Copies an enemy's work into its entity and remembers what was synced.
  void capture_enemy_state(WorldEntity& entity);
  // Pushes what world-side code changed in the entity since the last sync
  // back into its work, by changed groups only.
  void restore_enemy_state(WorldEntity& entity);
  // The per-tick enemy pass: binds every enemy module, drains the deferred
  // requests, runs the enemy control, and unbinds everything again on every
  // exit.
  void enemy_pass();
  // The position pass and then the player pass, back to back.
  void frame_pass();
  void position_pass();

  // ---- Services of the world that the bridge's tables call ----
  // The ground height under the point (-1000 with nothing below it), after
  // the push blocks and the collision wall set are brought up to date.
  float ground_position(const NJS_VECTOR& point);
  // An explosion at the point; the failure count of its effect requests.
  std::int32_t spawn_explosion_at(const NJS_VECTOR& point);
  // Whether the enemy about to run targets the partner, recorded in the world.
  void choose_enemy_target(ORVEK_ENEMY_WORK* work);
  // Set by choose_enemy_target while the enemy about to run targets the
  // partner; the enemy services' voice lines and target player follow it.
  std::uint8_t enemy_targets_partner = 0;
  // Keeps the room's event interpreter (null unbinds) and installs the
  // World's hooks in it: the room start (sp_flg, the moth egg check, one
  // enemy pass), the interaction search (player_wall_pass), the player
  // floor (system value 16) and the end of a scene (clears byte 3 of
  // player_control; not every tick, or a routine that steps byte 3 over
  // several ticks, such as a push, would never get past its first step).
  // Sets 0x918 in bank 13 word 0 and seeds the
  // player state and floor from the player's pose. (world_hooks.cpp)
  void bind_event_vm(EventVm* vm);
  // Applies one instruction the room's event interpreter hands to the world
  // (every code the host keeps for itself aside): true when it was applied
  // or had nothing to do, false when it was refused. Operands are read
  // against the instruction's length; a short instruction, a task above 15
  // and the commands' own errors throw, keeping what was changed before.
  // (events/event_command_executor.cpp)
  bool execute_event_command(const EventCommand& command);
  // Clears the keys and the reset value of task slot `task`'s record when
  // the interpreter starts a task there; a slot above 15 throws.
  // (events/event_command_executor.cpp)
  void reset_task_record(std::uint32_t task);
  // The characters the partner may aim at, in entity map order.
  std::vector<VisibleEnemy> visible_enemies();
  // The interpreter's floor-trigger search at `target` for the player facing
  // `angle`: while the player is in the room and may move, the floor pass
  // (hitchk_floor_wall_pass, radius 3.5) over the room's current walls,
  // areas and floors on the World's player floor; the trigger index and the
  // player's flg reach the interpreter. The first call of a room seeds the
  // stored player position with the target. `match` is the interpreter's
  // floor, which the World keeps through its floor hook.
  void player_wall_pass(const NJS_VECTOR& target, std::int32_t angle, std::int32_t match);
  // The held light of weapon 1, first step of the player pass: while weapon
  // 1 is drawn, its muzzle sprite hangs from the player's hand once and room
  // light 1 follows it; otherwise that light goes out.
  void player_weapon_effects();
  // Entity (1, n) or (3, n), made when absent, goes inactive.
  void deactivate_npc(std::uint32_t n);
  void deactivate_item(std::uint32_t n);
  // Clears `bits` in the flg2 word of character n's enemy work, when it has one.
  void clear_entity_flags(std::uint32_t n, std::uint32_t bits);
  // Where room object `index` sits: linked to a node of a parent entity (its
  // kind, index, node and the offset from that node) or, unlinked, at node 5
  // of the player with `default_offset`; enabled and shown are bits 0x1 and
  // 0x4 of camera_follow_flags.
  FollowTarget camera_follow_target(std::uint32_t index, const NJS_VECTOR& default_offset) const;
  // The object tree of character n as a linked object hangs from it: the
  // matrix of its node 5, the tree's 21 swing floats (zero: no native tree
  // keeps them yet) and its enemy work's flg2 word; invalid without an enemy
  // work or without node 5.
  EntityNodePositions entity_node_positions(std::uint32_t n) const;
  // Bit 0x1: the linked object follows its link; bit 0x4: it is shown.
  std::uint32_t camera_follow_flags = 0;
  // Binds the host's action record of player 1 (null unbinds); the record
  // must outlive the binding.
  void bind_player_action(ORVEK_PLAYER_ACTION* action) { player_action = action; }
  // Puts player 1 into its neutral standing pose through the bound action
  // record: false (and a report) without one. Counts every stand.
  bool stand_player_motion();
  // ---- Effect slots and the effect outbox (effect_slots.cpp, effect_request_drain.cpp) ----
  // The first free slot of the effect table from `start` on, reset for a new
  // effect: a default slot with flag word 2 (reserved, not yet running) and
  // its second status byte clear, and a default kind-4 entity of the same
  // number. The table grows by one slot only when every slot from `start` on
  // is busy, and never beyond 512 slots; the slots never move. -1 for a start
  // above 511 or when every slot from `start` to 511 is busy.
  std::int32_t alloc_effect_slot(std::uint32_t start);
  // The same, handing back the slot's fresh kind-4 entity (null for -1).
  std::int32_t alloc_effect_slot(std::uint32_t start, WorldEntity*& entity);
  // Makes effect_walk the slots a walk of the table must see: those in use
  // (flag bit 0 or 1), those still shown (their ran-this-tick byte set) and
  // the ended ones with a hold byte that the pass has not retired yet. One
  // read of each slot; every other walk of the pass visits only these.
  void refresh_effect_walk();
  // Takes the effect outbox and applies it to the world in this order: the
  // queued requests (with their link words and jno entries), the system
  // flag bits, the cb_flg and st_flg masks (set, then clear), the reports,
  // the sound effects, the weapon sounds, the flash, the blasts, the kill
  // request, the effect signal (answered once per room) and the background
  // sounds. Returns the number of requests that could not be placed.
  std::int32_t flush_effect_requests();
  // Places a request whose effect id the dispatcher knows (effect_id_known)
  // with add_effect_work (its kind-4 entity also takes the id and type) and
  // returns the slot; link_kind is the owner's entity kind + 1 (0: no
  // owner), link_index its index. An unknown id is reported as "gkEff<n>",
  // and -1 answers it like a full table. (effects/set_effect.cpp)
  std::int32_t set_effect(const EF& request, std::uint32_t link_kind, std::uint32_t link_index);
  // One blast of the effect code: while enemy attacks are on, a blast
  // sphere (0.7 of its radius) that touches the player's body capsule (node
  // 4 to node 0, radius 2.5) with no wall in between hurts the player (the
  // near damage within 0.35 of the radius, else the far damage) and marks the
  // hit in its state record and player_blast; then the enemies' test.
  // Missing player records are reported and spare the player.
  void check_bomb_hit(const EffectBlast& blast);
  // ---- Effect slot operations (effect_slot_operations.cpp) ----
  // Places a request in the first free slot with its kind-4 entity at the
  // request's place; link_kind_plus_one is the owner's entity kind + 1 (0:
  // none). -1 when the table is full, which then stays unchanged.
  // The placed work's entity goes to `placed` when given.
  std::int32_t add_effect_work(const EF& request, std::uint32_t link_kind_plus_one, std::uint32_t link_index,
                               WorldEntity** placed = nullptr);
  // Every slot retired and every kind-4 entity at its defaults; the table
  // keeps its size; the render targets and the particle pool are emptied.
  void reset_effect_slots();
  // Stops the effects the room's events end, in three passes over the
  // running slots (ids 22, 24, 25, 27, 254 and 260 also give up their extra
  // work; id 302 loses only its particles).
  void stop_room_effects();
  // Stops the running works of ids 0 and 7.
  void clear_effect_works();
  // The slot's own texture list (flg2 0x20), else the effect textures of
  // its texture number; null when there is none.
  const std::vector<SceneTexture>* effect_texture_list(const EffectSlot& slot) const;
  // Whether slot n is drawn this frame: live, not hidden, in the draw pass,
  // and its texture cell inside its texture list.
  bool effect_visible(std::uint32_t n) const;

  // ---- Gun effects (gun_effects.cpp) ----
  // A gun spark at a hit point in the first free effect slot; the slot, or
  // -1 when the table is full or the spark routine refuses (the slot is then
  // free again).
  std::int32_t spawn_gun_spark(const NJS_VECTOR& position, const NJS_VECTOR& direction, std::int32_t a,
                               std::int32_t b, std::int32_t c);
  // The muzzle flash of a gun fired by a scripted event: kind 0 the player,
  // 1 a character with `index`; `matrix` is the world matrix of the firing
  // joint, `type` the weapon, `c` the command's parameter byte, `angle` in
  // 65536 units per turn.
  void event_gun_fire(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix, std::int32_t type,
                      std::int32_t joint, std::int32_t c, std::int32_t angle);
  // The weapon flash of a weapon request with id 3 in the first free effect
  // slot, linked to (link_kind, link_index) and the request's joint when the
  // request asks for a link; the slot, or -1 (another id reports "gkEff<id>").
  std::int32_t set_linked_weapon_effect(const ORVEK_CB_EFFECT& request, std::uint32_t link_kind,
                                        std::uint32_t link_index);

  // ---- Event entity bindings (bridge/event_entity_bindings.cpp) ----
  // The hit points of character or enemy n, also in its enemy work when it
  // has one. Throws "script HP assignment enemy unavailable" when no such
  // entity exists.
  void set_enemy_hp(std::uint32_t n, std::int32_t hp);
  // Latches the entity's motion and, when it plays one, hands every node the
  // clip animates back to the clip: a position override ends where the clip
  // has position keys; an angle override ends where it has angle keys and is
  // cleared (but kept) where it has none. Entries left with no override go.
  void restart_entity_motion(WorldEntity& entity);
  // Model control `control` of character n takes `value`: at once when its
  // model is realised, not held and has that control; otherwise the value
  // waits, the last one per control, until the model is realised.
  void set_npc_model_control(std::uint32_t n, std::uint32_t control, std::int32_t value);
  // Model control word `control` of character n; false when the character,
  // its realised model or the control does not exist.
  bool model_control_of(std::uint32_t n, std::uint32_t control, std::int32_t& value);
  // Gives character n's realised model its control words (one per control,
  // 0) and, unless the model is held, applies the values that waited for
  // it. False, changing nothing, while the room has no model for it.
  bool realize_model_controls(std::uint32_t n);

  // ---- The weapon routines' callers (weapon_calls.cpp) ----
  // A flying shot: the weapon code resolves the shot record against the
  // enemies, walls and water through a world-context service block; the
  // record is handed over in the weapon code's word order and written back.
  // 1 when an enemy was hit.
  std::int32_t check_gun_atari(ORVEK_FLY_SHOT& shot);
  // The nearest visible enemy from the point facing `facing` (yaw in: the
  // cone, out: the yaw toward it; height in: the eye height, out: its
  // distance; index out). True when there is one; nothing is marked.
  bool search_near_enemy(const NJS_VECTOR& point, std::int32_t facing, std::int32_t& yaw, float& height,
                         std::int32_t& index);
  // A case ejected for the entity (kind, index) from its joint (`matrix`,
  // the joint's; `root`, joint 0's); `right` is the command's grip word
  // (non-zero: the right hand). weapon_word is the case ring index.
  void event_shell_casing(std::uint32_t kind, std::int32_t index, const BoneMatrix& matrix, const BoneMatrix& root,
                          std::int32_t weapon, std::int32_t joint, std::int32_t right, std::int32_t extra);
  // The muzzle light of a weapon: light words 0 to 6, 13 to 15 and 8 to 12
  // into the first room light (created when there is none), the rest 0.
  void set_weapon_light(const ORVEK_CB_LIGHT& light);
  // The scratch model work, one record zeroed on first use and refilled from
  // the weapon request on every call (its id, type, position, angles and
  // scale; the rest zero).
  ORVEK_ENEMY_WORK* model_work_of(const ORVEK_CB_EFFECT& request);

  // ---- Room set-up from the room header (room_setup.cpp) ----
  // Makes the gap set the thread's report sink, reads the route zones and
  // the route table, checks the kind-1 motion blobs and the two area tables,
  // gives every family-01 enemy its en01 block (header, read-back, seated
  // motion) and then runs setup_character_blocks. Throws the bounded reads'
  // texts and "nonfinite asset coordinate"; the route tables may then already
  // be replaced, and the caller drops the world.
  void setup_room_tables(std::int32_t en01_mode);
  // Once per world: an en01 block for every family-0 character that does not
  // take its motions from an enemy library, its header reset.
  void setup_character_blocks();

  // ---- Floor levels (floor_levels.cpp) ----
  // The floor level of the point's height in floor_heights (floor_level_of).
  std::int32_t floor_level(const NJS_VECTOR& point) const;
  // The floor attribute at x, z on a level: the attribute of the last active
  // floor area (shape 1) of the interaction records, then of the push areas,
  // that holds the point (bounds inclusive); an exclusive area (attribute bit
  // 0) answers at once when first_exclusive is set and is passed over
  // otherwise. 0 when none holds it.
  std::uint32_t floor_attribute_at(std::int32_t level, float x, float z, bool first_exclusive) const;
  std::uint32_t floor_attribute_at_point(const NJS_VECTOR& point, bool first_exclusive) const;
  // Puts the player at the height of the level its position lies on.
  void init_player_floor_height();
  // The player's latched step of this tick: reads and clears the latch and,
  // when it was set, bit 0 of sp_flags is set, the interpreter (when bound)
  // lets the player move and the player has not moved this tick, moves the
  // player to `position` (apply_player_step) and marks the tick's move done.
  void apply_pending_player_move(NJS_VECTOR& position, std::int32_t heading);

  // ---- The player's moves (player_movement.cpp) ----
  // Moves the player's body (radius, height) from start toward target
  // against the room's walls, floor triggers and interaction records and
  // returns where it ends. An offset probe walks offset_distance (smoothed
  // halfway each call) ahead along the heading, 12.5 above the target, and
  // its push by the walls shifts the body's target; then the body moves.
  // The walls' touch marks are written back to the room's walls and the push
  // blocks, and the trigger pass's index and the player's flg reach the
  // interpreter. Without flg 0x10 no wall stops the player but the triggers
  // still run. The target comes back untouched, with no state changed, while
  // the player is absent, the interpreter forbids moves (sp_flg bit 0) or
  // stflg has 0x1000000. `heading` replaces the player's heading for this
  // move. Errors of the wall routine pass through, flg and stflg as before
  // the move and no touch mark written.
  NJS_VECTOR move_player(const NJS_VECTOR& start, NJS_VECTOR target, float radius, float height,
                         float offset_distance, std::optional<std::int32_t> heading = std::nullopt);
  // Writes the touch marks a move left on the combined wall list (as
  // collision_walls built it) back to the room's walls and the push blocks'.
  void keep_wall_touch_marks(const std::vector<CollisionWall>& walls);
  // Moves the player from the stored player position to `position` (radius
  // 3.5, player_body_height() high) with the current offset
  // distance and the given heading; the result is written into `position`.
  void apply_player_step(NJS_VECTOR& position, std::int32_t heading);

  // ---- Services of the player steps (player_step_services.cpp) ----
  // The move of a block push from `from` toward `to`: a forward push input
  // (walking, not blocked) asks the push module to start a push and moves
  // with offset 2; otherwise the push request is dropped and the offset is 3
  // running, 2 blocked, -1 backwards and 0 without input. The body is
  // player_body_height() high. Returns where move_player leaves it.
  NJS_VECTOR player_push_move(const NJS_VECTOR& from, const NJS_VECTOR& to, std::int32_t push_input, bool run,
                              std::int32_t blocked);
  // Whether a shown, live enemy lies within `limit` of the point (in x and z)
  // inside the cone of half-angle `cone` around `facing` (0: everything but
  // straight behind) with no wall between the point and its body's centre.
  bool enemy_in_sight(const NJS_VECTOR& point, std::int32_t facing, std::int32_t cone, float limit);
  // Stores the player's step speed; while the player is live and the
  // interpreter lets it move (sp_flg bit 0), moves the player from the stored
  // position to `placement` (apply_player_step, the player's heading) and
  // marks the tick's move done.
  void set_player_step_speed(NJS_VECTOR& placement, float speed);
  // The player's position for kind 0 (always known), else the entity's, or
  // none when there is no such entity.
  std::optional<NJS_VECTOR> entity_position(std::uint32_t kind, std::uint32_t index) const;
  // The push blocks' stair areas after the blocks were handed over; empty
  // without a push module.
  std::vector<CompactWall> push_block_walls();
  // Object sound `number` (kind 3) on `slot` at the sound's listener,
  // centred (level and pan 0) when `extra` is not 0; whether it played.
  bool play_object_se(GameSound& sound, std::int32_t number, std::int32_t slot, std::int32_t extra);

  // ---- The player's collision lists (player_collision_lists.cpp) ----
  // The room's interaction records: the interpreter's when one is bound,
  // else decoded from the room file (table at H + 28, count at H + 156).
  // Throws the bounded reads' errors and "nonfinite asset coordinate".
  std::vector<CollisionWall> interaction_records() const;
  // The room's floor triggers (the interpreter's, else sound_floors)
  // followed by the push areas.
  std::vector<CollisionWall> collision_floors() const;
  // The interaction records followed by the push blocks' stair areas.
  std::vector<CollisionWall> collision_areas() const;
  // The same three into `out` (cleared first), so that a caller keeping its
  // vector allocates only when a list outgrows it.
  void interaction_records_into(std::vector<CollisionWall>& out) const;
  void collision_floors_into(std::vector<CollisionWall>& out) const;
  void collision_areas_into(std::vector<CollisionWall>& out) const;
  // Creates the push-block module from the room's push-block objects when
  // there is none yet and the player asset is set.
  void sync_push_blocks();
  // Hands the push blocks' positions to the module and refreshes the
  // collision walls. (bridge/push_block_walls.cpp)
  void sync_push_block_walls();
  // Rebuilds wall_set from room_walls (list 0, with room_height as the
  // default height) and the other walls: wall_list, the push blocks' walls
  // and moving_walls; extra_walls becomes the push areas. Runs after any of
  // those lists changed. (bridge/push_block_walls.cpp)
  void refresh_collision_walls();

  // ---- Fog (fog_table.cpp, fog_update.cpp) ----
  // Builds fog_table from the fog state's near and far values with the
  // colour in use; a refused table is reported and the record kept.
  void update_fog_table();
  // Takes the fog of a camera cut into the fog state; with an interpreter,
  // starts the refresh countdown and requests a refresh.
  void set_cut_fog(const SceneCamera& cut, bool apply_countdown);
  // The fog refresh of one frame.
  void update_fog();
  // The animation step of one light (light_pass.cpp): nothing unless it is
  // on and enabled; a light whose link target is off goes off.
  void step_light(RoomLight& light, bool enable);

  // ---- Camera cuts and the eye camera (camera_cuts.cpp, eye_camera.cpp) ----
  // Selects cut `cut`; with apply also its fog and back colour. A cut beyond
  // the room's cameras with apply throws std::out_of_range and changes
  // nothing; without apply the number is kept unchecked.
  void set_camera_cut(std::uint32_t cut, bool apply);
  // The back colour of the current cut changes after `frames` frames.
  void delay_back_color_change(std::int32_t frames);
  // Drops a pending back-colour change: its mark in the interpreter's flags.
  void clear_back_color_delay();
  // Enters the eye camera when the room allows it.
  void eye_camera_from_head();
  // Ends an event camera, or re-enters the eye camera it interrupted.
  void end_camera_override();
  // Fills camera_history from the current event camera's keys, angles
  // accumulated as plain differences.
  void load_event_camera_keys();
  // The player's node 5 matrix; reports when the player has no such node.
  bool player_head_matrix(BoneMatrix& out);
  // The ground height under the player's node 1 (its y becomes the point's).
  WorldHeight camera_ground_height(NJS_VECTOR& point) const;
  // The player's point as the cut tracking sees it: the player work's
  // position (the host's player pose without one), x and z taken from the
  // player's node 0 while stflg has 0x10 or 0x20 or the routine mode is 7;
  // invalid when that node has no matrix. (active_camera_init.cpp)
  WorldPoint camera_reference_point();

  // ---- The active camera (active_camera.cpp) ----
  // The camera of this frame from its sources, without changing anything.
  // (The member active_camera holds the last one applied.)
  SceneCamera active_camera_of(const Scene& scene, const SceneCamera& current) const;
  // Computes the camera of this frame and stores it in active_camera.
  void apply_active_camera(const Scene& scene, const SceneCamera& current);
  // The back colour of the current cut, or of the playing event camera when
  // forced. Throws "gkChangeBackColor without native cam.ncut" without a cut.
  void change_back_color(bool force);
  // Aims the eye camera at the player's head. (bridge/eye_camera_target.cpp)
  void eye_camera_target();
  // ---- Event cameras and camera cuts of the event side (bridge/event_cameras.cpp) ----
  // Switches to key `key` of event camera `camera`: object mask, flags, the
  // key's camera (aimed at its lock target with `aim` when the key asks for
  // it), key colour and words, clip range, screen extents and back colour.
  // Throws "event camera outside table" / "event camera key outside table".
  void set_event_camera(std::uint32_t camera, std::uint32_t key, bool aim);
  // Shows or hides each cut light by the current key's object mask;
  // std::out_of_range for a camera or key outside its table.
  void apply_cut_object_mask();
  // Poses the playing event camera at the start of its current key and
  // applies that key's object mask; std::out_of_range for a camera or key
  // outside its table.
  void select_camera_cut();
  // Room cut `cut` as override camera with its own look point, three angle
  // words p2..p4, distance p1 and view angle. Throws "cam.flg 0x40: cam.ncut
  // outside room cut table" and changes nothing for a cut outside the table.
  void set_cut_camera(std::uint32_t cut, const NJS_VECTOR& look, float p1, std::int32_t p2, std::int32_t p3,
                      std::int32_t p4, std::int32_t view_angle);

  // ---- Event camera flights (event_camera_flight.cpp) ----
  // One frame of the playing event camera: its start (flags, masks, tables),
  // the pose of this frame, the frame count and the step to the next key,
  // holding the last key or chaining through `link`. Nothing while paused.
  // A camera, key or link outside its table is std::out_of_range.
  void step_event_camera();
  // Poses event_pose_camera at fraction t of the current key: the spline
  // position, angles, field of view and fog, the key's lock aim.
  void pose_event_camera(float t, bool playing);
  // The 20 key pointers of the playing camera: entry 0 its last key when it
  // links to itself, else its first; then its keys and those of the camera
  // it links to, the last one repeated.
  std::array<const EventCameraKey*, 20> event_camera_keys() const;
  // The angle table (camera_history[1]) in degrees, accumulated over 16-bit
  // differences so a flight turning past the seam stays continuous; keys
  // with a lock look at its position.
  void build_event_camera_angles();
  // The four keyframe tables of the playing camera: positions, angles,
  // field of view with the two fog values, fog colour bytes.
  void build_event_camera_tables();
  // mask_keyframe follows the current key, and each cut light gets flag 0x2
  // unless the key's light mask has its bit; lights from 128 on, past the
  // mask, never get it.
  void apply_keyframe_masks();
  // The lock record of key k of event camera c as the room bytes hold it;
  // all zero past their end. Throws "nonfinite asset coordinate".
  EventCameraLock event_camera_key_lock(std::uint32_t camera, std::uint32_t key) const;
  // Where room object `index` hangs (the player's node 5 by default) and
  // whether it and its target show.
  ObjectLinkTarget object_link_target(std::uint32_t index, const NJS_VECTOR& default_offset);
  // The effect slot a particle or blood pool of the particle pool takes,
  // marked with the pool's flag word and effect id (native/bridge).
  void alloc_particle_effect(std::uint32_t slot, std::uint32_t flags, std::uint32_t id);
  // A linked effect work (effect 1) in a free effect slot, running the effect
  // program `program` (up to and including its first 0xFF, at most 15
  // bytes; none: no program), hung on `link_work` when given, with the word
  // and the three values; answers the slot, or -1 without one (native/bridge).
  std::int32_t alloc_linked_effect(std::optional<std::span<const std::uint8_t>> program, void* link_work,
                                   std::int32_t word, const std::array<float, 3>& values);

  // ---- Effect entries (bridge/effect_entries.cpp) ----
  // Effect 11 on a water surface: nothing (0) unless the ground under the
  // point (at height y) lies in a water box; else three splashes at the
  // surface, turned a quarter each way and half round; the last set's result.
  std::int32_t set_ground_effect(float y, std::int32_t angle, const NJS_VECTOR& point, std::int32_t type, float sx,
                                 float sy, float sz);
  // Effect 11 in two halves turned a quarter each way; the second's result.
  std::int32_t set_effect_011(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx, float sy,
                              float sz);
  // The same through the effect code's splash, set on this world.
  void set_effect_011_pair(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx, float sy,
                           float sz);
  // The fire on a body and the enemy-11 light command, each as a one-shot
  // entry of the enemy routines.
  void fire_effect_body(std::int32_t value, const NJS_VECTOR& point, float size, std::int32_t word);
  // The light request goes to the enemy-11 work itself.
  std::int32_t run_en11_command(ORVEK_ENEMY_WORK* work, std::int32_t request);

  // ---- What the effect routines' callbacks do (bridge/effect_callbacks.cpp, effect_lights.cpp) ----
  // Room light 1 follows the average of the fires that feed it while it
  // stays set; room light 2 takes the last spark; room light 0 restarts the
  // flash (kept while one fades with unless_active), made when the room has
  // no light. A missing light 1 or 2 is reported and nothing changes.
  void fire_light(const NJS_VECTOR& position, const NJS_VECTOR& colour, float divisor);
  void spark_light(const NJS_VECTOR& position, const NJS_VECTOR& vector);
  void flash_light(const NJS_VECTOR& position, const NJS_VECTOR& colour, float first, float second,
                   bool unless_active);
  // The weapon's sound word at a point; a weapon beyond the table is reported.
  void player_weapon_se(const NJS_VECTOR& position, std::int32_t a, std::int32_t b);
  // The capsule from player node 4 down to node 0, radius 2.5; false when
  // either node is missing.
  bool player_capsule(ORVEK_ENEMY_CAPSULE& capsule);
  // The player joint (1 to count - 2) nearest the point, a tie keeping the
  // lower; it and the direction to it go into player_hit, the point into
  // dpx. -1 with nothing written under three joints or when a joint's
  // matrix is missing.
  std::int32_t nearest_player_joint(const NJS_VECTOR& point);
  // Flesh pieces (kind 0) or neck blood (kind 1) of the character whose work
  // is `work`; false for another kind or work.
  bool enemy_body_effect(void* work, std::int32_t kind, std::int32_t n, const NJS_VECTOR& position);
  void request_enemy_se(void* work, const NJS_VECTOR& position, std::int32_t se);
  // A copy of texture n of the first model published for enemy `enemy`, or
  // empty.
  std::shared_ptr<SceneTexture> enemy_model_texture(std::uint32_t enemy, std::uint32_t n) const;
  // Texture n of the last model published for the enemy and of every one
  // sharing its model becomes a copy of `texture`; false when there is none
  // or a record is too short (the records before it keep the new texture).
  bool write_enemy_model_texture(std::uint32_t enemy, std::uint32_t n, const std::shared_ptr<SceneTexture>& texture);
  // A copy of the first texture of effect texture list `list`, or empty.
  std::shared_ptr<SceneTexture> first_effect_texture(std::uint32_t list) const;
  // A particle set of type 0 to 18 in the particle pool (a negative link
  // kind links nothing); -1 with a report for another type.
  std::int32_t set_effect_particle(std::int32_t link_kind, std::uint32_t index, std::int32_t node,
                                   const NJS_VECTOR& position, const NJS_VECTOR& velocity, std::uint32_t c,
                                   std::int32_t typ_no);

  // ---- The player pass (bridge/player_pass.cpp) ----
  // Fills player_probe; throws "player model lacks original gkControlPlayer
  // ground/water nodes 0, 1, 4" when the posed player has under five nodes.
  void probe_player_ground();
  // The room's wall list (collision_walls) into `out`, reusing its storage.
  void collect_collision_walls(std::vector<CollisionWall>& out) const;
  // The wall list the World's own wall queries read: rebuilt on each call
  // into storage kept between calls, since the queries run many times a tick
  // and never nest.
  const std::vector<CollisionWall>& query_walls() const;
  // The effects' special geometry of the tick (bridge/player_pass.cpp):
  // gkDrawEffect of the view's pass, and of the mirror pass with the mirror
  // on, with the draw-state word the previous pass kept. Nothing before the
  // first pass or while the draw flags leave effects out.
  void mirror_player_pass();
  void control_water_waves();

  // ---- Room objects (room_objects.h has the single-object steps) ----
  // Each pass runs the routine of its number over the room objects that pass
  // the common gate (sp_flags bit 4, the cb_flg index limit, visibility and
  // object flag bit 0), in map order.
  void control_object_type7();      // revolving doors the player pushes
  void control_object_type9();      // carts riding the room path
  void control_turning_objects();   // spinning objects, wind materials, searchlights
  void control_object_fades();      // alpha fades and draw classes of every object
  // screen_fade(colour, frames) when the hook is bound; else the message is reported.
  void set_screen_fade(std::uint32_t colour, std::int32_t frames, const std::string& message);
  // The pouring puzzle's fade; "gkEff138: gkSetScreenFade ohne Besitzer"
  // without the hook. (effects/effect_program_pour.cpp)
  void gkEff138_screen_fade(std::uint32_t colour, std::int32_t frames);
  // The grabber's head, and effect `index`'s position when given, at its
  // start: (13, -15, 11.6) once ev_flg flag 59 is set, else (47, -15, 60).
  // (effects/effect_program_grabber.cpp)
  void reset_grabber_head(EffectSprite* work = nullptr);
  // Point i of the room path (the spawn table), i clamped to the table;
  // throws "nonfinite asset coordinate" for a non-finite x or z.
  RoomPathPoint room_path_point(std::int64_t i) const;
  // The number of points of the room path.
  std::uint32_t room_path_count() const;

  // One tick of the swinging room objects (swinging_objects.h), while bit 2
  // of sp_flags lets object programs run: each program whose object is still
  // of type 100 and active takes one step on the object's state value, its
  // sounds are played (when sound is given), and finished programs and those
  // of objects changed meanwhile are dropped.
  void run_type100_objects(std::uint32_t& cb_flg, std::uint32_t& bank14, SoundRequests* sound);

  // ---- What the host calls at room loads and ticks ----
  // update_player_floor (player_floor.cpp) sets player_floor_flag when the
  // player stands in a floor area of that level tagged 2. set_en01_mode
  // (world_en01_mode.cpp) switches the en01 mode and runs the room set-up
  // again when the world holds a room.
  void update_player_floor(std::int32_t floor);
  void set_en01_mode(std::uint32_t game_mode);

  // ---- The partner (player/partner_*.cpp) ----
  // Every operation first checks that the actor is constructed (`partner`).
  // Mode 0 destroys the actor; otherwise builds or replaces it from the body
  // (deep-copied), the shared progress (a new one for `character` when none),
  // the position the follow decision gives for the entry kind, and poses it.
  // Throws "Player 2 requires a playable asset and idle motion 42".
  void create_partner(std::int32_t mode, std::shared_ptr<const PlayerAsset> asset, const SceneSpawn& position,
                      std::int32_t character, std::shared_ptr<Player2Progress> progress, std::uint32_t entry_kind);
  // Keeps the actor and stores the mode where that is possible, else rebuilds
  // it beside player 1 (a teleport). Without an actor only mode 0 is
  // accepted; another throws "Player 2 is not initialized".
  void set_player2_mode(std::int32_t mode);
  // Copies room, floor, position, motion, clock, motion words, poses and HP
  // into the progress while the partner is in the player's room.
  void save_partner_progress();
  // The partner has a room and it is the world's room.
  bool partner_in_player_room() const;
  // Keeps one text of the partner's reports (gaps) once.
  void partner_report(std::string_view text);
  // One tick of the partner: the door order, incapacity, the input (the AI
  // in npc mode), grabs, environment actions, damage, combat and the
  // carried-over control routines, motion, walls and the progress.
  void partner_action_step(const PartnerInput& input, bool active);
  // The partner's motion through gkSetMotion: advanced by `increment`, or
  // started at a frame. Throw "Player 2 motion missing: " and the number.
  void step_partner_motion(std::int32_t increment);
  void start_partner_motion(std::uint32_t motion, std::int32_t frame, std::uint32_t mode, std::int32_t hokan_count,
                            std::int32_t hokan_rate);
  // The partner's node poses under the overrides, its world matrix and its
  // node matrices.
  void pose_partner(const ModelNodeOverrides& overrides = {});
  // Keeps the partner out of the walls after it moved from `previous`.
  void partner_wall_step(const NJS_VECTOR& previous);
  // The partner's words and callables for its combat controller.
  CombatPartnerHooks partner_combat_hooks();
  // The partner's body for the collision routine: its own flag words, floor
  // and cells; heading, no push allowance, a wall contact reported as a gap.
  WallCheckContext partner_fields();
  // Appends the posed partner (and its weapon) to the frame scene; its
  // textures sit in the frame from `texture_base` on.
  void partner_scene(Scene& scene, std::uint64_t texture_base);
  // The partner's door order (index -1 cancels it); false when refused.
  bool order_partner_door(std::int32_t index);
  // Etc entry `index` as a door the partner may take: on its floor, to the
  // current stage and variant, and with check_position the point ahead of
  // the partner inside its box and the facing quarter allowed.
  std::optional<DoorRequest> partner_door_entry(std::int32_t index, bool check_position) const;
  // The ordered door taken when the partner stands in it; true when the
  // partner left the room.
  bool partner_door_step();
  // Starts a stairs or ladder action at the partner's place; true when one
  // started.
  bool begin_partner_env_action();
  // One tick of the running environment action.
  void partner_env_action_step();
  // Puts the partner at a point of the room; false unless it is here and well.
  bool place_partner(const SceneSpawn& position);
  // The npc partner's input of this tick, with its decision text stored.
  PartnerInput partner_ai();
  // The partner as enemy code reads it, while an enemy targets it; false
  // without a partner.
  bool read_player2_state(ORVEK_ENEMY_PLAYER& out) const;
  // The second player takes an enemy's changes to the player state record;
  // false without a partner.
  bool apply_player2_hit(const ORVEK_ENEMY_PLAYER& in);
  // One motion step of the partner from the grabbing enemy's library while
  // it is linked, else from its body; -2 without a clip.
  std::int32_t set_player2_motion(std::int32_t rate, const DecodedMotion** record);
  // A blast against the partner's body.
  void check_player2_blast_hit(const EffectBlast& blast);
  // Damage from outside (the control command); false when refused.
  bool damage_partner(std::int32_t damage);
  // The partner's carried-over damage routine, while mode0 is 2.
  void partner_damage_step();
  // Starts collapsing (npc) or dying (local). Throws "Player 2 incapacity
  // motion missing" and "Player 2 crouch head node missing".
  void incapacitate_partner();
  // The collapse or dying motion up to its end frame, then downed or dead.
  void partner_incapacity_step();
  // A healed npc partner stands up again.
  void recover_partner();
  // The first frame of motion 45 with the lowest head of the partner's body,
  // found once per body the partner is built from (kept across rooms).
  std::int32_t partner_crouch_frame();
  // The enemy work at the pointer while it is still in the enemy table,
  // else null (a released work is never followed).
  ORVEK_ENEMY_WORK* live_enemy_work(ORVEK_ENEMY_WORK* work) const;
  // Whether the partner stands within reach of player 1 (the exchange).
  bool partner_within_reach();
  // Within reach, standing and (npc) not downed: weapons may be handled.
  bool partner_may_handle_weapons();
  // Equips (or unequips) the weapon of the partner's cell 2..9 (11 with the
  // side pack); false when refused.
  bool partner_equip_item(std::uint32_t cell);
  // Reloads the partner's selected firearm at the cell; true only when the
  // bag's items changed.
  bool partner_reload_weapon(std::uint32_t cell, std::uint32_t game_mode);
  // item_exchange_move between player 1's bag and the partner's, either way;
  // 5 when the partner is out of reach.
  std::uint32_t partner_exchange_item(ItemWork& player_bag, bool from_partner, std::uint32_t a, std::uint32_t b);
  // Uses the healing item of the partner's cell on the partner, reviving a
  // downed npc partner it heals.
  PartnerItemUse partner_use_item(std::uint32_t cell, std::uint32_t game_mode);
  // The camera cut pass of each tick (bridge/camera_cut_pass.cpp): keeps
  // camera_state on the host's camera `camera` of cut `cut`, switching or
  // restarting the cut, handing over to the event camera, the fixed camera
  // or the eye camera, computing the focus distances, moving the follow
  // point and blending; with `resolve` the target camera is aimed from the
  // scene's camera areas at the follow point. A fixed camera outside the
  // scene's cameras throws std::out_of_range. ORVEK_CAM_TRACE writes a
  // CAMBEFORE line and a CAMTRACE line per pass to the error stream.
  void camera_cut_pass(const Scene& scene, const SceneCamera& camera, std::size_t cut, bool resolve);

  // ---- Entity motion (entity_motion.cpp, motion_clocks.cpp) ----
  // The clip an entity plays as motion n of `source` (1 the room list, 0 its
  // library): the segmented lookup's clip, or, for a script motion started
  // with the interpolate flag on a stepping clip, the World's interpolating
  // copy of it (one per clip, shared by every entity that plays it).
  const DecodedMotion& entity_motion(const WorldEntity& entity, std::uint32_t n, std::uint8_t source);
  // entity_motion of the entity's own motion and source.
  const DecodedMotion& entity_motion_of(const WorldEntity& entity);
  // One pose per object of a room model: the base pose, or the entity's
  // motion mapped onto it (a clip with more channels than the model has
  // objects is reported once), with the entity's overrides laid over it; an
  // override beyond the pose is std::out_of_range.
  std::vector<ModelPose> entity_pose(const RoomActor& record, const WorldEntity& entity);
  // The node matrices of a room model under `root` (object_hierarchy.h); the
  // walk applies the base pose with the entity's overrides. Objects it does
  // not reach keep zero matrices.
  std::vector<BoneMatrix> room_model_node_matrices(const RoomActor& record, const WorldEntity& entity,
                                                   const float* root);
  // One step of the object walk in progress (room_model_node_matrices): the
  // matrix of the object at `address` under `parent`, then its children one
  // level deeper and its siblings at `depth` (ObjectHierarchyWalk's checks and
  // texts). Outside a walk it throws std::logic_error.
  void walk_object_node(std::uint64_t address, const float* parent, unsigned depth);
  // The ModelInstance with which a plain room model is decoded again: the
  // entity's poses (entity_pose) under the identity.
  ModelInstance actor_model_instance(const WorldEntity& entity, const RoomActor& actor);
  // Drops the node overrides that a running motion drives: of characters
  // (kinds 0 and 1) or of the other kinds.
  void release_motion_overrides(bool characters);
  // One tick of the motion clocks of characters (kinds 0 and 1) or of the
  // other kinds, then their latch.
  void advance_entity_motions(bool characters);
  // The frame count of player motion n (from the room list when the player
  // plays room motions), 0 when it does not exist.
  std::uint32_t player_motion_frames(std::uint64_t n) const;

  // ---- Model control (model_control.cpp) ----
  // The first room actor of (kind, index); throws "model control has no
  // realized model".
  const RoomActor& find_model_control(std::uint32_t kind, std::uint32_t index) const;
  // The skeleton node of model control c.
  std::uint32_t model_control_node(std::uint32_t kind, std::uint32_t index, std::uint32_t control) const;
  // Node n of the entity's model as posed now.
  ModelPose model_control(std::uint32_t kind, std::uint32_t index, std::uint32_t node);
  ModelPose model_control_at(std::uint32_t kind, std::uint32_t index, std::uint32_t control);
  // The entity's node overrides; a missing entity answers one shared empty
  // map, which nobody can change.
  const ModelNodeOverrides& node_overrides_of(std::uint32_t kind, std::uint32_t index) const;
  // The overrides of an existing entity to change, or null.
  ModelNodeOverrides* node_overrides_to_edit(std::uint32_t kind, std::uint32_t index);
  // Bit 31 of the first word of the model's object data (false when the word
  // lies outside the bytes).
  bool entity_model_ready(const RoomActor& record) const;
  EntityDrawInfo entity_draw_info(const RoomActor& record, const WorldEntity& entity) const;
  // A cut-listed entity (flag 0x40000000) is shown only in the cuts its four
  // cut bytes list.
  bool hidden_in_cut(const WorldEntity& entity, std::optional<std::uint32_t> cut = std::nullopt) const;
  // Shifts the texture coordinates of a character's own copy of its model;
  // never throws (a failure is reported and answers false).
  bool set_actor_uv_offset(const void* work, std::int32_t texture_offset, std::int32_t u, std::int32_t v);
  // The index of the character entity whose work `work` is.
  bool actor_id_of_work(const void* work, std::uint32_t& id) const;

  // ---- Entity matrices (entity_matrix.cpp) ----
  // The world matrix of node `node` of (kind, index), following attachment
  // chains upwards; a chain deeper than 32 links throws "cyclic entity
  // attachment". Callers outside pass depth 0.
  EntityMatrix entity_matrix(std::uint32_t kind, std::uint32_t index, std::uint32_t node, std::uint32_t depth = 0);
  // The offset moved by that matrix, or unchanged when there is none.
  NJS_VECTOR entity_point(std::uint32_t kind, std::uint32_t index, std::uint32_t node, const NJS_VECTOR& offset);
  // A character driven by its enemy work whose routine sets the work's root
  // matrix itself (work flg 0x1000).
  static bool work_owns_root_matrix(std::uint32_t kind, const WorldEntity& entity);
  // The room's mirror pass is on.
  bool mirror_active() const;

  // ---- Screen-space passes over the finished frame (scene_build/screen_passes.cpp,
  // render_texture_pass.cpp) ----
  // The screen polygons of the effect works; `second_pass` is the mirror's
  // second run.
  void draw_effects_2d(SceneRaster& raster, bool second_pass);
  // The effect panels (21, 134, 137, 138) and, with the mirror active, the
  // mirror's second run of the screen passes; `render_texture` inside the
  // full-screen render-texture pass.
  void draw_mirror_effects(SceneRaster& raster, bool render_texture);
  // While gm_flg has 0x100: the frame through the full-screen render texture
  // and the screen grid, true; else false and nothing is drawn.
  bool draw_fullscreen_render_texture(SceneRaster& raster, const Scene& scene, const SceneCamera& camera,
                                      bool wireframe);

  // ---- The player model (player_model.cpp) ----
  // Makes `asset` the player asset (null: none) and fills the node cache
  // from its skeleton.
  void bind_player_asset(const PlayerAsset* asset);
  // The room motion of the player's current motion number, when the player
  // plays room motions and the entry has frames; else null.
  const DecodedMotion* player_room_motion() const;
  // The cached pose (when it serves the current motion) under `overrides`.
  ModelNodeOverrides effective_player_overrides(const ModelNodeOverrides& overrides) const;
  // Node n of the player as model control poses it (model_control of kind 0).
  ModelPose player_model_control(std::uint32_t node);
  // Starts motion mtn on the cached player pose through the motion routine;
  // the node cache takes the posed nodes.
  void set_player_motion(std::uint64_t mtn, std::int32_t frm, std::uint32_t mode, std::uint32_t hokan,
                         std::int32_t rate);
  // The player's node poses now, without overrides.
  std::vector<ModelPose> player_enemy_motion_pose();
  // One world matrix per model control of the player; empty when there is
  // none or anything fails.
  std::vector<BoneMatrix> grab_pose_matrices() noexcept;
  // The matrix the player hangs from while its object link is on: the
  // room object's node matrix moved by the link offset and turned by the
  // player's angles; invalid (and reported) when that node has no matrix.
  EntityMatrix player_link_matrix();
  // The player's body for the collision routine: the flag words (of the
  // event interpreter, else the substitutes), player_cells, the heading, the
  // push allowance and the contact callback.
  WallCheckContext player_fields();
  // The posed Scene of the player; `matrices` receives the node matrices.
  Scene calc_player_model(const PlayerAsset& asset, std::vector<BoneMatrix>& matrices,
                          const ModelNodeOverrides& extra);
  // The same into `out`, whose storage (with player_scratch) is reused from
  // frame to frame.
  Scene& calc_player_model(const PlayerAsset& asset, std::vector<BoneMatrix>& matrices,
                           const ModelNodeOverrides& extra, Scene& out);

  // ---- Characters in motion (npc_posing.cpp, entity_scene.cpp, actor_scene.cpp) ----
  // Poses the characters (identity 1) that have a work of their own, with
  // their head look (control 8) and turn (control 11) as node overrides.
  void pose_npc_entities();
  // Refreshes player_pose_cache from the player's pose unless skipped;
  // errors keep the old cache.
  void refresh_player_node_cache();
  // Position and angles of the player's node for model control `control`
  // from the node cache; false without a bound asset or cache, or for a
  // control the asset does not map to a cached node.
  bool player_node_transform(std::uint32_t control, NJS_VECTOR& position, std::int32_t (&angles)[3]) const;
  // The node cache as overrides (position and angles of every node); empty
  // unless enabled and the cache holds one pose per skeleton node.
  ModelNodeOverrides player_node_overrides() const;
  // Character n posed at the origin with motion and clock, lit by one fixed
  // light; not ok when anything is missing or fails.
  EntityScene entity_scene(std::uint32_t n, std::uint32_t motion, std::int64_t clock);
  // The Scene of one room actor as the scene build draws it; its node
  // matrices go into object_map. False when a native work is not ready.
  bool actor_scene(const RoomActor& actor, WorldEntity& entity, Scene& out);
  // One tick of a character's face shown with model `asset`: its keys at its
  // face frame, the mouth from its lip stream while one plays.
  void step_entity_face(WorldEntity& entity, const PlayerAsset& asset);
  // The same for the per-tick passes: a face the room's data cannot drive
  // (a broken lip stream or key list) is reported among the gaps, not fatal.
  void step_entity_face_reported(WorldEntity& entity, const PlayerAsset& asset);

  // ---- Model publication (model_publication.cpp) ----
  // The model of (kind, index, part): the published one, else part `part`
  // of the entity's base model; null when there is none.
  const PlayerAsset* find_published_model(std::uint32_t kind, std::uint32_t index, std::uint32_t part) const;
  // Publishes copies of a posed model; throws "afterimage model publication
  // has incomplete objP/owP" (the previous entry stays) unless the three
  // lists have one entry per node.
  void publish_model(std::uint32_t kind, std::uint32_t index, std::uint32_t part, const PlayerAsset* model,
                     const std::vector<ModelPose>& objP, const std::vector<BoneMatrix>& owP,
                     const std::vector<std::uint32_t>& node_flags);
  // Whether the node of model control `control` is hidden (flag 0x08); a
  // control that names no node is hidden.
  bool is_node_hidden(std::uint32_t kind, std::uint32_t index, std::uint32_t part, std::uint32_t control) const;
  // The geometry of one model object for the afterimage effect, or null.
  std::shared_ptr<AfterimageScene> afterimage_scene(std::uint32_t kind, std::uint32_t index, std::uint32_t part,
                                                    std::uint32_t object);
  NpcHeadPose npc_head_pose(std::uint32_t n);
  // The x angle of node `control` of character n as model control poses it.
  bool npc_control_angle(std::uint32_t n, std::uint32_t control, std::int32_t& out);

  // ---- The player as enemy code sees it (bridge/player_state_exchange.cpp) ----
  // Fills the record from the player (the second player's state while the
  // world acts for it); false, the record untouched, without a player asset.
  bool read_player_state(ORVEK_ENEMY_PLAYER& out);
  // Writes an enemy's changes back with the host switches' rules (no damage,
  // no grab while enemy attacks are off) and the grab bookkeeping; false,
  // nothing changed, without a player asset.
  bool write_player_state(const ORVEK_ENEMY_PLAYER& in);
  // Node matrix n of the acting player; false for a node it does not have.
  bool player_node_matrix(std::uint32_t n, BoneMatrix& out);
  // One step of the player's motion through gkSetMotion (the holding enemy's
  // motion while mtn_enemy is set); -2, with a report, without that motion.
  std::int32_t set_motion_plp(std::int32_t rate, const DecodedMotion** record = nullptr);
  // One step of the event motion the world plays on the player itself
  // (player_exchange.event_motion; the step is byte 3 of player_control):
  // starts it, plays it once, holds it near the frame limit or stops it, then
  // poses the player with it when the body has that motion
  // (world/player_event_motion.cpp).
  void pl_smove08();
  // The clip of the player's motion number in the library it plays from
  // (the room's native table or the player's own motions), or null.
  const DecodedMotion* player_event_clip() const;
  // One motion step of an enemy work on its model record's nodes from the
  // object window on (bridge/motion_node_services.cpp): gkSetMotion's
  // result, or 0 after a report. A gap gkSetMotion names is filed, and traced
  // as an MTNDBG line while ORVEK_MTN_DBG is set.
  std::int32_t set_motion(ORVEK_ENEMY_WORK& work, std::int32_t step, std::int32_t mode);
  // The clip of the enemy that holds the player, or none.
  std::optional<ActiveEnemyRecord> active_enemy_record();
  // Frame count of the player's current motion; 0 when there is none.
  std::uint32_t active_enemy_motion();
  // Motion `index` of an enemy entity: from the room's motion list when the
  // entity plays it, else its model's own, else its enemy motion library;
  // null when none has it with frames.
  const DecodedMotion* enemy_motion_record(const WorldEntity& entity, std::uint32_t index);
  bool has_enemy_motion(const WorldEntity& entity, std::uint32_t index, bool native);
  // The acting player's wall-check body (player_fields for player 1; no
  // cells while the second player's are not part of the program).
  WallCheckContext acting_player_fields();

  // ---- The room enemy motion library pass (bridge/room_enemy_library.cpp) ----
  // Exchanges position and state with every en01 block of a character that
  // the dispatcher does not drive, keeps them out of the player's way and
  // takes their motion from the room's enemy motion library.
  void run_room_enemy_library();
  // Clears or sets flg 0x400000 by whether the player's set motion reached
  // its last frame.
  void mark_player_motion_end();
  // While the player is in a special mode (4 to 6) and runs: settles its
  // flag words and stored position and lets its pending step run.
  // (world/held_player_step.cpp)
  void player_special_mode_step();

  // ---- Enemy models (bridge/enemy_model_pass.cpp) ----
  // Poses every drawn enemy model at the end of the player pass.
  void enemy_model_pass();
  // The event side's recalculation of one enemy: `what` picks motion,
  // model and linked children (0 all, 2 motion, 3 model, 4 children, 5
  // motion and model, 6 motion and children, 7 model and children).
  void recalc_enemy_model(WorldEntity& entity, std::int32_t what);
  // The world matrix of joint `joint` of the enemy in slot `slot`; never throws.
  EntityMatrix enemy_joint_matrix(std::uint32_t slot, std::uint32_t joint);

  // ---- Push blocks and water (bridge/push_block_walls.cpp) ----
  // One push step of the player; false without a push-block module or push.
  bool player_push_step(std::uint8_t input);
  // Clip `motion` of the push library (0 push start and return, 1 push
  // loop), or null. Stand-in: no push library is loaded yet; reports
  // "World::push_library_motion: not built yet" and answers null.
  const DecodedMotion* push_library_motion(std::uint32_t motion);
  // Appends (kind, value) to the host request list (kind 0: a vibration
  // with the value as its pattern).
  void queue_host_request(std::int32_t kind, std::int32_t value);
  // Plays program `number` (its low byte) of sound bank 2 on room effect
  // channel 6; nothing without a sound context.
  void request_room_se(std::int32_t number);
  // Room object n (made when missing) takes v as its current and its target
  // state value.
  void set_object_value(std::uint32_t object, std::int32_t value);
  // Once per tick after the host wrote the listener: the positional voices
  // and then the object requests are updated with the room's occlusion
  // probe (-28 between two points a wall separates while the room's sound
  // flag word has bit 2, else 0). Nothing without a sound context.
  void update_sound_listener();
  // The occlusion probe between two points.
  int sound_occlusion(const NJS_VECTOR& from, const NJS_VECTOR& to);
  // Whether the point lies in a water box (an active shape-3 floor record
  // of kind 1: the room's, then the push areas, bounds included); `top` is
  // the surface height of the first that holds it.
  bool check_water(const NJS_VECTOR& point, float& top) const;
  bool water_box_at(const NJS_VECTOR& point, float& top, float& height) const;

  // ---- Event-side enemy entries (bridge/event_enemy_entries.cpp) ----
  bool event_enemy_blood(std::uint32_t character, std::int32_t joint, std::int32_t kind, std::uint32_t flags,
                         std::int32_t degrees, const NJS_VECTOR& point);
  bool event_move_enemy(std::uint32_t character, NJS_VECTOR& point, bool relative, std::int32_t value);
  bool set_enemy_words(std::uint32_t slot, std::int32_t a, std::int32_t b);
  bool enemy_index_of_work(const ORVEK_ENEMY_WORK* work, std::uint32_t& slot) const;
  // The character entity a work stands for: the host of a work of the enemy
  // table (only when that is one of this world's characters or enemy
  // children), else the actor whose own work it is; null for none. `words`
  // gets the work whose life and display words tell the character's state.
  WorldEntity* character_of_work(const void* work, const ORVEK_ENEMY_WORK** words = nullptr);
  bool linked_object_angle(const ORVEK_ENEMY_WORK* work, std::uint32_t object, std::int32_t& angle);

  // Members in record order.
  std::vector<std::array<std::uint8_t, 32>> frame_records;
  float world_scale = 0;
  std::uint32_t view_angle = 11832;  // 65 degrees
  std::function<void()> frame_hook;
  std::uint8_t player_hidden = 0;
  std::uint8_t player_scripted = 0;
  WorldEntity player_entity;
  std::uint8_t event_camera_on = 0;
  std::int32_t event_camera_index = 0;
  std::int32_t fixed_camera_index = 0;  // no meaning until fixed_camera_on
  std::uint8_t fixed_camera_on = 0;
  std::vector<EffectLink> effect_links;
  std::uint8_t room_bytes_changed = 0;
  Bytes room_bytes;
  std::uint64_t room_header_offset = 0;
  std::int32_t sp_flags = -1;
  std::unique_ptr<PlayerPush> push_blocks;
  std::unique_ptr<CollisionWallSet> wall_set;
  EventVm* event_vm = nullptr;  // bound by the host
  ORVEK_PLAYER_ACTION* player_action = nullptr;  // bound by the host
  std::uint64_t player_stands = 0;               // stands put through stand_player_motion
  FlagSubstitutes flag_substitutes;
  std::uint8_t player_control[4] = {1, 0, 0, 0};
  PlayerControlRequest player_control_request;
  PlayerMotionRequest player_motion_request;
  std::int32_t player_event_hold = 0;         // 1 or 4 while an event holds the player's motion
  std::int32_t settle_frames = 0;             // frames the host still lets the room settle; counted down each tick
  std::optional<std::int32_t> host_value_request;  // a value for the host, taken once
  std::function<void(bool in_hands)> player_hand_change_hook;  // the host swaps the player's hand models
  ORVEK_PLAYER_LOOK* player_head = nullptr;  // the host's look record while the player's model has a head
  RoomLipStreams room_lip_streams;
  std::optional<EffectSnapshot> effect_snapshot;  // taken and put back by event scripts
  PlayerStateBlock player_state;
  const PlayerAsset* player_asset = nullptr;  // host-owned
  std::uint8_t native_player_motions = 0;
  std::int64_t player_motion_rate = 0x10000;
  std::array<std::uint8_t, 84> player_block{};
  std::array<std::uint8_t, 25> hold_record{};
  std::array<std::uint8_t, 56> player_words{};
  std::vector<ModelPose> player_pose_cache;
  std::vector<ModelPose> player_pose_vector;
  std::uint8_t pose_cache_flags[2] = {};  // cache valid, skip
  std::int64_t player_motion_marker = -1;
  std::uint8_t player_flag = 0;
  std::vector<BoneMatrix> player_matrices;
  std::map<PublishedModelKey, PublishedModel> published_models;
  void* pose_pointers[3] = {};
  CutOverride cut_override;
  // Camera bookkeeping, 32-bit words: word 1 the camera state word, word 2
  // the camera request word (the two words the frame snapshot shows).
  std::array<std::uint8_t, 48> camera_words{};
  // (world_hooks.cpp)
  std::uint32_t camera_words_at(std::size_t n) const;
  void set_camera_words_at(std::size_t n, std::uint32_t value);
  NJS_VECTOR* camera_offset = nullptr;  // added to the active camera's position; the camera's owner's
  std::function<void(std::uint32_t colour, std::int32_t frames)> screen_fade;
  std::function<std::uint32_t()> previous_fade_colour;
  std::map<std::uint32_t, std::uint32_t> fade_map;
  std::array<std::uint8_t, 64> fade_words{};
  std::function<void()> room_hook;
  SceneSpawn* player_pose = nullptr;              // host-owned position and angles
  std::uint64_t* player_motion = nullptr;         // host-owned motion number
  std::int64_t* player_motion_clock = nullptr;    // host-owned motion clock, 16.16
  GameSound* sound = nullptr;                     // host-owned sound context
  std::array<EventTaskWorld, 16> task_worlds{};  // one per event task slot
  // Never erase an effect entity: effect_entities keeps their addresses.
  std::map<EntityKey, WorldEntity> entities;
  std::optional<PartnerActor> partner;
  std::map<std::uint32_t, std::uint32_t> partner_map;  // enemy slot -> its last target (1 the partner)
  std::set<std::string> partner_notes;                 // the partner's reports, each text once
  std::filesystem::path data_root;
  std::filesystem::path mods_root;     // empty without mods
  std::set<std::string, std::less<>> diagnostics;  // distinct report texts
  SpareReportTexts report_text_spares;      // storage the next new texts are written into
  static constexpr std::size_t kReportTextSpares = 32;  // spare texts a World starts with
  ReportSinkRelease report_sink_release{&diagnostics};  // takes the thread's report sink back
  std::set<std::string> host_notes;
  std::map<std::uint32_t, SceneTexture> render_targets;
  std::int32_t world_mode = 0;
  std::uint8_t link_anchor = 0;        // what the permanent linked effect's lkwkp points at
  std::unique_ptr<EffectParticles> particles;
  ORVEK_ENEMY_TABLE enemy_table{};
  ORVEK_ENEMY_DISPATCH enemy_dispatch{};
  ORVEK_ENEMY_SERVICES enemy_services{};
  std::vector<std::shared_ptr<void>> owned_records;
  std::uint64_t enemy_word = 0;
  std::vector<CollisionWall> wall_list;     // appended by carried-over routines
  std::vector<CollisionWall> moving_walls;  // mwalp
  ORVEK_ZONZON_SERVICES zonzon_services{};
  // The caches ORVEK_ZONZON_SERVICES reads walls, floors and areas from, as
  // fresh as their last refresh.
  std::vector<CollisionWall> wall_cache;
  std::vector<CollisionWall> floor_cache;
  std::vector<CollisionWall> area_cache;
  std::vector<DeferredEnemyRequest> deferred_enemy_requests;  // drained by the next enemy pass
  std::vector<std::unique_ptr<std::uint8_t[]>> enemy_allocations;  // blocks handed to enemy works
  std::uint64_t enemy_allocation_total = 0;
  std::uint8_t enemy_ai = 1;                // off: the enemy control runs no work
  std::int32_t acting_player = 0;           // 0 player 1, 1 player 2
  NJS_VECTOR last_line_hit{};               // hit point of the last line check
  NJS_VECTOR last_line_normal{};            // normal of the face that check hit
  WorldBindingRelease binding_release{this, &enemy_table, &zonzon_services};
  std::vector<ORVEK_ENEMY_WORK*> enemy_list;
  std::deque<WorldEntity> enemy_children;   // entities spawned by enemies
  ActorWords actor_words;
  std::vector<RoomActor> room_actors;
  ActorFlags actor_flags;
  FrameFlags frame_flags;
  std::map<std::uint32_t, std::uint32_t> event_motion_map;
  std::array<std::int32_t, 20> event_words = {-1};
  std::vector<ModelPose> pose_vector;
  std::array<std::uint8_t, 16> line_check_words{};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> event_pairs;
  std::array<std::vector<std::uint32_t>, 3> draw_lists;
  std::int32_t pass_word = 0;
  std::function<void()> light_hook;
  std::function<void()> camera_hook;
  PassFlags pass_flags;
  std::int32_t current_weapon = 0;
  std::int32_t weapon_object_word = 0;      // first combat exchange word (0x2: weapon 18's shot is out)
  CombatWorldMirror combat_mirror;          // player 1's camera requests and weapon state
  std::int32_t weapon_word = 0;             // second combat exchange word: the case ring index
  std::vector<ORVEK_ENEMY_WORK> model_scratch;  // model_work_of's record
  PlayerLife player_life;
  std::uint32_t ts_flg = 0xFFFFFFFFu;       // draw and pass bits of the object, effect and camera passes
  std::int32_t stage = 0;
  std::int32_t room = 0;
  std::int32_t npc_count = 0;
  std::array<std::uint8_t, 16> room_words{};
  std::int32_t variant = 0;
  std::int32_t show_hidden_objects = 0;
  EyeCamera eye_camera;
  RoomViewValues room_view_values;
  ViewTail view_tail;
  std::array<std::map<EffectPassKey, std::int32_t>, 3> effect_pass_maps;  // previous, current, scene build
  std::vector<std::uint8_t> effect_vector;
  std::vector<EffectSlot> eff;              // eff[512]; capacity 512 from construction
  // While a drain places its requests nothing frees a slot, so the slots
  // below this floor, all busy at the last placement, need no second look.
  // Only set while flush_effect_requests places requests.
  std::optional<std::uint32_t> effect_busy_floor;
  // The slots the object link pass walks, in index order: made by
  // refresh_effect_walk as the pass begins, and every slot handed out during
  // the pass (by alloc_effect_slot or to the particle pool) joins at once, so
  // that a work started above the walk's place runs in the same pass, as one
  // started below it does not. Anything else that writes the table between
  // passes is seen by the next refresh.
  EffectSlotSet effect_walk;
  // The entity of each effect slot once known (entities are never erased, so
  // the address holds), and whether it is fresh: as made but for what
  // placing, publishing and the motion latch write. Handing the slot out
  // makes it fresh; entity() and find_entity(), whose callers may write
  // anything, make it stale. A fresh entity is reused by putting back only
  // those words, which spares rewriting the whole entity per placed request.
  std::array<WorldEntity*, kEffectSlots> effect_entities{};
  std::bitset<kEffectSlots> effect_entity_fresh;
  std::uint32_t effect_flags = 0;           // the effect system's flag word
  std::vector<EffectFlash> flash_lights;    // entry 0 is the flash of the effect code
  std::bitset<kEffectSlots> effect_backfacing;  // slots whose polygon faced away at the last scene build
  EffectStartCounts effect_starts;          // works that ran their first frame, by effect id
  std::uint8_t effect_signal_latched = 0;   // the effect code's one-shot signal was answered in this room
  std::uint32_t effect_signals = 0;         // signals answered
  std::map<std::uint32_t, std::vector<SceneTexture>> effect_textures;
  std::vector<std::uint32_t> efid;          // room effect number -> eff slot
  std::array<Bytes, 4> common_effect_groups;  // groups 0, 1, 7, 13
  std::vector<SceneTexture> common_effect_textures;
  std::optional<std::shared_ptr<void>> shared_effect_model;
  std::vector<std::shared_ptr<const ShadowGeometry>> common_shadow_models;
  std::vector<DecodedMotion> room_motions;
  std::vector<std::vector<FacialKey>> room_mask_keys;
  std::vector<std::uint32_t> room_mask_ids;
  std::vector<Bytes> room_blocks;
  std::map<std::uint32_t, DecodedMotion> room_merged_motions;  // key: the lower clip
  std::map<const DecodedMotion*, DecodedMotion> entity_motion_variants;
  std::map<std::uint32_t, EnemyMotionLibrary> enemy_motion_library;
  std::vector<CollisionWall> room_walls;    // walp
  std::vector<CollisionWall> sound_floors;  // flrp
  std::vector<CollisionWall> extra_walls;   // push-block stair areas, rebuilt each frame
  WorldHookHolder world_hook_holder;
  std::vector<CollisionWall> zone_list;     // route zones (rutp)
  Bytes route_table;                        // ruttp: zone count squared next-zone bytes, row-major
  std::int32_t en01_mode = 0;               // the mode the room's en01 headers were set up with
  std::uint8_t character_blocks_done = 0;   // setup_character_blocks has run
  Bytes floor_bytes;
  FloorWords floor_words;
  float room_height = 0;                    // h, the default wall height
  std::array<float, 32> floor_heights{};    // grand: level L at index L + 2
  // Shared by the room's following enemies; draws from the collision step's
  // own generator (collision_step_rand), which nothing else advances.
  TransitionState follower_transitions{0, 0, 0, &collision_step_rand};
  std::vector<EventCamera> event_cameras;
  EventCameraPlayback cut_state;
  SceneCamera active_camera;                // written by the first frame's camera pass
  std::uint8_t camera_valid = 0;
  CameraWord camera_word;
  std::array<std::array<NJS_VECTOR, 20>, 4> camera_history{};  // positions, angles, fov and fog, fog colour
  std::array<std::uint8_t, 28> camera_block{};
  SceneCamera event_pose_camera = default_scene_camera();
  std::uint32_t event_key_colour = 0;       // the switched-to key's back colour, 0xRRGGBB
  float event_key_values[2] = {};           // the switched-to key's two fog values
  float cut_view_values[8] = {2.0f, 20000.0f, 2.0f, 20000.0f, 320.0f, 240.0f, 2047.0f, 2047.0f};
  std::uint32_t current_cut = 0;            // no meaning until cut_set
  std::uint8_t cut_set = 0;                 // a cut was selected
  std::uint8_t cut_set_bytes[3] = {};
  CameraState camera_state = initial_camera_state();
  std::vector<SceneCamera> room_cameras;    // cutp
  CameraFlags camera_flags;
  // The camera cut pass's own state. Its forced restart of the cut is
  // cut_reapply, its re-run of gkInitActiveCamera camera_flags.reset, its
  // follow point camera_reference (moving toward camera_flags.saved_position)
  // and its camera-area state fog_state.area_aim_mask.
  std::uint8_t cut_lock = 0;                // the event side holds locked_cut
  std::uint32_t locked_cut = 0;
  std::uint8_t depth_dirty = 0;             // the next pass derives the clip range from the cut's own pair
  std::uint8_t head_camera_valid = 0;       // the cut's head camera: where the focus distances are measured to
  std::int32_t head_angles[3] = {};         // x, y, z in angle units
  float head_distance = 0;
  NJS_VECTOR head_base{};
  float focus_near = 0;                     // cut flag 0x40
  float focus_far = 0;                      // cut flag 0x80
  FogState fog_state;
  std::int32_t cut_fog_mode = 2;
  FogTable fog_table;
  std::uint64_t fog_word = 0;
  std::vector<RoomLight> room_lights;       // lgtp
  std::vector<RoomLight> cut_lights;
  std::vector<NJS_VECTOR> lock_points;      // spawn positions (posp)
  ModelMap object_map;
  // Node alphas the scene build puts on node-bound triangles, by (kind,
  // index, part, node): [0] objects and items, [1] characters, the player
  // and the objects of rooms (7, 10) and (3, 6), [2] the afterimage copy.
  std::array<std::map<NodeAlphaKey, std::uint8_t>, 3> node_alpha_tables;
  std::array<float, 3> tint_state = {1.0f, 1.0f, 1.0f};  // the ambient tint carried from frame to frame
  Scene scene_build_scratch;  // the scene build's storage for one posed model, kept across frames
  AmbientChannels ambient_channels;
  std::uint32_t back_colour[2] = {};
  std::uint8_t background_enabled = 0;
  std::uint32_t face_texture_set = 0;       // the texture set the faces of the room are drawn with
  // The camera cut blend as the state dump shows it: whether a blend from
  // one cut to the next runs and its frame clock. No blend runs yet.
  std::uint8_t camera_transition = 0;
  std::uint32_t camera_clock = 0;
  std::map<std::uint32_t, std::vector<std::uint8_t>> object_routine_map;
  std::int32_t water_word = 0;
  std::vector<std::uint32_t> render_pixels;
  std::uint8_t render_texture_room = 0;     // stage 1, room 5: the room with the small monitor screen
  std::array<std::array<std::uint8_t, 28>, 256> render_cells{};
  // The full-screen render texture's rasters and scene, kept across frames.
  std::shared_ptr<ScreenRenderTexture> screen_render_texture;
  float render_scale = 1.0f;                // vertical projection value of the render-cut views
  // The small in-world screens: effect slots that show another cut's view
  // (only the first is rendered), slots never rendered, and the latch that
  // keeps the render going once a cut switch started it.
  std::vector<std::uint32_t> ren_idx;
  std::set<std::uint32_t> render_cut_excluded;
  std::uint8_t render_cut_latch = 0;
  Thermometer thermometer;
  std::map<std::uint32_t, Object100Program> type100_programs;  // by room object index

  // ---- The player in the room, its cameras and fog ----
  std::uint8_t player_present = 1;          // the room has a player to move
  // The step-height character, set at room load: 0 for the first
  // character's bodies, whose walks, pushes, slides and falls move a body
  // 16.5 high; the others' is 17.5 high.
  std::int32_t player_character = 0;
  float player_body_height() const;
  // The push module's request word: the index, in the combined wall list, of
  // the push-counting wall (a block's box) the player's last move pressed,
  // 0 for none; a walk hands it to the module to start a push.
  std::uint32_t push_state = 0;
  // The push request of a pressed wall: its index when it is a push block's
  // own wall, else 0.
  std::uint32_t pressed_block_wall(std::int32_t pressed) const;
  float player_step_speed = 0;              // the control step's last step speed
  std::uint32_t player_input_activity = 0;  // 0x100 a button pressed, 0xF an axis changed this tick
  std::uint8_t push_moved = 0;              // the last push step moved the player
  std::uint8_t push_active = 0;             // a push was running after it
  std::int32_t push_parameters = 0;
  std::vector<std::uint32_t> push_block_objects;  // room-object indices of the push blocks
  PushBlockFactory push_block_factory = make_player_push;
  CameraReference camera_reference;         // the player as the cut tracking sees it
  std::int32_t eye_pitch = 0;               // the eye camera's x angle (view_angle is its field of view)
  std::int32_t back_colour_delay = 0;       // frames until the delayed back colour
  std::uint8_t back_colour_applied = 0;     // the delayed back colour was applied
  std::uint8_t cut_reapply = 0;             // the next camera pass re-applies the current cut with its fog
  // What the host's pad gave this tick (masked while cb_flg has 0x4); bit 0
  // is the button the revolving door waits for.
  std::uint32_t held_buttons = 0;
  // The turn the revolving door asks of the player control.
  PlayerTurnRequest player_turn;
  // set_player_motion takes the player's clips from the push library.
  std::uint8_t push_library_selected = 0;
  // Requests for the host, (kind, value), in the order they were made; the
  // newest 64 are kept when nobody drains them.
  std::vector<std::pair<std::int32_t, std::int32_t>> host_requests;
  // Storage of query_walls, and of the areas and floors of the bridge's
  // per-work wall queries.
  mutable std::vector<CollisionWall> query_wall_storage;
  std::vector<CollisionWall> query_area_storage, query_floor_storage;
  // Every clip the World decodes (room motions and library clips) is charged
  // here; a room whose clips would pass the limit is refused.
  SharedMotionBudget motion_budget{0, kMaxWorldMotionBytes, "room motions exceed the world's decode budget"};

  // Posing state of the player model and the cut-listed entities, and the
  // motion routine set_player_motion calls (replaceable for tests).
  PlayerModelState player_model;
  CutHiding cut_hiding;
  SetMotionRoutine set_motion_routine = &gkSetMotion;
  // The node, flag and gap lists set_motion hands gkSetMotion, reused.
  std::vector<ModelPose> motion_scratch_nodes;
  std::vector<std::uint32_t> motion_scratch_flags;
  std::string motion_scratch_gap;
  BodyCells player_cells;  // the player's motion cells the push and step code share
  PosingScratch player_scratch;  // storage the player's posing keeps across frames
  // Storage the actor scenes keep across frames: the posing and decode
  // buffers and the spare list the model-control matrices are gathered in.
  PosingScratch actor_scratch;
  std::vector<BoneMatrix> actor_control_spare;

  // ---- The host's links for its hooks, its camera cut check and its frame ----
  std::function<void()> weapon_flag_hook;             // sets the first of the weapon-draw flags
  std::function<void(bool value)> weapon_flag_set_hook;  // stores the second
  std::function<void(std::uint32_t bits)> pad_consume_hook;  // clears pressed pad bits of the tick
  std::function<std::optional<SceneSpawn>(const DoorRequest&)> partner_spawn_hook;
  NJS_VECTOR* position_probe = nullptr;     // the host's probe point, zeroed by every room load
  std::uint8_t camera_lock = 0;             // the cut check leaves the camera as it is, not even re-aimed
  std::uint32_t state_flags = 0x1;          // bit 0x1 shows the player
  std::int32_t player_visible_frames = 0;   // frames a hidden player is still drawn
  std::uint8_t player_append_suppressed = 0;  // the frame does not append the player body
  std::set<std::string> render_warnings;    // texts of the scene drawing, reported once per run by the frame
  std::uint8_t player_floor_flag = 0;       // the player stands on a floor area kept out of the mirror view
  // ---- The player pass and the effect routines' hooks ----
  std::uint32_t pad_trigger = 0;            // buttons pressed this tick as carried-over code sees them
  std::uint64_t frame_count = 0;            // player passes so far
  std::uint32_t frame_sp_flags = 0;         // sp_flags of the last player pass
  std::uint32_t effect_run = 0;             // bit 0 runs the effect works whatever sp_flags says
  // The records of the world-side effect programs (the dial lock drives
  // `thermometer`), and the pair of words the pouring puzzle keeps aside
  // while it runs.
  EffectGrabber grabber;
  std::int32_t pour_saved_words[2] = {};
  std::uint32_t draw_flags = 0;             // 0x10 maps the effects' linked nodes
  std::uint8_t player_object_link = 0;      // the player hangs from a room object
  PlayerProbe player_probe;
  std::vector<BoneMatrix> probe_matrices;   // the probe's posed player, kept from pass to pass
  Scene probe_scene;
  std::vector<CollisionWall> effect_walls;  // the effects' copy of the wall list, rebuilt every pass
  std::vector<CompactWall> effect_floor_areas;  // the effects' copy of the push areas, rebuilt every pass
  std::vector<EffectSprite*> effect_draw_works;
  // The extra works' blocks, each handed out again once no work holds it;
  // one for every slot of the table is made with the World.
  std::vector<std::shared_ptr<EffectExtraWork>> extra_work_blocks;
  // Part lists with room for a particle work's quads, one for every slot of
  // the table, made with the World; a slot takes one when it is first
  // handed out with less room.
  std::vector<std::vector<CustomEffectPart>> slot_part_room;
  // The texture animation records of the works that ramp a UV table, likewise.
  std::vector<std::shared_ptr<EffectRapAnm>> anim_records;
  EffectOutbox effect_outbox_spare;         // the storage the outbox gets back after each flush
  std::uint32_t effect_flush_depth = 0;     // flushes running (one inside another is possible)
  // (offset, value) writes to the player's work fields, applied and emptied
  // by the host's hand-off each tick.
  std::vector<std::pair<std::uint32_t, float>> pexp_float_list;
  PlayerHitRecord player_hit;
  std::vector<std::pair<std::int32_t, std::int32_t>> room_effect_params;  // rom->effp

  // ---- The afterimage budget, the beam test and the enemy pose ----
  std::uint64_t afterimage_bytes = 0;       // reserved since bit 2 of effect_flags opened the budget
  // Decoded hit models, added on first use and kept for the world's life.
  std::map<HitModelKey, std::vector<ModelCollisionMesh>> hit_models;
  std::uint64_t hit_model_decodes = 0;      // hit models decoded so far
  BeamSearch beam_search;                   // the state of the running check_collision_player
  // Tests the beam from point to end against the hit models of the player
  // and the player-like characters; end moves to each nearer hit. The object
  // number of the last object hit, or -1. (bridge/beam_collision.cpp)
  std::int32_t check_collision_player(const NJS_VECTOR& point, NJS_VECTOR& end);
  // Tests objects 0 to count - 1 of a hit model under matrices base + i
  // against beam_search, reporting `text` with the reason when a body cannot
  // be tested further.
  void test_hit_model(const HitModelKey& key, const std::vector<BoneMatrix>& matrices, std::size_t base,
                      std::size_t count, const char* text);
  // The node matrices of a character posed for the room enemy motion
  // library at its position and frame; empty when it cannot be posed.
  // (bridge/world_host_hooks.cpp)
  std::vector<BoneMatrix> enemy_pose_matrices(WorldEntity& entity, std::uint32_t index);

  // Last member, so the hooks find no World from the start of its destruction on.
  WorldHookOwner hook_owner{this};

  // ---- The player as enemy code sees it, and the enemy switches ----
  PlayerExchangeState player_exchange;
  PlayerHandoff handoff;                    // requests for the host and the host's mirrors
  std::uint8_t enemy_attacks = 1;           // off: enemies neither hurt nor grab the player
  std::uint8_t enemy_grab = 1;              // off with enemy attacks on: a hit takes the partner's hp only when it heals
  std::uint8_t hp_loss_switch = 1;          // off: the player loses no hp to enemies
  PlayerBlastHit player_blast;
  ModuleWorldWords module_words;            // words only the enemy modules' services use

  // ---- World state that enemy code reaches (bridge/world_state_services.cpp) ----
  // A zeroed block of `length` bytes (one for 0) owned by the world until it
  // is destroyed; null when the running total plus the length would pass
  // kWorldAllocLimit. The test is made in 64-bit arithmetic, so no length
  // wraps it; the total grows by the length after rounding it up to 64.
  void* world_alloc(std::uint64_t length);
  // (channel, pattern) pairs for the controller vibration, started in order
  // and emptied by the host's hand-off each tick.
  std::vector<std::pair<std::int32_t, std::int32_t>> vibration_request_list;
  // The host's game hook (code, a, b) -> int; may be unbound.
  std::function<std::int32_t(std::int32_t code, std::int32_t a, std::int32_t b)> game_hook;
  LiftMachineFields lift_machine;
  SubeventState subevent_state;
  std::uint32_t last_effect_colour = 0;     // the colour of the last short-form effect table request
  std::uint16_t player_status_bits = 0;     // player 1's status bits
  float player_reference_height = 0;        // the height player 1's node pushes are measured at
  PartnerCombat partner_combat;
  std::set<std::uint32_t> player_overridden_nodes;  // player nodes enemy code has overridden
  // Model byte copies an entity emptied or replaced while carried-over code
  // may still hold pointers into them; freed with the world.
  std::vector<std::vector<std::uint8_t>> retired_model_bytes;
  // Moves the entity's private copy of model 0's bytes (and, with
  // other_models, those of its other models) to retired_model_bytes; the
  // next edit copies the model again. (bridge/module_model_services.cpp)
  void retire_model_bytes(WorldEntity& entity, bool other_models);

 private:
  // The walk room_model_node_matrices runs; null between walks.
  ObjectHierarchyWalk* object_walk_ = nullptr;

  static CameraState initial_camera_state() {
    CameraState state;
    state.camera = default_scene_camera();
    return state;
  }
};

// The footstep sound of the floor under the player's node `node` (or its
// own position for kPlayerRootNode), posed at the player's motion and frame:
// the floor attribute there is played as object sound of `kind` on slot 1
// at the listener. A motion the asset lacks or a node beyond its model is
// reported ("gkCheckFloorSound: owP ohne Spielerclip", "gkCheckFloorSound:
// owP[node] ausserhalb des Modells") and plays nothing.
void gkCheckFloorSound(World& world, const PlayerAsset& asset, std::uint32_t node, std::int32_t kind);

// An explosion with its debris at the point, along the active camera's view;
// false (and a report) without a valid camera, or when a request failed.
bool gkSetExplosionEffect(World& world, const NJS_VECTOR& point);

}  // namespace orvek
