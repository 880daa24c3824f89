// The partner under attack: what an enemy writes back while it targets the
// partner, blasts, damage from outside, the carried-over damage routine, the
// collapse (npc) or death (local), and the recovery of a healed npc partner.
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "assets/model_posing.h"
#include "enemies/enemy_player.h"
#include "sound/game_sound.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

// Turns enemy holds, blasts and other damage into changes of the partner's hit points, motion and
// life state. read_player2_state fills the block an enemy works on and apply_player2_hit takes it
// back, starting or ending a hold on the way. Blasts end in damage_partner, which calls
// incapacitate_partner once hit points reach their floor; partner_incapacity_step then plays the
// fall one frame per call, and recover_partner undoes it. The four mode bytes of the actor are
// shared by the hold and the damage routine, so each exit resets them together.
constexpr std::uint32_t kIdle = kPartnerIdleMotion;
constexpr std::uint32_t kCrouchMotion = 45;
constexpr std::uint32_t kDyingMotion = 25;
constexpr std::uint32_t kDeadMotion = 26;
constexpr std::uint32_t kHeadNode = 5;
constexpr std::uint32_t kDamageLastFrameBit = 0x400000;
constexpr std::uint32_t kAttackOnlyBits = 0x280000;
constexpr std::uint32_t kDamagePoisonBit = 0x80000;
constexpr std::uint32_t kNotATarget = 0x80000000u;

bool held_mode(std::uint8_t mode0) { return mode0 >= 4 && mode0 <= 6; }

// The lowest byte becomes mode0. The word 1, used for every reset here, therefore means mode0 = 1
// and the other three bytes 0.
void set_routine_word(PartnerActor& a, std::uint32_t word) {
  a.mode0 = std::uint8_t(word);
  a.mode1 = std::uint8_t(word >> 8);
  a.mode2 = std::uint8_t(word >> 16);
  a.mode3 = std::uint8_t(word >> 24);
}

// An npc partner stops at 1 hit point and collapses, which leaves it open to healing; any other
// partner goes down to 0 and dies.
std::int32_t hp_floor(const PartnerActor& a) { return a.mode == 2 ? 1 : 0; }

NJS_VECTOR translation(const BoneMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

}  // namespace

bool World::read_player2_state(ORVEK_ENEMY_PLAYER& out) const {
  if (!partner) return false;
  const PartnerActor& a = *partner;
  const WorldEntity& e = a.entity;
  // Clearing the block first gives the fields not set below their default values instead of
  // leftovers from the caller.
  out = ORVEK_ENEMY_PLAYER{};
  out.px = e.position.x;
  out.py = e.position.y;
  out.pz = e.position.z;
  out.ax = e.angle[0];
  out.ay = e.angle[1];
  out.az = e.angle[2];
  out.flr_no = a.floor;
  out.hp = e.hp;
  out.flg = a.flg;
  out.word_36 = a.env_flags;
  out.stflg = a.stflg | (e.hidden || e.inactive ? kNotATarget : 0u);
  out.hold_word = a.fourth_word;
  out.mode0 = a.mode0;
  out.mode1 = a.mode1;
  out.mode2 = a.mode2;
  out.mode3 = a.mode3;
  out.wk0 = std::int32_t(a.partner_words[0]);
  out.wk1 = std::int32_t(a.partner_words[1]);
  out.wk2 = std::int32_t(a.partner_words[2]);
  out.mtn_no = e.motion;
  out.mtn_md = std::int32_t(a.grab_mode);
  out.hokan_count = a.action.hokan_count;
  out.hokan_rate = a.action.hokan_rate;
  out.frm_no = store_frame_position(e.motion_clock);
  out.mtn_add = a.grab_rate;
  out.link_flag = a.linked;
  out.link_no = std::int32_t(a.grab_type);
  out.link_work = a.linked ? live_enemy_work(a.linked_work) : nullptr;
  out.reach[0] = 2.5f;
  out.reach[1] = a.character != 0 ? 16.5f : 15.5f;
  out.ply_id = a.character;
  out.ply_flags = a.look_flags;
  // An enemy may grab only while both switches are on.
  out.not_grabbable = hp_loss_switch && enemy_attacks ? 0 : 1;
  return true;
}

