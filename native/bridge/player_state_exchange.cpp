// The player state exchange: the ORVEK_ENEMY_PLAYER record that enemy code
// reads, changes and hands back within one frame, the player's motion step
// for enemy code, and the motion records of enemies that hold the player.
#include "bridge/player_state_exchange.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "enemies/enemy_player.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr float kPlayerBodyRadius = 2.5f;
constexpr float kLowStep = 15.5f;
constexpr float kHighStep = 16.5f;
constexpr std::uint32_t kNotATarget = 0x80000000u;      // stflg: enemies leave the player alone
constexpr std::uint32_t kAttackOnlyBits = 0x280000u;    // stflg bits only enemy attacks may change
constexpr std::uint32_t kStflgGrabbed = 0x80000u;
constexpr std::uint32_t kStflgPoisoned = 0x200000u;
constexpr std::uint32_t kFlgDead = 0x2u;
constexpr std::uint8_t kThrownMode = 6;

// The range includes kThrownMode (6), so a thrown player still counts as held in
// write_player_state and the grab stays up until a mode outside 4 to 6 arrives.
bool held_mode(std::uint8_t mode0) { return mode0 >= 4 && mode0 <= 6; }

// Different unless equal: a NaN on either side counts as a change.
bool differs(float a, float b) { return !(a == b); }

}  // namespace

namespace {

// The player's three flag words: the interpreter's, else the world's own.
struct PlayerFlagWords {
  std::uint32_t& flg;
  std::uint32_t& stflg;
  std::uint32_t& flg2;
};

// Hands out references into live storage, so assigning through the result changes the
// interpreter's or the world's word itself. Take the result anew for each use: which storage it
// names depends on event_vm at the time of the call.
PlayerFlagWords player_flag_words(World& world) {
  if (world.event_vm) {
    EventFlags& f = world.event_vm->flags;
    return {f.word0(kPlayerFlg), f.word0(kPlayerStFlg), f.word0(kPlayerFlg2)};
  }
  FlagSubstitutes& s = world.flag_substitutes;
  // Signed and unsigned words of one width may be reached through each other.
  return {reinterpret_cast<std::uint32_t&>(s.bank13), s.bank14, reinterpret_cast<std::uint32_t&>(s.bank15)};
}

// The override counts only for an entity without a model of its own; the result is null when it
// has neither.
const PlayerAsset* exchange_model_of(const WorldEntity& e) { return e.model ? e.model : e.override_asset; }

}  // namespace

// Fills the record from the live player, or leaves the player 2 case to its own routine. On a
// false return for player 1 the caller's record is untouched. The call also notes the three link
// fields as handed out, which write_player_state needs to tell whether the enemy changed them.
bool World::read_player_state(ORVEK_ENEMY_PLAYER& out) {
  const PlayerExchangeState& x = player_exchange;
  if (acting_player == 1) return x.player2_present && read_player2_state(out);
  if (!player_asset || !player_pose || !player_motion || !player_motion_clock) return false;

  out = ORVEK_ENEMY_PLAYER{};
  out.px = player_pose->x;
  out.py = player_pose->y;
  out.pz = player_pose->z;
  out.ax = x.angle_x;
  out.ay = static_cast<std::int32_t>(player_pose->word);
  out.az = x.angle_z;
  out.flr_no = player_cells.floor;
  out.hp = player_life.hit_points();
  const PlayerFlagWords flags = player_flag_words(*this);
  out.flg = flags.flg;
  out.word_36 = flags.flg2;
  out.stflg = flags.stflg;
  const PlayerGrabState& grab = player_model.grab;
  // Raised in the record, not in the stored word. The grab part covers a hold whose pose is not
  // live; a hold taken through write_player_state sets both held and held_pose_live, so it does
  // not raise the bit.
  if (player_hidden || event_camera_on || (grab.held && !grab.held_pose_live)) out.stflg |= kNotATarget;
  out.hold_word = static_cast<std::uint32_t>(x.word11);
  out.mode0 = player_control[0];
  out.mode1 = player_control[1];
  out.mode2 = player_control[2];
  out.mode3 = player_control[3];
  out.wk0 = x.word13;
  out.wk1 = x.word14;
  out.wk2 = x.word15;
  out.mtn_no = static_cast<std::int32_t>(*player_motion);
  out.mtn_md = x.word17;
  out.hokan_count = x.hokan_count;
  out.hokan_rate = x.word19;
  out.frm_no = static_cast<std::int32_t>(*player_motion_clock);
  out.mtn_add = static_cast<std::int32_t>(player_motion_rate);
  out.link_flag = grab.pose_from_library;
  out.link_no = x.mtn_enemy_owner;
  out.link_work = x.mtn_owner;
  out.hit_direction = x.hit_direction;
  out.word_104 = static_cast<std::uint32_t>(x.word26);
  out.reach[0] = kPlayerBodyRadius;
  // Per-character tables of the families key by the character (0 to 3), and
  // every character but the first takes the higher step.
  out.ply_id = player_character >= 0 && player_character <= 3 ? player_character : 0;
  // Follows the clamped ply_id, not player_character: character 2 gets 16.5, while character 5 was
  // turned into id 0 and gets 15.5.
  out.reach[1] = out.ply_id != 0 ? kHighStep : kLowStep;
  out.ply_flags = static_cast<std::uint32_t>(x.word30);
  // Zero needs both switches on, the same pair that lets write_player_state lower the hit points.
  out.not_grabbable = hp_loss_switch && enemy_attacks ? 0 : 1;

  player_exchange.written_mtn_enemy = grab.pose_from_library;
  player_exchange.written_mtn_enemy_owner = x.mtn_enemy_owner;
  player_exchange.written_mtn_owner = x.mtn_owner;
  return true;
}

