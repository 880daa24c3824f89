// Probe operations of the room object routines: each builds a small room
// with the object under test (row 4 of the object table), runs the World's
// passes for a number of ticks and answers the object's state after each.
#include <cstring>
#include <memory>
#include <vector>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/model_objects.h"
#include "assets/room_decode.h"
#include "events/event_vm.h"
#include "fixtures/chunk_model.h"
#include "fixtures/event_script.h"
#include "fixtures/mdl.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world/room_objects.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using fixtures::Bytes;
using world_probe::Words;

// A World of one room object (row 4) with a model, an event interpreter and
// a room path, and the host records around it.
struct ObjectRoom {
  ItemWork game;
  MessageWindow window;
  std::unique_ptr<EventVm> vm;
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<World> world;
  std::vector<std::pair<std::uint32_t, std::int32_t>> fades;

  ObjectRoom(const fixtures::ActorRow& object, const Bytes& model, const std::vector<fixtures::RoomSpawn>& path) {
    fixtures::RoomDesc desc;
    desc.cameras.push_back(fixtures::RoomCamera{});
    desc.spawns = path.empty() ? std::vector<fixtures::RoomSpawn>{{0, 0, 0, 0}} : path;
    fixtures::MdlObject o;
    o.model = 0;
    desc.model = fixtures::build_chunk_mdl({o}, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}})}).bytes;
    desc.add_sections = [&](fixtures::RoomFileBuilder& r) {
      std::vector<fixtures::ActorRow> rows(4);
      rows.push_back(object);
      r.header_section(fixtures::kRoomObjectSection, r.append(fixtures::actor_rows(rows), 4), 5);
      r.model_entries.push_back(r.append(model, 16));
    };
    const Bytes room = fixtures::build_room_file(desc).bytes;
    vm = std::make_unique<EventVm>(fixtures::event_room(fixtures::EventRoomDesc{}), &game, &window);
    const Scene scene = decode_room_scene(room);
    world = std::make_unique<World>(room, scene, &pose, &motion, &clock, nullptr, "", "", "RM_1000", 0);
    world->event_vm = vm.get();
    world->screen_fade = [this](std::uint32_t colour, std::int32_t frames) { fades.emplace_back(colour, frames); };
    world->previous_fade_colour = [] { return 0x12345678u; };
  }
  WorldEntity& object() { return world->entity(kEntityObject, 4); }
};

fixtures::ActorRow object_row(std::uint16_t routine, float x = 0, float y = 0, float z = 0, std::uint16_t yaw = 0,
                              std::int16_t aspd = 0) {
  fixtures::ActorRow row;
  row.identity = 500;
  row.variant = routine;
  row.x = x;
  row.y = y;
  row.z = z;
  row.angle_y = yaw;
  row.aspd = aspd;
  return row;
}