bool World::apply_player2_hit(const ORVEK_ENEMY_PLAYER& in) {
  if (!partner) return false;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  Player2Progress& p = *a.progress;
  const bool held = held_mode(in.mode0);
  // With enemy attacks off, a new hold is dropped whole and nothing of the block is taken over,
  // though the call still returns true. A partner already held passes, so that the end of its hold
  // can arrive.
  if (!enemy_attacks && held && !a.driven) return true;

  e.position = {in.px, in.py, in.pz};
  // Only the turn about the vertical is taken back, wrapped to 16 bits (-1 becomes 0xFFFF); the
  // other two angles keep the actor's values.
  e.angle[1] = in.ay & 0xFFFF;
  a.floor = in.flr_no;

  bool hp_taken = false;
  // A loss needs both switches, while an equal or higher value is accepted regardless. With
  // attacks off, a partner at 50 keeps 50 when the block says 30, and hp_taken stays false.
  if ((enemy_grab && enemy_attacks) || in.hp >= e.hp) {
    if (in.hp != e.hp) {
      const std::int32_t hp = a.mode == 2 && in.hp < 1 ? 1 : in.hp;
      e.hp = hp;
      p.bag.hp = hp;
      // The collapse is only marked here. For an npc partner a block value of 1 or less marks it,
      // with 1 stored; for another partner a value below 1 does.
      if (a.mode == 2 ? in.hp < 2 : in.hp < 1) a.collapse_pending = 1;
    }
    hp_taken = true;
  }

  std::uint32_t stflg = in.stflg;
  // With attacks off these two bits keep the actor's own values, so the block can neither set nor
  // clear them.
  if (!enemy_attacks) stflg = (stflg & ~kAttackOnlyBits) | (a.stflg & kAttackOnlyBits);
  // Only a newly raised poison bit marks the bag. The test needs the actor's old word, so it must
  // stay above the assignment of a.stflg.
  if ((stflg & kDamagePoisonBit) && !(a.stflg & kDamagePoisonBit)) p.bag.curable_status = 1;

  a.flg = in.flg;
  a.env_flags = in.word_36;
  a.stflg = stflg;
  a.fourth_word = in.hold_word;
  a.mode0 = in.mode0;
  a.mode1 = in.mode1;
  a.mode2 = in.mode2;
  a.mode3 = in.mode3;
  a.partner_words[0] = std::uint32_t(in.wk0);
  a.partner_words[1] = std::uint32_t(in.wk1);
  a.partner_words[2] = std::uint32_t(in.wk2);
  e.motion = in.mtn_no;
  a.grab_mode = std::uint32_t(in.mtn_md);
  a.action.hokan_count = in.hokan_count;
  a.action.hokan_rate = in.hokan_rate;
  e.motion_clock = in.frm_no;
  a.grab_rate = in.mtn_add;
  a.linked = in.link_flag;
  a.grab_type = std::uint32_t(in.link_no);
  a.linked_work = in.link_flag ? in.link_work : nullptr;
  a.look_flags = in.ply_flags;

  if (held) {
    // Runs once per hold, on the first block that shows it, so the grab is counted once however
    // long it lasts. The current enemy index is checked against the 128 table slots before it is
    // used.
    if (!a.driven) {
      a.driven = 1;
      a.grabbing_work = enemy_table.cur < 128 ? enemy_table.ene[enemy_table.cur] : nullptr;
      p.decision = "grabbed";
      p.grabs = clamp_to_i32(std::int64_t(p.grabs) + 1);
    }
    // A hold that ends in mode0 6 kills a mode 1 partner at once, without the dying motion.
    // Clearing driven matters: otherwise a later block outside the held modes would take the
    // release branch below and stand the body up in idle.
    if (hp_taken && in.mode0 == 6 && (a.flg & 0x2) && a.mode == 1) {
      p.life = kPartnerDead;
      p.decision = "dead";
      a.dead = a.incapacitated = 1;
      a.driven = a.collapse_pending = 0;
      a.grabbing_work = nullptr;
      p.motion = static_cast<std::uint32_t>(e.motion);
      p.frame = store_frame_position(e.motion_clock);
      p.pose = e.node_poses;
    }
  } else if (a.driven) {
    // The block no longer shows a held mode but the partner is still marked as held, so this is
    // the release: links are dropped and the body restarts in idle, keeping its weapon and damage
    // level arguments.
    a.linked = a.driven = 0;
    a.linked_work = a.grabbing_work = nullptr;
    e.motion = kIdle;
    e.motion_clock = 0;
    init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], a.action.wpntp, a.action.dmlvl, kIdle);
    if (a.asset->has_motion(kIdle)) {
      start_partner_motion(kIdle, 0, 0, 0, 0);
      pose_partner();
    }
  }
  return true;
}

