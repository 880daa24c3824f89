// The state document's records of the actors: the player's joints, work
// record and head, the partner, the carried object's chain, the combat aim
// probes and the world's enemy gaps.
#include "assets/room_source.h"
#include "bridge/enemy_gaps.h"
#include "enemies/enemy_player.h"
#include "runtime/host.h"
#include "runtime/object_link_step.h"
#include "runtime/scene_render.h"
#include "runtime/state_records.h"

namespace orvek {

namespace {

// Writes x, y and z as a bare three-element array, so the caller has to write the key first.
void state_actor_vector(JsonWriter& w, const NJS_VECTOR& v) { w.begin_array().f(v.x).f(v.y).f(v.z).end_array(); }

// Dereferences the partner and its progress without a test. player_work_fields checks both before
// it calls.
void state_actor_partner(JsonWriter& w, const World& world) {
  const PartnerActor& a = *world.partner;
  const Player2Progress& p = *a.progress;
  std::uint64_t targeted = 0;
  // Counts the map entries whose value is exactly 1; entries with another value are skipped.
  // Values 1, 0, 1 give targeted 2.
  for (const auto& [slot, target] : world.partner_map) targeted += target == 1 ? 1 : 0;
  std::string room;
  // The name is formed only while the three numbers stay within 9, 99 and 9. Beyond that the key
  // is still written, with an empty string.
  if (p.room[0] <= 9 && p.room[1] <= 99 && p.room[2] <= 9) room = RoomIdentity{p.room[0], p.room[1], p.room[2]}.file_name();
  w.key("player2").begin_object(JsonStyle::spaced);
  // The actor's own mode, which state_dump_room reports apart from the mode chosen in the options.
  w.key("mode").str(a.mode == 1 ? "local" : a.mode == 2 ? "npc" : "off");
  w.key("position");
  state_actor_vector(w, a.entity.position);
  w.key("motion").u(static_cast<std::uint32_t>(a.entity.motion)).key("frame").i(a.entity.motion_clock);
  w.key("hp").i(a.entity.hp).key("driven").b(a.driven).key("floor").i(a.floor).key("grabs").u(p.grabs);
  w.key("targeted").u(targeted).key("present").b(world.partner_in_player_room()).key("life").i(p.life);
  w.key("room").str(room).key("room_distance").u(p.room_relation()).key("travel").str(p.travel);
  w.key("teleports").u(p.teleports).key("decision").str(p.decision).key("attacks").u(p.attacks);
  w.key("hits").u(p.hits).key("items").begin_array();
  const std::uint32_t* bank = p.bag.current_bank();
  // Twelve words of the current bank are written, empty or not, the same count as the main
  // player's items in the state document.
  for (std::uint32_t i = 0; i < 12; ++i) w.u(bank[i]);
  w.end_array().key("gaps").begin_array();
  for (const std::string& gap : world.partner_notes) w.str(gap);
  w.end_array().end_object();
}

}  // namespace

// The result is finished JSON text, so a missing world has to give an empty array and not an empty
// string.
std::string enemy_gap_list(const World* world) { return world ? enemy_gaps_json(*world) : "[]"; }

// One inner array per bone matrix, in the order of player_matrices. Without a world the outer
// array is still opened and closed, so the caller can embed the result as it is.
std::string player_joints_json(const World* world) {
  std::string out;
  JsonWriter w(out);
  w.begin_array();
  if (world) {
    for (const BoneMatrix& m : world->player_matrices) {
      w.begin_array();
      for (const float v : m.m) w.f9(v);
      w.end_array();
    }
  }
  w.end_array();
  return out;
}

// A short form of the record write_head writes from the same extra state. blink_frame here is the
// value that appears there as blink.
void write_player_head(JsonWriter& w, const Host& host) {
  const PlayerExtraState& h = host.extra_state;
  w.begin_object(JsonStyle::spaced);
  w.key("flags").u(h.flags).key("blink_frame").i(h.blink_frame).key("blink_timer").i(h.blink_timer);
  w.key("look_timer").i(h.search_ticks).key("point").floats(h.target, 3).end_object();
}

void write_head(JsonWriter& w, const Host& host) {
  const PlayerExtraState& h = host.extra_state;
  // The first key after the brace is spaced, the others compact.
  w.begin_object(JsonStyle::compact);
  // locked repeats bit 0x10 of flags as a boolean: flags 0x12 gives true, 0x02 gives false.
  w.key("flags", JsonStyle::spaced).u(h.flags).key("locked").b((h.flags & 0x10) != 0);
  w.key("target_kind").i(h.target_kind).key("target").i(h.target_index).key("target_node").i(h.target_node);
  w.key("look_timer").i(h.search_ticks);
  // look holds two pairs one after the other: elements 0 and 1 go to node4, 2 and 3 to node5.
  w.key("node4").begin_array().i(h.look[0]).i(h.look[1]).end_array();
  w.key("node5").begin_array().i(h.look[2]).i(h.look[3]).end_array();
  w.key("sum").begin_array().i(h.neck_sum[0]).i(h.neck_sum[1]).i(h.neck_sum[2]).end_array();
  w.key("point").floats(h.target, 3).key("blink").i(h.blink_frame).key("blink_timer").i(h.blink_timer);
  w.key("eye").i(h.blink_value);
  w.key("texture_set").u(host.world ? host.world->face_texture_set : 0);
  w.key("overrides").u(host.face_texture_overrides.size()).key("unbound").begin_array();
  for (const std::string& face : host.unbound_faces) w.str(face);
  w.end_array().end_object();
}

void write_hair(JsonWriter& w, const Host& host) {
  // Chain kind 0 has no record at all: the value is null, so a reader has to test for that before
  // it looks up a key.
  if (host.chain_kind == 0) {
    w.null();
    return;
  }
  const ChainWork& c = host.chain;
  w.begin_object(JsonStyle::compact).key("variant").u(static_cast<std::uint32_t>(host.chain_kind));
  // link, linked, listed and drawn exist only with a world and a linked object asset. Otherwise
  // the keys are left out, not written as zero.
  if (host.world && linked_object_asset(host)) {
    const FollowTarget link = host.world->camera_follow_target(2, object_link_body_offset(host.options.player));
    w.key("link").begin_array().u(link.kind).u(link.index).u(link.node).end_array();
    w.key("linked").b(link.linked).key("listed").b(host.link_listed).key("drawn").b(host.link_visible);
  }
  // Several keys differ from their fields: mode0 is state, cursor is history_index, fall is drop
  // and velocity is sway. Renaming a field must not change its key in the document.
  w.key("mode0").i(c.state).key("cursor").i(c.history_index).key("fall").f(c.drop);
  w.key("velocity").floats(c.sway, 3).key("filtered").floats(c.local_motion, 3).key("root").floats(c.anchor, 3);
  w.key("yaw_sum").i(c.anchor_angles[1]).key("angles").begin_array();
  for (const auto& pair : c.angle_out) w.begin_array().i(pair[0]).i(pair[1]).end_array();
  w.end_array().key("segments").begin_array();
  for (const auto& point : c.segment_out) w.floats(point, 3);
  w.end_array().end_object();
}

std::string combat_aim_json(const CombatController* combat) {
  // With no controller, one built on empty paths supplies the values, so the set of aim keys stays
  // the same.
  const CombatController none("", "");
  const CombatController& c = combat ? *combat : none;
  std::string out;
  JsonWriter w(out);
  w.begin_object(JsonStyle::spaced);
  // Keys and counters are paired by index, so both lists have to keep the same order.
  for (std::size_t i = 0; i < kCombatAimKeys.size(); ++i) w.key(kCombatAimKeys[i]).i(c.aim_counters[i]);
  w.key("wall_probe").begin_array();
  // The count is capped at 3 whatever the controller reports: a count of 5 writes probes 0 to 2.
  for (std::uint32_t i = 0; i < c.wall_probe_count && i < 3; ++i) w.floats(c.wall_probes[i], 4);
  w.end_array().end_object();
  return out;
}

// Returns a run of keys without enclosing braces, which state_dump_room adds to its open object.
// If there is no world or the player state cannot be read, the text is empty and the partner's
// record is missing too.
std::string player_work_fields(World* world) {
  std::string out;
  ORVEK_ENEMY_PLAYER p{};
  if (!world || !world->read_player_state(p)) return out;
  JsonWriter w(out, JsonStyle::spaced);
  w.key("player_work").begin_object(JsonStyle::spaced);
  w.key("mode").begin_array(", ").i(p.mode0).i(p.mode1).i(p.mode2).i(p.mode3).end_array();
  w.key("flg").u(p.flg).key("stflg").u(p.stflg).key("mtn_no").u(static_cast<std::uint32_t>(p.mtn_no));
  w.key("frm_no").i(p.frm_no).key("hokan_count").u(static_cast<std::uint32_t>(p.hokan_count));
  // Any nonzero link_flag is written as 1; the owner number is written even when the flag is 0.
  w.key("mtn_enemy").i(p.link_flag != 0 ? 1 : 0).key("mtn_enemy_owner").u(static_cast<std::uint32_t>(p.link_no));
  w.key("stand_count").u(world->player_stands).end_object();
  if (world->partner && world->partner->progress) state_actor_partner(w, *world);
  return out;
}

}  // namespace orvek