// Stores the record into the live player field by field. Old values are compared before they are
// overwritten, so the order of the steps matters. True does not mean the record was stored: a
// refused hold also returns true.
bool World::write_player_state(const ORVEK_ENEMY_PLAYER& in) {
  if (acting_player == 1) return apply_player2_hit(in);
  if (!player_asset || !player_pose || !player_motion || !player_motion_clock) return false;
  PlayerExchangeState& x = player_exchange;

  // Any value of the variable turns the trace on, even an empty one. It has to run before the
  // position is stored, since it prints the old one; a change of height alone prints nothing.
  if (std::getenv("ORVEK_POSITION_TRACE") && (differs(in.px, player_pose->x) || differs(in.pz, player_pose->z))) {
    std::fprintf(stderr,
                 "POSITION_WRITE mode=%u enemy=%u old=%.8g,%.8g,%.8g new=%.8g,%.8g,%.8g flg=%x stflg=%x floor=%d\n",
                 static_cast<unsigned>(in.mode0), static_cast<unsigned>(enemy_table.cur),
                 static_cast<double>(player_pose->x), static_cast<double>(player_pose->y),
                 static_cast<double>(player_pose->z), static_cast<double>(in.px), static_cast<double>(in.py),
                 static_cast<double>(in.pz), in.flg, in.stflg, in.flr_no);
  }

  // Enemies cannot take hold of the player while their attacks are off.
  if (!enemy_attacks && held_mode(in.mode0) && !held_mode(player_control[0])) return true;

  player_pose->x = in.px;
  player_pose->y = in.py;
  player_pose->z = in.pz;
  x.angle_x = in.ax;
  player_pose->word = static_cast<std::uint32_t>(in.ay);
  x.angle_z = in.az;
  player_cells.floor = in.flr_no;

  std::int32_t& hp = player_life.hit_points();
  // A loss needs both switches, a gain or an equal value always passes. With 100 points and
  // attacks off, 80 is dropped while 100 or 120 is stored. The result is kept because hp is a
  // reference and the comparison would change once it is assigned.
  const bool hp_written = (hp_loss_switch && enemy_attacks) || in.hp >= hp;
  if (hp_written) hp = in.hp;

  PlayerFlagWords flags = player_flag_words(*this);
  // Copied by value, as flags.stflg refers to the live word that is overwritten below.
  const std::uint32_t old_stflg = flags.stflg;
  std::uint32_t stflg = in.stflg;
  // With attacks off the two bits keep their old state and the rest comes from the record: old
  // 0x80000 and incoming 0x200001 give 0x80001.
  if (!enemy_attacks) stflg = (stflg & ~kAttackOnlyBits) | (old_stflg & kAttackOnlyBits);
  // Raised only when the bit goes from clear to set. The test uses the masked word, so with
  // attacks off neither marker can be raised. Nothing here lowers them again.
  if ((stflg & kStflgGrabbed) && !(old_stflg & kStflgGrabbed)) x.stflg_0x80000_raised = 1;
  if ((stflg & kStflgPoisoned) && !(old_stflg & kStflgPoisoned)) x.stflg_0x200000_raised = 1;
  flags.flg = in.flg;
  flags.stflg = stflg;
  flags.flg2 = in.word_36;
  if (event_vm) event_vm->bank13_copy = in.flg;

  x.word11 = static_cast<std::int32_t>(in.hold_word);
  x.word13 = in.wk0;
  x.word14 = in.wk1;
  x.word15 = in.wk2;
  player_control[0] = in.mode0;
  player_control[1] = in.mode1;
  player_control[2] = in.mode2;
  player_control[3] = in.mode3;
  *player_motion = static_cast<std::uint32_t>(in.mtn_no);
  *player_motion_clock = in.frm_no;
  player_motion_rate = in.mtn_add;
  x.word17 = in.mtn_md;
  x.hokan_count = in.hokan_count;
  x.word19 = in.hokan_rate;

  PlayerGrabState& grab = player_model.grab;
  // Compared with what the last read handed out, not with the live values. If the enemy left all
  // three fields alone, a change made to the live link since that read survives; otherwise the
  // record wins.
  if (in.link_flag != x.written_mtn_enemy || in.link_no != x.written_mtn_enemy_owner ||
      in.link_work != x.written_mtn_owner) {
    grab.pose_from_library = in.link_flag ? 1 : 0;
    x.mtn_enemy_owner = in.link_no;
    // An owner is kept only while the pose comes from an enemy's motions; without that the pointer
    // is dropped, whatever the record says.
    x.mtn_owner = grab.pose_from_library ? in.link_work : nullptr;
    x.written_mtn_enemy = grab.pose_from_library;
    x.written_mtn_enemy_owner = x.mtn_enemy_owner;
    x.written_mtn_owner = x.mtn_owner;
  }

  x.hit_direction = in.hit_direction;
  x.word26 = static_cast<std::int32_t>(in.word_104);
  x.word30 = static_cast<std::int32_t>(in.ply_flags);

  // Runs after the link fields are stored, so that a release has the last word over them.
  if (held_mode(in.mode0)) {
    // Outside the 128 slots the previous holder stays in place.
    if (enemy_table.cur < 128) x.holding_enemy = enemy_table.ene[enemy_table.cur];
    x.player_set_motion = 1;
    grab.held_pose_live = 1;
    grab.held = 1;
    native_player_motions = 0;
    x.player_special_move = 0;
  } else if (x.player_set_motion) {
    // player_set_motion was raised by the held branch, so this release runs once, on the first
    // write with a mode outside 4 to 6. Without that check every ordinary write would clear grab
    // state that no held mode had set.
    x.player_set_motion = 0;
    grab.pose_from_library = 0;
    grab.held_pose_live = 0;
    grab.held = 0;
    x.mtn_owner = nullptr;
    x.grab_camera = 0;
  }

  // Hit points that were refused must not kill the player. Death needs a value below zero: 5
  // points less 5 leaves 0 and raises nothing, less 6 gives -1 and sets player_died.
  if (hp_written) {
    if (in.hp < 0) x.player_died = 1;
    if (in.mode0 == kThrownMode && (in.flg & kFlgDead)) x.player_thrown = 1;
  }
  return true;
}