// Advances the partner's current motion by rate and poses it. Returns -2 with a null record when
// there is no partner or no clip, otherwise the routine's own result.
std::int32_t World::set_player2_motion(std::int32_t rate, const DecodedMotion** record) {
  if (record) *record = nullptr;
  if (!partner) return -2;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  const std::uint32_t motion = static_cast<std::uint32_t>(e.motion);
  const DecodedMotion* clip = nullptr;
  // While linked, the motion number indexes the grabbing enemy's motions and not the partner's own
  // asset.
  if (a.linked) {
    const ORVEK_ENEMY_WORK* owner = live_enemy_work(a.linked_work);
    for (auto& [key, entity] : entities) {
      if (key.kind != kEntityCharacter || !entity.has_enemy_work) continue;
      // With a live owner the enemy is matched by the address of its work. Without one it is
      // matched by grab_type against the identity, and a grab_type of 0 accepts the first
      // character that has enemy work.
      if (owner ? &entity.enemy_work != owner : (a.grab_type != 0 && std::uint32_t(entity.identity) != a.grab_type))
        continue;
      clip = enemy_motion_record(entity, motion);
      break;
    }
    if (!clip) {
      partner_report("gkSetMotion(plp 2): mnwP[mtn_no] of the grabbing enemy missing");
      return -2;
    }
  } else if (a.asset->has_motion(motion)) {
    clip = &*a.asset->motions[motion];
  } else {
    partner_report("gkSetMotion(plp 2): mnwPb[mtn_no] missing");
    return -2;
  }
  if (record) *record = clip;
  // The routine writes into these poses, so they must match the asset's node count; a mismatch
  // restarts them from the rest poses.
  if (e.node_poses.size() != a.asset->rest_poses.size()) e.node_poses = a.asset->rest_poses;
  e.node_flags.resize(e.node_poses.size(), 0);
  // The routine runs on a local state. Its position, blend count, mtn_rev and mtn_atr are copied
  // back afterwards; the blend rate is input only.
  ORVEK_MOTION_STATE state{store_frame_position(e.motion_clock), a.mtn_rev, a.action.hokan_count, a.mtn_atr,
                           a.action.hokan_rate};
  std::string gap;
  const int result = set_motion_routine(state, rate, a.grab_mode, clip, {}, e.node_poses, e.node_flags, &gap);
  if (!gap.empty()) partner_report(gap);
  e.motion_clock = state.frm_no;
  a.action.hokan_count = state.hokan_count;
  a.mtn_rev = state.mtn_rev;
  a.mtn_atr = state.mtn_atr;
  pose_partner();
  return result;
}