// One object with one quad strip; the polygon list starts with a material
// chunk of diffuse alpha `alpha`.
Bytes material_quad(std::uint8_t alpha) {
  fixtures::MdlObject object;
  object.model = 0;
  fixtures::ChunkModelData model;
  fixtures::ByteWriter v;
  fixtures::vertex_chunk(v, 34, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  fixtures::vertex_list_end(v);
  model.vertex_list = v.take();
  fixtures::ByteWriter p;
  fixtures::poly_material(p, 19, 4, 5, std::uint32_t(alpha) << 24 | 0xC0C0C0u, 0x202020);
  fixtures::poly_texture(p, 0);
  fixtures::poly_strips(p, 65, 0, {{false, {{0, 100, 0}, {1, 200, 0}, {2, 100, 50}, {3, 200, 50}}}});
  fixtures::poly_end(p);
  model.polygon_list = p.take();
  return fixtures::build_chunk_mdl({object}, {model}).bytes;
}

// aspd, yaw, ticks -> yaw after each tick
void object_spin(Words& w) {
  const std::int16_t aspd = static_cast<std::int16_t>(w.i());
  const std::uint16_t yaw = static_cast<std::uint16_t>(w.word());
  const std::uint32_t ticks = w.word();
  ObjectRoom room(object_row(2, 0, 0, 0, yaw, aspd), material_quad(0x80), {});
  for (std::uint32_t t = 0; t < ticks; ++t) {
    room.world->control_turning_objects();
    w.put(room.object().angle[1]);
    w.put(room.object().draw_yaw);
  }
}

// target, frames, start alpha, ticks -> per tick: alpha, frames left, active
void object_fade(Words& w) {
  const float target = w.f(), frames = w.f();
  const std::uint8_t alpha = static_cast<std::uint8_t>(w.word());
  const std::uint32_t ticks = w.word();
  ObjectRoom room(object_row(0), material_quad(alpha), {});
  WorldEntity& e = room.object();
  e.fade_active = 1;
  e.fade_first = 0;
  e.fade_count = 1;
  e.fade_target = target;
  e.fade_frames = frames;
  for (std::uint32_t t = 0; t < ticks; ++t) {
    room.world->control_object_fades();
    const auto found = e.fade_alpha.find(0);
    w.put(found == e.fade_alpha.end() ? 0xFFFFFFFFu : found->second);
    w.put(e.fade_frames);
    w.put(std::uint32_t(e.fade_active));
  }
}

// The U of strip vertex `vertex` of the object's model in the World's room bytes.
std::int32_t strip_u(const World& world, std::uint64_t model, std::uint32_t vertex) {
  const AssetView view(world.room_bytes);
  const std::uint64_t base = model + view.u16(model + 4);
  const std::uint64_t object = base + view.u32(model + 12);
  const std::uint64_t list = base + view.u32(base + view.u32(object + 4) + 4);
  // material (12 bytes), texture (4 bytes), strip chunk header (6 bytes) and
  // strip length (2 bytes), then per vertex: index, U, V.
  return view.s16(list + 12 + 4 + 8 + 6 * std::uint64_t(vertex) + 2);
}

// ticks -> per tick: uv_scroll, U of vertex 0, U of vertex 1, room bytes changed
void object_scroll(Words& w) {
  const std::uint32_t ticks = w.word();
  ObjectRoom room(object_row(10), material_quad(0x80), {});
  room.vm->flags.word0(4) |= 1;
  const std::uint64_t model = room.world->room_actors.at(0).model_offset;
  for (std::uint32_t t = 0; t < ticks; ++t) {
    gkObj010(*room.world);
    w.put(object_work(room.object()).uv_scroll);
    w.put(strip_u(*room.world, model, 0));
    w.put(strip_u(*room.world, model, 1));
    w.put(std::uint32_t(room.world->room_bytes_changed));
  }
}

// seed, ticks, flag-60 tick, point count, points (x, z, heading) -> per tick:
// mode, index, travelled, base x, base z, x, z, yaw, shake, fades, last fade colour, frames
void object_cart(Words& w) {
  const std::uint32_t seed = w.word(), ticks = w.word(), flag_tick = w.word(), count = w.word();
  std::vector<fixtures::RoomSpawn> path;
  for (std::uint32_t k = 0; k < count && k < 4096; ++k) {
    const float x = w.f(), z = w.f();
    path.push_back({x, 0.0f, z, w.word()});
  }
  ObjectRoom room(object_row(9), material_quad(0x80), path);
  console_srand(seed);
  for (std::uint32_t t = 0; t < ticks; ++t) {
    if (t == 1) room.vm->flags.word0(4) |= 1;  // the ride starts on the second tick
    if (t == flag_tick) room.vm->apply_flag(1, 60, 0);
    room.world->control_object_type9();
    const WorldEntity& e = room.object();
    const ObjectRoutineWork work = object_work(e);
    w.put(work.cart_mode);
    w.put(work.path_index);
    w.put(work.travelled);
    w.put(work.base_x);
    w.put(work.base_z);
    w.put(e.position.x);
    w.put(e.position.z);
    w.put(e.angle[1]);
    w.put(work.shake);
    w.put(static_cast<std::uint32_t>(room.fades.size()));
    w.put(room.fades.empty() ? 0u : room.fades.back().first);
    w.put(room.fades.empty() ? 0 : room.fades.back().second);
    w.put(room.vm->flags.word0(4));
  }
}

// door x, y, z, yaw, player x, z, heading, held buttons, control byte 2,
// ticks -> per tick: mode, pushes, reach, yaw, player x, z, heading, control
// bytes 2 and 3, turn target, turn flag, bank 14 word 0, event flag 2.
// The player control is simulated: when the door asks for control 22, step 5
// (riding) follows on the next tick; the player's motion clock runs one frame
// per tick.
void object_door(Words& w) {
  const NJS_VECTOR door = w.vec();
  const std::uint16_t yaw = static_cast<std::uint16_t>(w.word());
  const float px = w.f(), pz = w.f();
  const std::uint32_t heading = w.word(), held = w.word(), control = w.word(), ticks = w.word();
  const float walk = w.f();  // the player walks this far forward each tick until the door takes over
  ObjectRoom room(object_row(7, door.x, door.y, door.z, yaw), material_quad(0x80), {});
  room.pose = {px, 0.0f, pz, heading, 0};
  room.world->held_buttons = held;
  room.world->player_control[2] = static_cast<std::uint8_t>(control);
  room.vm->flags.word0(14) = 0;
  for (std::uint32_t t = 0; t < ticks; ++t) {
    if (room.world->player_control[2] == 22 && room.world->player_control[3] == 0) room.world->player_control[3] = 5;
    if (room.world->player_control[2] != 22) {
      const std::int32_t h = static_cast<std::int32_t>(room.pose.word & 0xFFFFu);
      room.pose.x += walk * -angle_sin(h);
      room.pose.z += walk * -angle_cos(h);
    }
    room.world->control_object_type7();
    room.clock += 0x10000;
    const WorldEntity& e = room.object();
    const ObjectRoutineWork work = object_work(e);
    w.put(work.door_mode);
    w.put(work.push_count);
    w.put(work.door_reach);
    w.put(e.angle[1]);
    w.put(room.pose.x);
    w.put(room.pose.z);
    w.put(room.pose.word);
    w.put(std::uint32_t(room.world->player_control[2]));
    w.put(std::uint32_t(room.world->player_control[3]));
    w.put(room.world->player_turn.target);
    w.put(std::uint32_t(room.world->player_turn.flag));
    w.put(room.vm->flags.word0(14));
    w.put(std::uint32_t(room.vm->test_flag(1, 2)));
  }
}

const world_probe::Register spin{"object_spin", &object_spin};
const world_probe::Register fade{"object_fade", &object_fade};
const world_probe::Register scroll{"object_scroll", &object_scroll};
const world_probe::Register cart{"object_cart", &object_cart};
const world_probe::Register door{"object_door", &object_door};

}  // namespace