// Copies out one node's matrix and leaves `out` alone on failure. Player 1's matrices also answer
// for acting_player 1 as long as no second player is present.
bool World::player_node_matrix(std::uint32_t n, BoneMatrix& out) {
  if (acting_player == 1 && player_exchange.player2_present) {
    if (!partner || !partner->asset) return false;
    // Builds the whole list on each call to take one entry from it, so a caller that asks for many
    // nodes pays for it every time.
    const std::vector<BoneMatrix> controls = node_override_matrices(*partner->asset, partner->entity.node_matrices);
    if (n >= controls.size()) return false;
    out = controls[n];
    return true;
  }
  if (n >= player_matrices.size()) return false;
  out = player_matrices[n];
  return true;
}

// Advances the player's pose by one call of set_motion_routine: it picks the clip, loads the clock
// and hokan values into a local state, runs the routine on the stored pose and writes the state
// back. Without a player or a clip it returns -2 and leaves clock and pose as they were; `record`
// is then null.
std::int32_t World::set_motion_plp(std::int32_t rate, const DecodedMotion** record) {
  if (record) *record = nullptr;
  PlayerExchangeState& x = player_exchange;
  if (acting_player == 1) return set_player2_motion(rate, record);
  if (!player_asset || !player_motion || !player_motion_clock) return -2;

  // While the grab flag is set the motion number indexes the holder's motions, so the player's own
  // clip of the same number is never tried as a substitute.
  const bool from_enemy = player_model.grab.pose_from_library != 0;
  const DecodedMotion* clip = nullptr;
  if (from_enemy) {
    if (const std::optional<ActiveEnemyRecord> holder = active_enemy_record()) clip = holder->clip;
  } else if (player_asset->has_motion(*player_motion)) {
    clip = &*player_asset->motions[*player_motion];
  }
  if (!clip) {
    report(from_enemy ? "gkSetMotion(plp): mnwP[mtn_no] des Gegners fehlt" : "gkSetMotion(plp): mnwPb[mtn_no] fehlt");
    return -2;
  }
  if (record) *record = clip;

  PlayerMotionPose& nodes = player_model.motion_pose;
  const std::size_t count = player_asset->rest_poses.size();
  // The pose carries over from call to call and starts again from the rest pose only when its size
  // no longer fits the model. The flags are merely resized: old entries stay, added ones are 0.
  if (nodes.pose.size() != count) nodes.pose = player_asset->rest_poses;
  nodes.node_flags.resize(count, 0);

  ORVEK_MOTION_STATE state;
  state.frm_no = store_frame_position(*player_motion_clock);
  state.hokan_count = x.hokan_count;
  state.hokan_rate = x.word19;
  std::string error;
  const int result = set_motion_routine(state, rate, static_cast<std::uint32_t>(x.word17), clip, {}, nodes.pose,
                                        nodes.node_flags, &error);
  // An error text is reported but does not stop the call; the state is still written back and the
  // routine's result returned.
  if (!error.empty()) report(error + " (plp)");

  nodes.motion = *player_motion;
  nodes.frame_attribute = static_cast<std::uint32_t>(state.mtn_atr);
  nodes.valid[0] = nodes.valid[1] = 1;
  *player_motion_clock = state.frm_no;
  x.hokan_count = state.hokan_count;
  return result;
}