void World::check_player2_blast_hit(const EffectBlast& blast) {
  if (!partner_in_player_room() || partner->progress->life != kPartnerNormal) return;
  PartnerActor& a = *partner;
  const std::vector<BoneMatrix> joints = node_override_matrices(*a.asset, a.entity.node_matrices);
  // Joints 0 and 4 span the body capsule, so at least five matrices are needed.
  if (joints.size() < 5) {
    partner_report("Player 2 blast capsule: committed joints missing");
    return;
  }
  const NJS_VECTOR centre{blast.x, blast.y, blast.z};
  const Capsule body{translation(joints[4]), translation(joints[0]), 2.5f};
  // The blast reaches 70 percent of its radius: with radius 10, the body capsule must come within
  // 7 of the centre.
  if (!sphere_hits_capsule(Sphere{centre, 0.7f * blast.radius}, body)) return;
  const NJS_VECTOR hit = nearest_on_segment(body.p0, body.p1, centre);
  // A wall between the centre and the nearest point of the body spares the partner.
  if (check_wall_sphere({hit, centre, 0.1f}, 0x400)) return;
  const NJS_VECTOR& at = a.entity.position;
  const float dx = at.x - centre.x, dy = at.y - centre.y, dz = at.z - centre.z;
  // Near damage is measured from the partner's position, not from the capsule. With radius 10 it
  // applies closer than 3.5, and far damage beyond that.
  const std::int32_t damage =
      0.35f * blast.radius > std::sqrt(dx * dx + dy * dy + dz * dz) ? blast.near_damage : blast.far_damage;
  damage_partner(damage);
}

bool World::damage_partner(std::int32_t damage) {
  if (!partner || partner->mode == 0 || !partner_in_player_room() || damage <= 0 ||
      partner->progress->life != kPartnerNormal)
    return false;
  WorldEntity& e = partner->entity;
  // The subtraction is done in 64 bits so that a huge damage value cannot overflow before the
  // clamp. A loss of 50 from 20 leaves an npc partner at 1 and another at 0, and either one goes
  // down.
  e.hp = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t(e.hp) - damage, hp_floor(*partner)));
  partner->progress->bag.hp = e.hp;
  if (e.hp <= hp_floor(*partner)) incapacitate_partner();
  return true;
}

// One step of the knock-back routine: mode3 0 sets the motion up, mode3 1 moves the body along.
// Both go on to set_player2_motion below, so the set-up step already shows the motion.
void World::partner_damage_step() {
  if (!partner || !(sp_flags & 0x1)) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  a.status_flags |= 0x4;
  a.flg |= 0x200000;
  if (a.mode1 > 1) {
    partner_report("gkCPM0_damage (plp 2): mode1 outside the original switch");
    set_routine_word(a, 1);
    return;
  }
  if (a.mode3 == 0) {
    a.flg = (a.flg & 0xC94AFFFFu) | 0x210000u;
    a.stflg = (a.stflg & ~0x80u) | 0x10000u;
    a.look_flags = (a.look_flags & ~0x4u) | 0x1E0u;
    // Here mode1 is 0 or 1 and picks the direction, while mode2 picks the strength. With mode1 = 1
    // and mode2 = 2 the motion is 71 + 1 + 4 = 76, the curve used later is 11 + 1 + 4 = 16, and
    // move_class is 3; mode1 = 0 would give it as -3.
    const std::uint32_t m = 71u + a.mode1 + 2u * a.mode2;
    if (!a.asset->has_motion(m)) {
      partner_report("gkCPM0_damage (plp 2): player motion missing");
      set_routine_word(a, 1);
      return;
    }
    e.motion = static_cast<std::int32_t>(m);
    e.motion_clock = 0;
    a.action.mtn_no = m;
    a.action.frm_no = 0;
    a.action.hokan_rate = 0xC000;
    a.action.hokan_count = 4;
    a.grab_rate = 0x10000;
    a.grab_mode = 0;
    a.action.move_class = a.mode1 == 1 ? float(a.mode2 + 1) : -float(a.mode2 + 1);
    if (sound) sound_play_companion_voice(*sound, a.mode1 == 1 ? 0x400 : (0x402 | (a.mode2 > 1 ? 1 : 0)));
    a.mode3 = 1;
  } else if (a.mode3 == 1) {
    // The bit was set at the end of an earlier step, so the last frame has been shown before the
    // partner returns to idle.
    if (a.flg & kDamageLastFrameBit) {
      a.flg = (a.flg & 0xFFDEFFFBu) | 0x200000u;
      a.stflg &= ~0x10000u;
      set_routine_word(a, 1);
      e.motion = kIdle;
      e.motion_clock = 0;
      init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], a.action.wpntp, a.action.dmlvl, kIdle);
      if (a.asset->has_motion(kIdle)) {
        start_partner_motion(kIdle, 0, 0, 0, 0);
        pose_partner();
      }
      return;
    }
    const NJS_VECTOR before = e.position;
    const std::size_t curve = 11u + a.mode1 + 2u * a.mode2;
    if (curve >= a.asset->translation_curves.size()) {
      partner_report("gkCPM0_damage (plp 2): translation curve missing");
    } else {
      const std::vector<float>& list = a.asset->translation_curves[curve];
      // The clock holds frames in its upper part and a 16-bit fraction below: 0x2C000 is frame
      // 2.75 and reads curve entry 2.
      const std::int64_t index = e.motion_clock / 65536;
      if (index < 0 || std::size_t(index) >= list.size()) {
        partner_report("gkCPM0_damage (plp 2): frame outside translation curve");
      } else {
        const float step = list[std::size_t(index)];
        e.position.x -= step * angle_sin(e.angle[1]);
        e.position.z -= step * angle_cos(e.angle[1]);
        // The wall step is given the position from before the slide, which is why it is saved
        // ahead of the move.
        partner_wall_step(before);
      }
    }
  }
  const DecodedMotion* clip = nullptr;
  set_player2_motion(a.grab_rate, &clip);
  if (clip && clip->frames != 0) {
    // With 20 frames the bit is raised from frame 19 on. A clip of 0 frames is left out, as it has
    // no last frame.
    if (e.motion_clock / 65536 >= std::int64_t(clip->frames) - 1) a.flg |= kDamageLastFrameBit;
    else a.flg &= ~kDamageLastFrameBit;
  }
}

