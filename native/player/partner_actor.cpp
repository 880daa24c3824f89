// The partner actor in the World: built at every room load and at a mode
// switch, its progress kept, its motion played and its model posed, and its
// place in the frame scene.
#include <cstring>
#include <stdexcept>

#include "assets/model_posing.h"
#include "assets/njmath.h"
#include "assets/room_source.h"
#include "player/gk_set_motion.h"
#include "world/world.h"

namespace orvek {

namespace {

// Kept in flg by step_partner_motion for as long as the clock stands on the clip's last frame.
constexpr std::int32_t kLastFrameBit = 0x400000;
constexpr std::uint32_t kFlgBase = 0x919;
constexpr std::uint32_t kFlgArmed = 0x20000;
constexpr std::uint32_t kStflgBase = 0x40000000;
constexpr float kProbeLift = 12.5f;

// Masking gives 0..0xFFFF, so an angle of -0x4000 that was saved comes back as 0xC000, equal
// modulo 0x10000.
std::int32_t heading_of(const SceneSpawn& p) { return static_cast<std::int32_t>(p.word & 0xFFFFu); }

// The place a stored position gives the entity: x, y, z, the heading and the
// two further angle words of its eight spare bytes.
void put_position(WorldEntity& e, const SceneSpawn& p) {
  e.position = {p.x, p.y, p.z};
  // The order of the two spare words, angle[0] then angle[2], must match take_position, or a saved
  // partner comes back with them swapped.
  std::int32_t further[2];
  std::memcpy(further, &p.extra, sizeof further);
  e.angle[0] = further[0];
  e.angle[1] = heading_of(p);
  e.angle[2] = further[1];
  e.draw_yaw = e.angle[1];
}

// Inverse of put_position. Only the heading half of the word is replaced: stored_word 0x00031234
// with an angle of -1 gives 0x0003FFFF, so whatever the upper half held survives a save.
SceneSpawn take_position(const WorldEntity& e, std::uint32_t stored_word) {
  SceneSpawn p;
  p.x = e.position.x;
  p.y = e.position.y;
  p.z = e.position.z;
  p.word = (stored_word & 0xFFFF0000u) | (static_cast<std::uint32_t>(e.angle[1]) & 0xFFFFu);
  const std::int32_t further[2] = {e.angle[0], e.angle[2]};
  std::memcpy(&p.extra, further, sizeof further);
  return p;
}

}  // namespace

// Notes each distinct text once; a repeat on later ticks adds nothing until create_partner clears
// the set.
void World::partner_report(std::string_view text) {
  if (partner_notes.find(std::string(text)) == partner_notes.end()) partner_notes.emplace(text);
}

// Compares the progress record with the world's own stage, room and variant, so it follows the
// record and not the actor: an actor can exist here while its partner is recorded in another room.
// Saving and drawing both depend on this answer.
bool World::partner_in_player_room() const {
  if (!partner || !partner->progress) return false;
  const Player2Progress& p = *partner->progress;
  return p.present && p.room[0] == std::uint32_t(stage) && p.room[1] == std::uint32_t(room) &&
         p.room[2] == std::uint32_t(variant);
}

// Builds the new actor in a local and moves it into World::partner only once it is complete, so an
// exception thrown before the move leaves the former actor in place. A null progress starts a new
// record for the character; otherwise the record passed in is shared, and enter_room updates it.
void World::create_partner(std::int32_t mode, std::shared_ptr<const PlayerAsset> asset, const SceneSpawn& position,
                           std::int32_t character, std::shared_ptr<Player2Progress> progress,
                           std::uint32_t entry_kind) {
  if (mode == 0) {
    partner.reset();
    partner_notes.clear();
    return;
  }
  if (!asset || character < 0 || character > 3 || !asset->has_motion(kPartnerIdleMotion))
    throw std::invalid_argument("Player 2 requires a playable asset and idle motion 42");

  PartnerActor a;
  // The body is copied because combat poses it; source remembers the one handed in without keeping
  // it alive.
  a.asset = std::make_shared<PlayerAsset>(*asset);
  a.source = asset;
  a.progress = progress ? std::move(progress) : std::make_shared<Player2Progress>(character);
  a.combat = std::make_shared<CombatController>(data_root, mods_root);
  a.mode = mode;
  a.character = character;
  Player2Progress& p = *a.progress;

  const RoomIdentity here{std::uint32_t(stage), std::uint32_t(room), std::uint32_t(variant)};
  // Must run before the entity is placed: it decides whether the partner comes along and updates
  // the room that the floor choice below and partner_in_player_room read.
  const SceneSpawn placed = p.enter_room(mode, here, position, entry_kind);

  WorldEntity& e = a.entity;
  put_position(e, placed);
  e.hp = p.bag.hp;
  e.model = a.asset.get();
  e.motion = kPartnerIdleMotion;
  e.motion_clock = 0;
  e.motion_on = 1;
  a.flg = kFlgBase | (p.bag.weapon >= 2 ? kFlgArmed : 0u);
  a.stflg = kStflgBase;
  const bool here_now = p.present && p.room[0] == here.stage && p.room[1] == here.room && p.room[2] == here.variant;
  // This world's floor levels mean nothing for a position in another room, so a partner left
  // behind keeps its stored floor.
  a.floor = here_now ? floor_level(e.position) : p.floor;
  a.last_position = e.position;
  a.probe = {e.position.x, e.position.y + kProbeLift, e.position.z};

  e.node_poses = a.asset->rest_poses;
  e.node_flags = a.asset->node_eval_flags();
  e.model_controls.resize(a.asset->rest_poses.size(), 0);
  init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], 0, 0, kPartnerIdleMotion);

  // The local is empty from here on, so the rest works through references into the stored actor.
  // The reference p stays good because the record itself lives on the heap behind a shared
  // pointer.
  partner = std::move(a);
  partner_notes.clear();
  PartnerActor& actor = *partner;
  WorldEntity& entity = actor.entity;

  // A partner who is away or not in normal life resumes the stored motion, clock and pose, so a
  // downed one does not stand up at a room load. A healthy one in this room starts afresh in the
  // idle motion.
  if (p.life != kPartnerNormal || !partner_in_player_room()) {
    entity.motion = static_cast<std::int32_t>(p.motion);
    actor.action.mtn_no = p.motion;
    entity.motion_clock = p.frame;
    actor.action.frm_no = p.motion_state.frm_no;
    actor.action.hokan_rate = p.motion_state.hokan_rate;
    actor.action.hokan_count = p.motion_state.hokan_count;
    actor.mtn_rev = p.motion_state.mtn_rev;
    actor.mtn_atr = p.motion_state.mtn_atr;
    // A stored pose fits only a body with the same number of nodes; otherwise the rest pose set
    // above remains.
    if (p.pose.size() == entity.node_poses.size()) entity.node_poses = p.pose;
    actor.dead = p.life == kPartnerDying || p.life == kPartnerDead;
    actor.incapacitated = p.life != kPartnerNormal;
    entity.latch_motion();
    pose_partner();
  } else {
    // An increment of 0 runs the idle clip without asking for an advance, and fills the pose and
    // matrices before the first tick.
    step_partner_motion(0);
  }
  if (partner_in_player_room()) save_partner_progress();
}

