// The owner of an event task as the world commands see it.
#include "events/event_owner.h"

#include "events/event_vm.h"

namespace orvek {

namespace {

constexpr std::uint32_t kPlayerFlagBank = 13;

}  // namespace

ORVEK_ENEMY_WORK* Owner::work() const {
  if (kind != kEntityCharacter) return nullptr;
  WorldEntity& e = entity();
  return e.has_enemy_work ? &e.enemy_work : nullptr;
}

EffectSprite* Owner::effect() const {
  if (kind != kEntityEffect || index >= world.eff.size()) return nullptr;
  return &world.eff[index].sprite;
}

Owner owner_of(EventCommandContext& c) {
  return Owner{c.world, c.task, static_cast<std::uint32_t>(c.task.owner_kind),
               static_cast<std::uint32_t>(c.task.owner_index)};
}

float signed_step(float step, std::int32_t sign) { return sign != 0 ? -step : step; }
std::int32_t signed_angle(std::int32_t angle, std::int32_t sign) {
  return sign != 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(angle)) : angle;
}

// The player's flag word: word 0 of flag bank 13, or the World's own word
// without an interpreter; every change is mirrored into the interpreter's copy.
std::uint32_t& player_flag_word(World& world) {
  if (world.event_vm) return world.event_vm->flags.word0(kPlayerFlagBank);
  return reinterpret_cast<std::uint32_t&>(world.flag_substitutes.bank13);
}

void publish_player_flags(World& world) {
  if (world.event_vm) world.event_vm->bank13_copy = world.event_vm->flags.word0(kPlayerFlagBank);
}

void set_bits(std::uint32_t& word, std::uint32_t bits, bool on) { word = on ? word | bits : word & ~bits; }

std::uint32_t player_mode_word(const World& world) {
  std::uint32_t word = 0;
  for (int k = 3; k >= 0; --k) word = word << 8 | world.player_control[k];
  return word;
}

void set_player_mode_word(World& world, std::uint32_t word) {
  for (int k = 0; k < 4; ++k) world.player_control[k] = static_cast<std::uint8_t>(word >> (8 * k));
}

NJS_VECTOR owner_position(const Owner& o) {
  if (o.player()) {
    const SceneSpawn* p = o.world.player_pose;
    return p ? NJS_VECTOR{p->x, p->y, p->z} : NJS_VECTOR{};
  }
  return o.entity().position;
}

void store_owner_position(const Owner& o, const NJS_VECTOR& p) {
  if (o.player()) {
    if (SceneSpawn* pose = o.world.player_pose) {
      pose->x = p.x;
      pose->y = p.y;
      pose->z = p.z;
    }
    return;
  }
  o.entity().position = p;
}

// Angles x, y, z of the owner: the entity's rotation, or the player's words.
std::array<std::int32_t, 3> owner_angles(const Owner& o) {
  if (o.player()) {
    const PlayerExchangeState& x = o.world.player_exchange;
    const std::int32_t y = o.world.player_pose ? static_cast<std::int32_t>(o.world.player_pose->word) : 0;
    return {x.angle_x, y, x.angle_z};
  }
  const WorldEntity& e = o.entity();
  return {e.angle[0], e.angle[1], e.angle[2]};
}

// Writes the rotation and the facing (the player's y word for the player).
void store_owner_angles(const Owner& o, const std::array<std::int32_t, 3>& a) {
  if (o.player()) {
    o.world.player_exchange.angle_x = a[0];
    o.world.player_exchange.angle_z = a[2];
    if (o.world.player_pose) o.world.player_pose->word = static_cast<std::uint32_t>(a[1]);
    return;
  }
  WorldEntity& e = o.entity();
  e.angle[0] = a[0];
  e.angle[1] = a[1];
  e.angle[2] = a[2];
  e.draw_yaw = a[1];
}

// The effect work of an effect owner follows its entity's point.
void copy_to_effect(const Owner& o, const NJS_VECTOR& p) {
  if (EffectSprite* s = o.effect()) {
    set_effect_position(*s, p);
  }
}

void copy_angles_to_effect(const Owner& o, const std::array<std::int32_t, 3>& a) {
  if (EffectSprite* s = o.effect()) {
    s->ax = a[0];
    s->ay = a[1];
    s->az = a[2];
  }
}

void copy_angles_to_work(ORVEK_ENEMY_WORK* work, const std::array<std::int32_t, 3>& a, bool saved) {
  if (!work) return;
  work->ax = a[0];
  work->ay = a[1];
  work->az = a[2];
  if (saved) {
    work->oax = a[0];
    work->oay = a[1];
    work->oaz = a[2];
  }
}

// Override write: straight into a live, unscripted enemy work's node record
// (dropping any override of that node), else into the entity's overrides.
void write_node_override(const Owner& o, std::uint32_t node, const NJS_VECTOR* position, const std::int32_t* angles) {
  WorldEntity& e = o.entity();
  if (o.kind == kEntityCharacter && e.has_enemy_work && e.enemy_driven && !e.event_motion &&
      node < e.node_poses.size()) {
    ModelPose& record = e.node_poses[node];
    if (position) {
      record.position[0] = position->x;
      record.position[1] = position->y;
      record.position[2] = position->z;
    }
    if (angles)
      for (int k = 0; k < 3; ++k) record.angle[k] = angles[k];
    e.node_overrides.erase(node);
  } else {
    ModelNodeOverride& entry = e.node_overrides[node];
    if (position) {
      entry.position[0] = position->x;
      entry.position[1] = position->y;
      entry.position[2] = position->z;
      entry.use_position = true;
    }
    if (angles) {
      for (int k = 0; k < 3; ++k) entry.angle[k] = angles[k];
      entry.use_angle = true;
    }
  }
  e.model_matrix_valid = 0;
}

NJS_VECTOR signed_steps(const EventTaskWorld& t) {
  return {signed_step(t.pos_step[0], t.pos_sign[0]), signed_step(t.pos_step[1], t.pos_sign[1]),
          signed_step(t.pos_step[2], t.pos_sign[2])};
}

}  // namespace orvek
