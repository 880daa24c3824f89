// The World's hooks in the room's event interpreter and the services other
// parts of the program ask of it once per frame: the frame's player view, the
// visible enemies, the player's floor and a scene's end, small entity
// switches and the event arithmetic's safe divisions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "bridge/en01_header.h"
#include "bridge/room_enemy_setup.h"
#include "enemies/enemy_registration.h"
#include "world/frame_snapshot.h"
#include "world/player_view.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// Connects a World to its room's event interpreter and answers once-per-frame questions from the
// rest of the program. Binding installs callbacks in the interpreter that find the World through a
// shared cell, so a late call ends quietly once the World is gone. The player view is copied from
// the interpreter's flag words, or from substitute banks without one, and then completed with
// World and camera state. The enemy list, follow target and node lookups turn entity records into
// small value results that hold no pointer into the World.
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr std::uint32_t kPlayerStartFlags = 0x918;   // bank 13 word 0 once the world is bound
constexpr float kRaisedProbe = 12.5f;

// Only infinities are changed, each to the largest finite float of its sign; a NaN passes through.
float clamp_infinite(float r) { return std::isinf(r) ? std::copysign(kLargest, r) : r; }

}  // namespace

// A zero divisor stands in as the largest float, so 3 over 0 overflows and is clamped to that
// value, -3 over 0 gives its negative, and 0 over 0 stays 0.
float safe_ratio(std::int32_t a, std::int32_t b) {
  const float q = b == 0 ? kLargest : 1.0f / static_cast<float>(b);
  return clamp_infinite(static_cast<float>(a) * q);
}

// Computes x / b * a, dividing first. With b zero the quotient takes the sign of x, so x = -2, a =
// 3 gives minus the largest float, while a = 0 still gives 0.
float safe_scaled_ratio(float x, std::int32_t a, std::int32_t b) {
  const float q = b == 0 ? std::copysign(kLargest, x) : x / static_cast<float>(b);
  return clamp_infinite(q * static_cast<float>(a));
}

WorldHookOwner::~WorldHookOwner() {
  // Empties the cell itself rather than dropping this reference: the hooks hold their own shared
  // copies and must see the null. An owner without a cell has nothing to empty.
  if (owner) *owner = nullptr;
}

void World::bind_event_vm(EventVm* vm) {
  event_vm = vm;
  // Runs before the null test, so binding no interpreter publishes the word as well.
  publish_player_flag_word();
  if (!vm) return;
  // Every hook reaches the World through the shared owner cell, which the
  // World empties when it goes: an interpreter that outlives it finds no
  // World and does nothing.
  std::shared_ptr<World*> owner = hook_owner.owner;
  // The raw vm pointer is usable here because the interpreter stores this hook itself. sp_flags is
  // refreshed before the enemy pass, so World code run from there sees the started room's word.
  vm->on_room_started = [owner, vm] {
    World* world = *owner;
    if (!world) return;
    world->sp_flags = static_cast<std::int32_t>(vm->flags.word0(kSpFlg));
    gkCheckMothEgg(*world);
    world->enemy_pass();
  };
  // The start bits are added to what the word holds, so 0x1 becomes 0x919. The copy is taken
  // afterwards and therefore includes them.
  vm->flags.word0(kPlayerFlg) |= kPlayerStartFlags;
  vm->bank13_copy = vm->flags.word0(kPlayerFlg);

  // Without a pose the player's positions and floor stay as they were. With one, all position
  // records start at the same point, except the raised probe: y 10 gives 22.5 there.
  if (player_pose) {
    const NJS_VECTOR at{player_pose->x, player_pose->y, player_pose->z};
    player_state.raised_probe = {at.x, at.y + kRaisedProbe, at.z};
    player_state.position = at;
    player_state.safe = at;
    player_state.offset_probe = at;
    player_state.position_valid = 1;
    camera_flags.saved_position = at;
    player_cells.floor = floor_level(at);
  }

  vm->probe_floor_triggers = [owner](NJS_VECTOR position, std::int32_t angle, std::int32_t match) {
    if (World* world = *owner) world->player_wall_pass(position, angle, match);
  };
  vm->set_player_floor = [owner](std::uint32_t value) {
    World* world = *owner;
    if (!world) return;
    // Only the low byte counts, and it is signed: 0x102 sets floor 2 and 0xFF sets floor -1.
    const std::int32_t level = static_cast<std::int8_t>(value & 0xFFu);
    // The old floor is saved before it is overwritten, and only on a real change; setting the same
    // floor twice would otherwise lose the floor the player came from.
    if (level != world->player_cells.floor) world->player_state.previous_floor = world->player_cells.floor;
    world->player_cells.floor = level;
  };
  vm->on_event_ended = [owner] {
    if (World* world = *owner) world->player_control[3] = 0;
  };
}