// Switching either changes the mode of the existing actor or rebuilds it beside the player. Mode 0
// keeps the actor and its progress, so a later switch can resume them; partner_scene just stops
// drawing it.
void World::set_player2_mode(std::int32_t mode) {
  if (!partner) {
    if (mode == 0) return;
    throw std::logic_error("Player 2 is not initialized");
  }
  PartnerActor& a = *partner;
  const std::int32_t life = a.progress->life;
  // Rebuilding is left for a partner out of reach: a healthy one in another room when going local,
  // or one two or more rooms away when going npc. An npc one room behind is kept, since it can
  // still follow.
  const bool keep = partner_in_player_room() || mode == 0 || (mode == 1 && life != kPartnerNormal) ||
                    (mode == 2 && a.progress->room_relation() < 2);
  if (keep) {
    a.mode = mode;
    // Both pad words are cleared so that buttons held under the old mode do not carry over into
    // the new one.
    a.pad = a.previous_pad = 0;
    return;
  }
  SceneSpawn beside;
  if (player_pose) beside = *player_pose;
  // Rebuilt from its own body: what is known of the body it came from stays.
  const std::shared_ptr<const PlayerAsset> asset = a.asset;
  // These values are copied out first because create_partner overwrites the actor that a refers
  // to; reading crouch_frame afterwards would give the new actor's -1.
  const std::shared_ptr<Player2Progress> progress = a.progress;
  const std::weak_ptr<const PlayerAsset> source = a.source;
  const std::int32_t crouch_frame = a.crouch_frame;
  create_partner(mode, asset, beside, a.character, progress, kEntryTeleport);
  if (partner) {
    // create_partner took the old actor's private copy for the source, and that copy is released
    // when this function returns.
    partner->source = source;
    partner->crouch_frame = crouch_frame;
  }
}