namespace {

// The crouch end frame of each body a partner was built from. Finding it
// poses every frame of the collapse, so it is done once per body rather than
// once per room; a body that is gone drops out of the list.
struct CrouchFrame {
  // Held weakly, so that this list does not keep a body loaded.
  std::weak_ptr<const PlayerAsset> body;
  std::int32_t frame = 0;
};
std::vector<CrouchFrame>& crouch_frames() {
  static std::vector<CrouchFrame> known;  // the main thread's only
  return known;
}

// Compares ownership without locking, which also works for expired pointers. Two empty pointers
// compare as equal too, so callers must rule out a missing source first.
bool same_body(const std::weak_ptr<const PlayerAsset>& a, const std::weak_ptr<const PlayerAsset>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::int32_t World::partner_crouch_frame() {
  PartnerActor& a = *partner;
  // A negative value means the frame has not been looked up for this actor yet.
  if (a.crouch_frame >= 0) return a.crouch_frame;
  std::vector<CrouchFrame>& known = crouch_frames();
  std::erase_if(known, [](const CrouchFrame& c) { return c.body.expired(); });
  const bool has_source = !a.source.expired();
  if (has_source)
    for (const CrouchFrame& c : known)
      if (same_body(c.body, a.source)) return a.crouch_frame = c.frame;

  const PlayerAsset& asset = *a.asset;
  const std::uint32_t frames = asset.motion_frames(kCrouchMotion);
  std::vector<BoneMatrix> nodes;
  std::int32_t best_frame = 0;
  float lowest = 0;
  for (std::uint32_t f = 0; f < frames; ++f) {
    // Each frame is posed at the origin with no turn, so the head's height depends on the motion
    // alone. The first of equally low frames wins: heights 14, 9, 9, 11 give frame 1.
    actor_motion_at(asset, nodes, kCrouchMotion, std::int64_t(f) << 16, {0.0f, 0.0f, 0.0f}, 0, {});
    if (nodes.size() <= kHeadNode) throw std::runtime_error("Player 2 crouch head node missing");
    const float head = nodes[kHeadNode].m[13];
    if (f == 0 || head < lowest) {
      lowest = head;
      best_frame = std::int32_t(f);
    }
  }
  a.crouch_frame = best_frame;
  if (has_source) known.push_back({a.source, best_frame});
  return best_frame;
}

void World::incapacitate_partner() {
  if (!partner) return;
  PartnerActor& a = *partner;
  const bool npc = a.mode == 2;
  const std::uint32_t motion = npc ? kCrouchMotion : kDyingMotion;
  // The motion check and the frame search can throw, so both come before any change to the actor
  // or its progress.
  if (!a.asset->has_motion(motion)) throw std::runtime_error("Player 2 incapacity motion missing");
  const std::int32_t end = npc ? partner_crouch_frame() : std::int32_t(a.asset->motion_frames(motion)) - 1;

  WorldEntity& e = a.entity;
  Player2Progress& p = *a.progress;
  a.driven = a.collapse_pending = a.linked = 0;
  a.linked_work = a.grabbing_work = nullptr;
  set_routine_word(a, 1);
  p.room[0] = std::uint32_t(stage);
  p.room[1] = std::uint32_t(room);
  // The progress is saved with the new room words but before life changes to collapsing or dying.
  save_partner_progress();
  p.life = npc ? kPartnerCollapsing : kPartnerDying;
  p.decision = npc ? "collapsing" : "dying";
  p.incapacity_end_frame = end;

  const std::int32_t count = npc ? 4 : 8;
  init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], a.action.wpntp, a.action.dmlvl, motion);
  a.action.hokan_rate = 0xC000;
  a.action.hokan_count = count;
  a.incapacitated = 1;
  if (!npc) a.dead = 1;
  a.pad = a.previous_pad = 0;
  a.weapon_status |= 0x1;
  start_partner_motion(motion, 0, 0, count, 0xC000);
  pose_partner();
  p.motion = motion;
  p.frame = 0;
  p.pose = e.node_poses;
}

