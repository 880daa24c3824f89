// The partner's tick: its input, the grab it is in, its environment action,
// damage or collapse, its combat controller and the carried-over control
// routines running on its own action record as "plp 2", then the walls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "assets/angles.h"
#include "events/event_vm.h"
#include "player/control_actions.h"
#include "player/player_push.h"
#include "world/body_wall_pass.h"
#include "world/floor_trigger_pass.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {

namespace {

constexpr std::uint32_t kStepLastFrameBit = 0x400000;
constexpr std::uint32_t kFlgNoStatusChange = 0x10000;
constexpr std::uint32_t kFlgFootAnchor = 0x40000;
constexpr std::uint32_t kFlgFloorLevels = 0x100;
constexpr std::uint32_t kProbeClearsStflg = 0x20001;
constexpr float kStepProbeLift = 12.5f;
constexpr float kProbeHeight = 1.0f;
constexpr float kBodyRadius = 3.5f;

bool step_ai_trace() { return std::getenv("ORVEK_AI_TRACE") != nullptr; }

World& step_world_of(void* context) { return *static_cast<World*>(context); }

// Callback for the binding; context is the World set in partner_action_step. It reads the
// partner's asset, so a partner must exist. A missing motion gives 0, which pl_motion_frames
// reports.
std::uint32_t cb_motion_frames(void* context, std::uint32_t motion) {
  const World& world = step_world_of(context);
  const PlayerAsset& asset = *world.partner->asset;
  return asset.has_motion(motion) ? asset.motion_frames(motion) : 0;
}

// The returned pointer refers to the asset's own list and is good only while that list stays
// unchanged. A curve outside the table gives null and length 0; length itself may be null.
const float* cb_translation_curve(void* context, std::int32_t curve, std::int32_t* length) {
  const PlayerAsset& asset = *step_world_of(context).partner->asset;
  if (curve < 0 || static_cast<std::size_t>(curve) >= asset.translation_curves.size()) {
    if (length) *length = 0;
    return nullptr;
  }
  const std::vector<float>& list = asset.translation_curves[static_cast<std::size_t>(curve)];
  if (length) *length = static_cast<std::int32_t>(list.size());
  return list.data();
}

void step_cb_report(void* context, const char* text) {
  if (text) step_world_of(context).partner_report(text);
}

// The tick's pad bits of the partner's input.
std::uint32_t pad_bits(const PartnerInput& in) {
  // Only the signs of move and turn count. Example: move 1, turn -1 and run give 0x1 | 0x4 | 0x400
  // = 0x405.
  std::uint32_t pad = 0;
  if (in.move > 0) pad |= 0x1;
  if (in.move < 0) pad |= 0x2;
  if (in.turn < 0) pad |= 0x4;
  if (in.turn > 0) pad |= 0x8;
  if (in.run) pad |= 0x400;
  return pad;
}

}  // namespace

// Binds the wall checks to the actor's own flag words, so what they write lands in the partner at
// once. The pointers hold only while this partner exists. Heading and the packed mode are copies,
// so a later change of either needs a new binding.
WallCheckContext World::partner_fields() {
  PartnerActor& a = *partner;
  BodyCells& c = a.body_cells;
  WallCheckContext body = c.bind();
  body.flg = &a.flg;
  body.stflg = &a.stflg;
  body.cb_flg = &a.cb_flg;
  body.st_flg = &a.status_flags;
  body.floor = &a.floor;
  // One byte per mode, mode0 lowest: mode0 2 and mode1 1 give 0x0102.
  c.mode = std::uint32_t(a.mode0) | std::uint32_t(a.mode1) << 8 | std::uint32_t(a.mode2) << 16 |
           std::uint32_t(a.mode3) << 24;
  body.heading = a.entity.angle[1];
  body.pushing_allowed = 0;
  body.on_wall_contact = [this](const CollisionWall&, std::int32_t) {
    partner_report("Player 2 wall effect 29 not bound");
    return false;
  };
  return body;
}