// Writes the live actor back into the shared record. While the partner is elsewhere it does
// nothing, so the stored place and motion of a partner left behind are not overwritten by this
// room's entity.
void World::save_partner_progress() {
  if (!partner_in_player_room()) return;
  PartnerActor& a = *partner;
  Player2Progress& p = *a.progress;
  const WorldEntity& e = a.entity;
  p.room[0] = std::uint32_t(stage);
  p.room[1] = std::uint32_t(room);
  p.room[2] = std::uint32_t(variant);
  p.floor = a.floor;
  p.position = take_position(e, p.position.word);
  p.motion = static_cast<std::uint32_t>(e.motion);
  p.frame = store_frame_position(e.motion_clock);
  p.motion_state = {a.action.frm_no, a.action.hokan_rate, a.action.hokan_count, a.mtn_rev, a.mtn_atr};
  p.pose = e.node_poses;
  p.bag.hp = e.hp;
}

// Turns the current node poses into matrices at the entity's place and heading. The overrides are
// written into node_poses themselves, so they also show in whatever reads the poses later, such as
// save_partner_progress.
void World::pose_partner(const ModelNodeOverrides& overrides) {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  const PlayerAsset& asset = *a.asset;
  if (e.node_poses.size() != asset.rest_poses.size()) e.node_poses = asset.rest_poses;
  for (const auto& [node, o] : overrides) {
    // Overrides may name nodes this body does not have; those are skipped.
    if (node >= e.node_poses.size()) continue;
    ModelPose& pose = e.node_poses[node];
    if (o.use_position) std::memcpy(pose.position, o.position, sizeof pose.position);
    if (o.use_angle) std::memcpy(pose.angle, o.angle, sizeof pose.angle);
  }
  float world_matrix[16];
  matrix_unit(world_matrix);
  // Translation comes before rotation so that the body turns about its own origin and not about
  // the room's.
  matrix_translate(world_matrix, e.position.x, e.position.y, e.position.z);
  matrix_rotate_y(world_matrix, e.angle[1]);
  std::memcpy(e.model_matrix, world_matrix, sizeof world_matrix);
  e.model_matrix_valid = 1;
  e.draw_yaw = e.angle[1];
  player_bone_matrices(asset, e.node_matrices, e.node_poses, e.position, e.angle[1], false);
  e.model_ready = 1;
}

namespace {

// The partner body's clip of a motion, or the thrown "motion missing".
const DecodedMotion& partner_clip(const PlayerAsset& asset, std::uint32_t motion) {
  if (!asset.has_motion(motion)) throw std::runtime_error("Player 2 motion missing: " + std::to_string(motion));
  return *asset.motions[motion];
}

}  // namespace