// Finds the clip of the enemy that holds the player, first by the owner's work, then by enemy id.
// The owner's handle is only compared with the addresses of entities the world has, so one that
// matches none falls through to the search by id.
std::optional<ActiveEnemyRecord> World::active_enemy_record() {
  const std::uint32_t motion = player_motion ? static_cast<std::uint32_t>(*player_motion) : 0;
  const ORVEK_ENEMY_WORK* owner = player_exchange.mtn_owner;
  if (owner && owner->handle) {
    // The owner pointer names a work; its entity must hold that very work.
    const WorldEntity* holder = reinterpret_cast<const WorldEntity*>(owner->handle);
    for (const auto& [key, e] : entities) {
      if (&e != holder || !e.has_enemy_work) continue;
      const DecodedMotion* clip = enemy_motion_record(e, motion);
      // A match here is final: if this enemy lacks the clip, no other enemy is asked.
      return clip ? std::optional<ActiveEnemyRecord>(ActiveEnemyRecord{clip}) : std::nullopt;
    }
    for (const WorldEntity& e : enemy_children) {
      if (&e != holder || !e.has_enemy_work) continue;
      // A child without a model of its own (a family's leader) holds the
      // player in its family's motion set: the set of the enemy id below.
      if (const DecodedMotion* clip = enemy_motion_record(e, motion)) return ActiveEnemyRecord{clip};
      // Only a child without a model and with a known enemy id goes on to the search below.
      if (e.model || player_exchange.mtn_enemy_owner == 0) return std::nullopt;
      break;
    }
  }
  // Zero matches any id, so the first character with an enemy work is taken. The first match
  // decides even when it has no clip.
  const std::int32_t wanted = player_exchange.mtn_enemy_owner;
  for (const auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter || !e.has_enemy_work) continue;
    if (wanted != 0 && e.identity != wanted) continue;
    const DecodedMotion* clip = enemy_motion_record(e, motion);
    return clip ? std::optional<ActiveEnemyRecord>(ActiveEnemyRecord{clip}) : std::nullopt;
  }
  return std::nullopt;
}