// Settles the partner against the walls in two passes: a small probe offset by the lean, then the
// whole body from previous to the corrected place. The floor pass comes last because it takes the
// position and last_position the two passes leave.
void World::partner_wall_step(const NJS_VECTOR& previous) {
  if (!partner) return;
  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  std::vector<CollisionWall> walls = collision_walls();
  const std::vector<CollisionWall> areas = collision_areas();
  const std::vector<CollisionWall> floors = collision_floors();
  const CollisionContext context{walls, areas, floors, floor_heights, room_height};
  WallCheckContext body = partner_fields();

  // Closes half the gap to the move class per call. From rest to running (3) the lean goes 1.5,
  // 2.25, 2.625, so the probe does not jump when the action changes.
  a.lean += (a.action.move_class - a.lean) * 0.5f;
  const float s = angle_sin(e.angle[1]), c = angle_cos(e.angle[1]);
  NJS_VECTOR probe{e.position.x - a.lean * s, e.position.y + kStepProbeLift, e.position.z - a.lean * c};

  // The probe on its own flags: no floor snapping, no touch left over.
  const std::uint32_t saved_flg = a.flg, saved_stflg = a.stflg;
  a.flg &= ~kFlgFloorLevels;
  a.stflg &= ~kProbeClearsStflg;
  bool stopped = false;
  try {
    stopped = hitchk_move_work(context, body, probe, a.probe, kBodyRadius, kProbeHeight);
  } catch (...) {
    a.flg = saved_flg;
    a.stflg = saved_stflg;
    throw;
  }
  // Uses the body's height, not the lifted height of the probe. When nothing stopped the probe,
  // the same field is set after the body pass, with the height that pass left.
  if (stopped) a.last_position = {probe.x, e.position.y, probe.z};
  // Adds back the offset taken off above, so a probe pushed aside by a wall moves the body by the
  // same amount.
  e.position.x = probe.x + a.lean * s;
  e.position.z = probe.z + a.lean * c;
  a.probe = probe;
  // Drops the flag changes of the probe. The wall touch bit is cleared as well, so that after the
  // body pass it tells of that pass alone.
  a.flg = saved_flg;
  a.stflg = saved_stflg & ~kBodyTouchedWall;

  const float height = a.character == 0 ? 16.5f : 17.5f;
  NJS_VECTOR target = e.position;
  hitchk_move_work(context, body, target, previous, kBodyRadius, height);
  e.position = target;
  if (!stopped) a.last_position = {probe.x, e.position.y, probe.z};

  std::int32_t trigger = 0;
  hitchk_floor_wall_pass(context, body, e.position, a.last_position, a.lean, kBodyRadius, trigger);
  if (a.mode0 != 1 && a.mode0 != 2) partner_report("Player 2 environmental action not bound");

  keep_wall_touch_marks(walls);
}