// Advances the motion named by action.mtn_no by a 16.16 increment, copies the resulting clock and
// blend state back to the actor, then poses the body. Throws when the body lacks that motion.
void World::step_partner_motion(std::int32_t increment) {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  const PlayerAsset& asset = *a.asset;
  const DecodedMotion& clip = partner_clip(asset, a.action.mtn_no);
  if (e.node_poses.size() != asset.rest_poses.size()) e.node_poses = asset.rest_poses;
  e.node_flags.resize(e.node_poses.size(), 0);

  ORVEK_MOTION_STATE state{a.action.frm_no, a.mtn_rev, a.action.hokan_count, a.mtn_atr, a.action.hokan_rate};
  std::string gap;
  set_motion_routine(state, increment, 0, &clip, {}, e.node_poses, e.node_flags, &gap);
  e.motion = static_cast<std::int32_t>(a.action.mtn_no);
  e.motion_clock = state.frm_no;
  e.latch_motion();
  a.action.frm_no = state.frm_no;
  a.action.hokan_count = state.hokan_count;
  a.mtn_rev = state.mtn_rev;
  a.mtn_atr = state.mtn_atr;
  const std::int64_t frames = asset.motion_frames(a.action.mtn_no);
  // The clock is 16.16 and frames count from 0: a clip of 30 frames sets the bit once frm_no
  // reaches 29 * 65536. A clip of one frame has it from the start.
  if (state.frm_no / 65536 >= frames - 1) a.flg |= kLastFrameBit;
  else a.flg &= ~std::uint32_t(kLastFrameBit);
  if (!gap.empty()) partner_report(gap);
  pose_partner();
}

// Sets up a clip at a given frame on the node poses and entity only. The action record keeps its
// own motion number and clock, and the matrices stay as they were until the next pose_partner.
void World::start_partner_motion(std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                                 std::int32_t hokan_count, std::int32_t hokan_rate) {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  const PlayerAsset& asset = *a.asset;
  const DecodedMotion& clip = partner_clip(asset, motion);
  if (e.node_poses.size() != asset.rest_poses.size()) e.node_poses = asset.rest_poses;
  e.node_flags.resize(e.node_poses.size(), 0);

  ORVEK_MOTION_STATE state{frame, 0, hokan_count, 0, hokan_rate};
  std::string gap;
  set_motion_routine(state, 0, mode, &clip, {}, e.node_poses, e.node_flags, &gap);
  e.motion = static_cast<std::int32_t>(motion);
  e.motion_clock = frame;
  e.latch_motion();
  if (!gap.empty()) partner_report(gap);
}

// Compares addresses without reading through work, so a pointer kept from an earlier tick can be
// tested; null means it is no longer in the enemy table.
ORVEK_ENEMY_WORK* World::live_enemy_work(ORVEK_ENEMY_WORK* work) const {
  if (!work) return nullptr;
  for (ORVEK_ENEMY_WORK* slot : enemy_table.ene)
    if (slot == work) return work;
  return nullptr;
}

void World::partner_scene(Scene& scene, std::uint64_t texture_base) {
  if (!partner || partner->mode == 0 || !partner_in_player_room()) return;
  PartnerActor& a = *partner;
  // Bit 0x1 of weapon_status governs the whole body here, not just the weapon.
  if (a.entity.hidden || !(a.weapon_status & 0x1)) return;
  Scene body;
  ModelInstance instance;
  instance.poses = a.entity.node_poses;
  build_posed_scene(*a.asset, body, std::move(instance), a.entity.node_matrices, nullptr, nullptr, nullptr);
  scene.append_actor(body, texture_base);
  // The weapon hangs on the same node matrices as the body and is left out once the partner is
  // collapsing, downed, dying or dead.
  if (a.progress->life == kPartnerNormal && a.combat) a.combat->append_weapon_scene(scene, a.entity.node_matrices, this);
}

}  // namespace orvek