// The view is reset first, so fields skipped on a path keep PlayerView's defaults: gm_flg, ef_slow
// and pl_hold without an interpreter, and the aim, matrix and focus without a valid camera.
void world_player_snapshot(const World& world, PlayerView& s) {
  s = PlayerView{};
  if (const EventVm* vm = world.event_vm) {
    const EventFlags& f = vm->flags;
    s.st_flg = f.word0(kStFlg);
    s.pl_word2 = f.word0(kPlayerFlg);
    s.pl_word3 = f.word0(kPlayerStFlg);
    s.cb_flg = f.word0(kCbFlg);
    s.gm_flg = f.word0(kGmFlg);
    s.ef_slow = vm->vm_word_a;
    s.pl_hold = (f.word0(kEvFlg) & 0x20000000u) != 0;
    s.variant = vm->vm_word_b;
  } else {
    s.st_flg = world.flag_substitutes.bank5;
    s.pl_word2 = static_cast<std::uint32_t>(world.flag_substitutes.bank13);
    s.pl_word3 = world.flag_substitutes.bank14;
    s.cb_flg = world.flag_substitutes.bank10;
    s.variant = world.variant;
  }
  s.world_flg = world.ts_flg;
  s.pl_word4 = world.player_hidden ? 1 : 0;
  s.draw_st = static_cast<std::uint32_t>(world.sp_flags);
  s.pl_word7 = world.weapon_word;
  s.stage = world.stage;
  s.room = world.room;
  s.ene_n = world.npc_count;
  s.overlay_on = world.camera_flags.aim_set;
  std::memcpy(&s.overlay_index, world.camera_words.data() + 4, sizeof s.overlay_index);
  std::memcpy(&s.overlay_mode, world.camera_words.data() + 8, sizeof s.overlay_mode);
  s.screen_fx_off = world.camera_flags.reset;
  if (world.camera_valid) {
    const SceneCamera& c = world.active_camera;
    s.aim_ax = c.angle_x;
    s.aim_ay = c.angle_y;
    s.aim_az = c.angle_z;
    s.aim_set = 1;
    scene_camera_view_matrix(c, s.view_mtx);
    s.view_ok = 1;
    // This matrix holds rotation only, turned by y, then x, then z, so the camera position is
    // added separately below. With all angles zero, a camera at z 100 and distance 40 has its
    // focus at z 60.
    float r[16];
    matrix_unit(r);
    matrix_rotate_y(r, c.angle_y);
    matrix_rotate_x(r, c.angle_x);
    matrix_rotate_z(r, c.angle_z);
    NJS_VECTOR back, d;
    transform_vector(r, {0.0f, 0.0f, -c.distance}, back);
    transform_vector(r, {0.0f, 0.0f, -1.0f}, d);
    s.focus[0] = c.x + back.x;
    s.focus[1] = c.y + back.y;
    s.focus[2] = c.z + back.z;
    s.view_dir[0] = -d.x;
    s.view_dir[1] = -d.y;
    s.view_dir[2] = d.z;
  }
}