void World::partner_incapacity_step() {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  Player2Progress& p = *a.progress;
  if (p.life != kPartnerCollapsing && p.life != kPartnerDying) return;
  const std::int32_t f = a.action.frm_no;
  start_partner_motion(static_cast<std::uint32_t>(e.motion), f, 0, a.action.hokan_count, a.action.hokan_rate);
  if (a.action.hokan_count != 0) --a.action.hokan_count;
  pose_partner();
  // Shows one whole frame per call up to and including the end frame: with an end of 30, the call
  // that poses frame 30 is the one that changes life.
  if (f / 65536 < p.incapacity_end_frame) {
    a.action.frm_no = store_frame_position(std::int64_t(f) + 0x10000);
  } else if (p.life == kPartnerDying) {
    start_partner_motion(kDeadMotion, 0, 0, 0, 0);
    pose_partner();
    p.life = kPartnerDead;
    p.decision = "dead";
  } else {
    p.life = kPartnerDowned;
    p.decision = "downed";
  }
  p.motion = static_cast<std::uint32_t>(e.motion);
  p.frame = store_frame_position(e.motion_clock);
  p.pose = e.node_poses;
}

void World::recover_partner() {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  Player2Progress& p = *a.progress;
  p.life = kPartnerNormal;
  p.decision = "recovered";
  a.collapse_pending = 0;
  a.dead = a.incapacitated = 0;
  // The partner stays drawn: the weapon code raises its own bits on the word.
  set_routine_word(a, 1);
  a.previous_source = 0;
  a.pad = a.previous_pad = 0;
  // A new controller replaces the old one, so the combat state from before the collapse is not
  // carried over.
  a.combat = std::make_shared<CombatController>(data_root, mods_root);
  init_motion_state(a.action, e.position.x, e.position.z, e.angle[1], a.action.wpntp, a.action.dmlvl, kIdle);
  start_partner_motion(kIdle, 0, 0, 4, 0xC000);
  pose_partner();
  // Saved last, once life, motion and pose are all back to normal.
  save_partner_progress();
}

}  // namespace orvek