// Runs one tick as a chain of exclusive stages; the first that applies ends it: incapacity, grab,
// environment action, damage, collapse, combat, then the control routines. Their order is their
// priority.
void World::partner_action_step(const PartnerInput& input, bool active) {
  if (!partner || partner->mode == 0 || !partner_in_player_room() || !active) return;
  // Stands before the save guard, so a tick taken by the door step does not save the progress
  // here.
  if (partner->mode == 2 && partner->progress->life == kPartnerNormal && partner_door_step()) return;

  // The progress follows the partner on every way out of this tick.
  struct SaveProgress {
    World& world;
    ~SaveProgress() { world.save_partner_progress(); }
  } save{*this};

  PartnerActor& a = *partner;
  WorldEntity& e = a.entity;
  // A blow of the enemy services that left the partner down.
  if (partner_combat.down) {
    // The mark is consumed at once, but the collapse waits in collapse_pending until no grab,
    // environment action or damage stage holds the partner.
    partner_combat.down = 0;
    if (a.progress->life == kPartnerNormal) a.collapse_pending = 1;
  }
  if (a.progress->life != kPartnerNormal) {
    partner_incapacity_step();
    return;
  }

  const PartnerInput in = a.mode == 2 ? partner_ai() : input;
  const std::uint32_t pad = pad_bits(in);
  const std::uint32_t source = (pad & 0xF) | (in.aim ? 0x100u : 0u) | (in.fire ? 0x10u : 0u);
  // Only newly pressed bits trigger. Example: forward held and fire pressed give source 0x11,
  // fresh 0x10 and trigger 0x100; with both still held the next tick gives 0. Any fresh direction
  // sets all four low bits.
  const std::uint32_t fresh = source & ~a.previous_source;
  a.trigger = ((fresh & 0x110) ? 0x100u : 0u) | ((fresh & 0xF) ? 0xFu : 0u);
  // Stored before the stages below can return, so a button held through a grab is not seen as a
  // new press afterwards.
  a.previous_source = source;
  a.pad = pad;

  if (a.driven) {
    if (sp_flags & 0x1) {
      const DecodedMotion* clip = nullptr;
      set_player2_motion(a.grab_rate, &clip);
      if (clip && clip->frames != 0) {
        // The clock counts 65536 per frame. A clip of 30 frames sets the bit from clock 29 * 65536
        // = 1900544 on.
        if (e.motion_clock / 65536 >= std::int64_t(clip->frames) - 1) a.flg |= kStepLastFrameBit;
        else a.flg &= ~kStepLastFrameBit;
      }
    }
    return;
  }
  if (a.env.active) {
    partner_env_action_step();
    return;
  }
  if (a.mode0 == 2) {
    partner_damage_step();
    return;
  }
  if (a.collapse_pending) {
    incapacitate_partner();
    return;
  }

  // Combat first: while it drives the partner the control routines rest.
  const NJS_VECTOR before = e.position;
  // The combat tick is handed the bag, so the bag needs the current hp first.
  a.progress->bag.hp = e.hp;
  CombatInput combat_input{};
  combat_input.aim = in.aim != 0 ? 1 : 0;
  combat_input.fire = in.fire != 0 ? 1 : 0;
  combat_input.turn_axis = in.turn;
  combat_input.move_axis = in.aim_axis;
  combat_input.action = in.action != 0 ? 1 : 0;
  const CombatPartnerHooks hooks = partner_combat_hooks();
  SceneSpawn placement;
  placement.x = e.position.x;
  placement.y = e.position.y;
  placement.z = e.position.z;
  // The facing travels as its low 16 bits: an angle of -1 becomes 0xFFFF.
  placement.word = static_cast<std::uint32_t>(e.angle[1]) & 0xFFFFu;
  std::uint64_t motion = static_cast<std::uint64_t>(e.motion);
  std::int64_t clock = e.motion_clock;
  // The controller keeps running totals; the values before the tick are taken so that only this
  // tick's shots and hits are added to the progress.
  const std::int32_t shots = a.combat->shots, hits = a.combat->hits;
  const bool drove = a.combat->tick(combat_input, false, a.progress->bag, *a.asset, placement, motion, clock, this,
                                    sound, event_vm, &hooks);
  a.progress->attacks = clamp_to_i32(std::int64_t(a.progress->attacks) + a.combat->shots - shots);
  a.progress->hits = clamp_to_i32(std::int64_t(a.progress->hits) + a.combat->hits - hits);
  for (const std::string& text : a.combat->collect_reports()) partner_report(text);
  // Written back even when combat did not drive, so a motion it changed is noticed by the
  // comparison with the action record below.
  e.motion = static_cast<std::int32_t>(motion);
  e.motion_clock = clock;
  if (drove) {
    // Only x, z and the facing are taken over; the height stays the entity's own.
    e.position.x = placement.x;
    e.position.z = placement.z;
    e.angle[1] = static_cast<std::int32_t>(placement.word & 0xFFFFu);
    partner_wall_step(before);
    pose_partner();
    return;
  }

  ORVEK_PLAYER_ACTION& act = a.action;
  // Another stage has changed the motion, so the action record starts anew and its action, step
  // and counter return to 0. Weapon type and danger level are passed by value and so survive the
  // reset. The frame is set afterwards because the reset clears it.
  if (static_cast<std::uint32_t>(e.motion) != act.mtn_no) {
    init_motion_state(act, e.position.x, e.position.z, e.angle[1], act.wpntp, act.dmlvl,
                      static_cast<std::uint32_t>(e.motion));
    act.frm_no = store_frame_position(e.motion_clock);
  }
  // Refreshed every tick, since combat, walls or other stages may have moved the entity since the
  // record was last used.
  act.x = e.position.x;
  act.z = e.position.z;
  act.angle = e.angle[1];
  act.stand_x = a.last_position.x;
  act.stand_z = a.last_position.z;

  // The flag words are bound by address, so the routines change the actor directly. Callbacks not
  // set here stay null.
  ORVEK_PLAYER_BIND bind;
  bind.flg = &a.flg;
  bind.env_flags = &a.env_flags;
  bind.stflg = &a.stflg;
  bind.inventory_status = 0;
  bind.status_flags = &a.status_flags;
  bind.cb_flg = &a.cb_flg;
  bind.look_flags = &a.look_flags;
  bind.pad = pad;
  bind.pad_old = a.previous_pad;
  bind.pad_trg = pad & ~a.previous_pad;
  bind.control_flags = event_vm ? event_vm->flags.word0(kGmFlg) : 0;
  bind.character = a.character;
  bind.weapon = 0;
  bind.hp = e.hp;
  bind.aux = a.aux;
  bind.context = this;
  bind.callbacks.motion_frames = &cb_motion_frames;
  bind.callbacks.translation_curve = &cb_translation_curve;
  bind.callbacks.report = &step_cb_report;

  const bool trace = step_ai_trace();
  if (trace)
    std::fprintf(stderr,
                 "P2ACT before pad=%x mode2=%u mode3=%u mtn=%u frm=%d wmotion=%u wframe=%lld add=%d status=%x flg=%x\n",
                 pad, unsigned(act.mode2), unsigned(act.mode3), act.mtn_no, act.frm_no, unsigned(e.motion),
                 static_cast<long long>(e.motion_clock), act.mtn_add, a.stflg, a.flg);

  if (!(a.flg & kFlgNoStatusChange)) player_status_transition(act, bind, nullptr);
  if (!gkCPM2_act_cro(act, bind)) {
    partner_report("Player 2 special action not bound");
    return;
  }
  if (trace)
    std::fprintf(stderr, "P2ACT after mode2=%u mode3=%u mtn=%u frm=%d add=%d\n", unsigned(act.mode2),
                 unsigned(act.mode3), act.mtn_no, act.frm_no, act.mtn_add);
  pl_turn_step(act, bind);
  // Updated only here, not on ticks that end earlier. A direction first pressed while combat
  // drives therefore still appears in pad_trg on the first control tick after it.
  a.previous_pad = pad;
  a.last_position.x = act.stand_x;
  a.last_position.z = act.stand_z;
  e.position.x = act.x;
  e.position.z = act.z;
  e.angle[1] = act.angle & 0xFFFF;
  step_partner_motion(act.mtn_add);
  if (a.flg & kFlgFootAnchor) partner_report("Player 2 foot anchoring (gkFixPosition) not bound");

  // before is the position at the start of the combat stage, so the body pass covers the whole
  // move. The pose comes last to use the settled position.
  partner_wall_step(before);
  pose_partner();
}

}  // namespace orvek