std::vector<VisibleEnemy> World::visible_enemies() {
  std::vector<VisibleEnemy> out;
  for (auto& [key, e] : entities) {
    if (key.kind != kEntityCharacter) continue;
    float radius = 0, height = 0;
    // A native enemy is judged by its work alone; the entity's visibility bytes are not consulted
    // on this branch.
    if (e.native_enemy) {
      if (!orvek_enemy_is_active_enemy(&e.enemy_work)) continue;
      // Radius and height are read by byte offset, so a change to the layout of ORVEK_ENEMY_WORK
      // must keep both floats at 192 and 200.
      std::memcpy(&radius, reinterpret_cast<const std::uint8_t*>(&e.enemy_work) + 192, sizeof radius);
      std::memcpy(&height, reinterpret_cast<const std::uint8_t*>(&e.enemy_work) + 200, sizeof height);
    } else {
      if (e.identity != 0 && e.identity != 1 && e.identity != 4 && e.identity != 12 && e.identity != 9) continue;
      if (!e.shown || e.hidden || e.inactive || e.idle_timer_on) continue;
      if (is_entity_hidden(key.kind, key.index)) continue;
      if (e.work) {
        ORVEK_EN01_STATE view{};
        orvek_en01_read_state(static_cast<const ORVEK_EN01*>(e.work.get()), &view);
        // Bits 0x1 and 0x20 must both be set and 0x2 and 0x4 both clear: 0x21 passes, 0x20 and
        // 0x23 are left out.
        if ((view.state & 0x21u) != 0x21u || (view.state & 0x6u)) continue;
      }
      switch (e.identity) {
        case 0: radius = 4.0f, height = 15.0f; break;
        case 4: radius = 3.0f, height = 4.0f; break;
        case 12: radius = 3.5f, height = 12.0f; break;  // the burning creature, hips at the gun's height
        case 9: radius = 4.0f, height = 14.0f; break;  // the long-armed creature, chest at the gun's height
        // The identity test above lets only identity 1 reach this default. An identity added there
        // without its own case would take this size.
        default: radius = 3.8f, height = 18.2f; break;
      }
    }
    out.push_back({key.index, e.identity, e.position.x, e.position.y, e.position.z, radius, height, e.hp});
  }
  return out;
}

// n counts 32-bit words, not bytes: word 1 is bytes 4 to 7, which the player view carries as
// overlay_index. The caller must keep n within the array.
std::uint32_t World::camera_words_at(std::size_t n) const {
  std::uint32_t value = 0;
  std::memcpy(&value, camera_words.data() + 4 * n, sizeof value);
  return value;
}

void World::set_camera_words_at(std::size_t n, std::uint32_t value) {
  std::memcpy(camera_words.data() + 4 * n, &value, sizeof value);
}

void World::deactivate_npc(std::uint32_t n) { entity(kEntityCharacter, n).inactive = 1; }

void World::deactivate_item(std::uint32_t n) { entity(kEntityItem, n).inactive = 1; }

// Does nothing for a character that is absent or has no enemy work.
void World::clear_entity_flags(std::uint32_t n, std::uint32_t bits) {
  WorldEntity* e = find_entity(kEntityCharacter, n);
  if (e && e->has_enemy_work) e->enemy_work.flg2 &= ~bits;
}

// Fills the target in stages, and each early return leaves a usable result: the follow flags are
// reported even without the object, and the default offset holds until a link supplies its own.
FollowTarget World::camera_follow_target(std::uint32_t index, const NJS_VECTOR& default_offset) const {
  FollowTarget t;
  t.offset = default_offset;
  t.enabled = (camera_follow_flags & 0x1u) != 0;
  t.shown = (camera_follow_flags & 0x4u) != 0;
  const WorldEntity* e = find_entity(kEntityObject, index);
  if (!e) return t;
  t.hidden = e->hidden != 0;
  if (!e->linked) return t;
  t.linked = true;
  t.kind = static_cast<std::uint32_t>(e->parent_kind);
  t.index = static_cast<std::uint32_t>(e->parent_index);
  t.node = static_cast<std::uint32_t>(e->parent_node);
  t.offset = e->parent_offset;
  return t;
}

EntityNodePositions World::entity_node_positions(std::uint32_t n) const {
  constexpr std::size_t kLinkNode = 5;
  EntityNodePositions p;
  const WorldEntity* e = find_entity(kEntityCharacter, n);
  // Node 5 needs at least six matrices; otherwise the result is returned without valid being set.
  if (!e || !e->has_enemy_work || e->node_matrices.size() <= kLinkNode) return p;
  std::copy(std::begin(e->node_matrices[kLinkNode].m), std::end(e->node_matrices[kLinkNode].m), p.matrix);
  p.flags = e->enemy_work.flg2;
  p.valid = true;
  return p;
}

}  // namespace orvek