// Returns the length in frames, not a motion number, of what the player is playing; 0 when there
// is no such clip.
std::uint32_t World::active_enemy_motion() {
  if (player_model.grab.pose_from_library) {
    const std::optional<ActiveEnemyRecord> holder = active_enemy_record();
    return holder && holder->clip ? holder->clip->frames : 0;
  }
  const std::uint64_t motion = player_motion ? *player_motion : 0;
  return player_asset && player_asset->has_motion(motion) ? player_asset->motion_frames(motion) : 0;
}

namespace {

// The one-frame clip without keys that a room actor's record carries only
// to keep its rest pose: it stands in for no motion of its own.
bool rest_pose_clip(const DecodedMotion& clip) {
  for (const auto& keys : clip.positions)
    if (!keys.empty()) return false;
  for (const auto& keys : clip.angles)
    if (!keys.empty()) return false;
  return true;
}

}  // namespace

// Looks for the clip in a fixed order: the player's set for a work that wears the player's model,
// the room's motions, the model's own clips, then the enemy library. The pointer refers to storage
// owned elsewhere and is null when no source has the clip.
const DecodedMotion* World::enemy_motion_record(const WorldEntity& e, std::uint32_t index) {
  // A work wearing one of the player's models plays the player's motion set
  // (what its model lacks).
  if (player_asset && e.model_part_source == player_asset && player_asset->has_motion(index) &&
      player_asset->motion_frames(index) != 0) {
    // A clip with frames in the entity's own model goes before the borrowed one.
    const PlayerAsset* own = exchange_model_of(e);
    if (!own || !own->has_motion(index) || own->motion_frames(index) == 0) return &*player_asset->motions[index];
  }
  // Such an entity plays from the room's motions alone; a missing clip gives null without a look
  // at model or library.
  if (e.motion_source == 1) {
    return index < room_motions.size() && room_motions[index].frames != 0 ? &room_motions[index] : nullptr;
  }
  // The model's own clip, unless it is the rest-pose stand-in and the
  // room's library holds the clip (a walk of motion 0 plays from there).
  if (const PlayerAsset* model = exchange_model_of(e); model && model->has_motion(index) && model->motion_frames(index) != 0 &&
                                              !(rest_pose_clip(*model->motions[index]) && has_enemy_motion(e, index, false)))
    return &*model->motions[index];
  if (!has_enemy_motion(e, index, false)) return nullptr;
  // A negative library_identity means the entity's own identity: -1 with identity 32 opens library
  // 32. has_enemy_motion must pick the same way, or its check would be for another library.
  const std::uint32_t library = static_cast<std::uint32_t>(e.library_identity < 0 ? e.identity : e.library_identity);
  try {
    return &enemy_library_motion(library, index);
  } catch (const std::runtime_error& error) {
    // A clip the room's bytes cannot give is a gap of this room, not a fault
    // of the caller.
    report(error.what());
    return nullptr;
  }
}

// Only looks the clip up and decodes nothing. With `native` the entity plays no part and the
// room's motions are asked.
bool World::has_enemy_motion(const WorldEntity& e, std::uint32_t index, bool native) {
  if (native) return index < room_motions.size() && room_motions[index].frames != 0;
  const std::int32_t id = e.library_identity < 0 ? e.identity : e.library_identity;
  // Stops a negative id before the cast would turn it into a large key.
  if (id < 0) return false;
  const auto library = enemy_motion_library.find(static_cast<std::uint32_t>(id));
  return library != enemy_motion_library.end() && index < library->second.clips.size() &&
         library->second.clips[index].length != 0;
}

WallCheckContext World::acting_player_fields() {
  // Player 1's cells are no stand-in for a second player that is not there.
  if (acting_player == 1 && player_exchange.player2_present) return partner ? partner_fields() : WallCheckContext{};
  return player_fields();
}

ControlNode motion_control_node(const WorldEntity& entity, std::uint32_t joint) {
  const PlayerAsset* model = exchange_model_of(entity);
  if (!model) return {};
  try {
    // joint 3 with a node_base of 20 asks for control 23. A std::runtime_error becomes an invalid
    // node; other exceptions go on to the caller.
    return {model->control_node(joint + static_cast<std::uint32_t>(entity.node_base)), true};
  } catch (const std::runtime_error&) {
    return {};
  }
}

}  // namespace orvek
