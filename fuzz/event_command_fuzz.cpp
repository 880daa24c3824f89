// The World's command executor under arbitrary command sequences: a World
// built from the sample disc's showcase room (built again every
// kInputsPerWorld inputs, since building one costs far more than a run of
// commands), with characters moved each of the three ways (a work-driven
// enemy work, a world-played character, an en01 block) and a plain one,
// whose task records are bound afresh for each input to the player, the
// characters, a room object, a room item and an effect slot; each input is a
// list of commands (code, task, loop words, sp_flg, operand bytes) applied
// in order. A finding may need the inputs before it on the same World to
// show again. A command either applies, refuses or throws a std::exception;
// anything else (a crash, a sanitizer report, another exception type) stops
// the run. After each input the World must still pose its characters, run
// its object fades, give its collision walls and build its scene. Seeds: the
// commands the showcase room's tasks send (event-command-fuzz-seeds writes
// them).
//
// Record layout: code, task, loop_left, loop_total, sp_flg, length n, then
// n operand bytes (byte 0 of the instruction is the code itself).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/en01_header.h"
#include "events/event_records.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_showcase_room.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace {

constexpr std::uint32_t kInputsPerWorld = 500;

// The room, its scene and the data root with the common effect file, made once.
struct Room {
  fixtures::TempDir root;
  orvek::Bytes bytes;
  orvek::Scene scene;
};

const Room& room() {
  static const std::unique_ptr<Room> r = [] {
    auto made = std::make_unique<Room>();
    fixtures::write_file(made->root / "archives/SYSTEM/0001.bin", fixtures::export_sample().system_members.at(1));
    made->bytes = fixtures::export_sample().rooms.at(fixtures::kSampleShowcaseRoom);
    made->scene = orvek::decode_room_scene(made->bytes);
    return made;
  }();
  return *r;
}

// Characters 1 to 4: a work-driven enemy work, a world-played character, an
// en01 block and a plain character.
void add_characters(orvek::World& world) {
  orvek::WorldEntity& driven = world.entity(orvek::kEntityCharacter, 1);
  driven.has_enemy_work = 1;
  driven.enemy_driven = 1;
  driven.enemy_work.flg = 0x1;
  driven.enemy_work.handle = reinterpret_cast<std::uint64_t>(&driven);
  driven.node_poses.resize(4);
  driven.node_flags.resize(4);
  world.capture_enemy_state(driven);
  orvek::WorldEntity& played = world.entity(orvek::kEntityCharacter, 2);
  played.native_enemy = 1;
  played.node_poses.resize(4);
  world.entity(orvek::kEntityCharacter, 3).work = make_en01_block();
  world.entity(orvek::kEntityCharacter, 4).identity = 1;
}

// Task records 0 to 8 act for the player, characters 0 to 4, room object 0,
// room item 0 and effect slot 0; the others are unbound.
void bind_owners(orvek::World& world) {
  constexpr std::int32_t kinds[9] = {0, 1, 1, 1, 1, 1, 2, 3, 4};
  constexpr std::int32_t indices[9] = {0, 0, 1, 2, 3, 4, 0, 0, 0};
  for (std::uint32_t t = 0; t < world.task_worlds.size(); ++t) {
    orvek::EventTaskWorld& record = world.task_worlds[t];
    record = {};
    if (t >= 9) continue;
    record.owner_kind = kinds[t];
    record.owner_index = indices[t];
    record.owner_bound = 1;
  }
}

}  // namespace

// The sample disc is built once, before the first input: under the fuzzing
// instrumentation it takes longer than one input may.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  room();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Room& r = room();
  static orvek::SceneSpawn pose{};
  static std::uint64_t motion = 0;
  static std::int64_t clock = 0;
  static std::unique_ptr<orvek::GameSound> sound;
  static std::unique_ptr<orvek::World> kept;
  static orvek::ORVEK_PLAYER_LOOK head;
  static std::uint32_t inputs = 0;
  if (!kept || ++inputs % kInputsPerWorld == 0) {
    kept.reset();
    pose = r.scene.spawns.empty() ? orvek::SceneSpawn{} : r.scene.spawns.front();
    motion = 0;
    clock = 0;
    // A fresh sound context per world: the sound commands run against the
    // real one, whose state the inputs before left behind.
    sound = std::make_unique<orvek::GameSound>("", "");
    kept = std::make_unique<orvek::World>(r.bytes, r.scene, &pose, &motion, &clock, sound.get(), r.root.path(),
                                          std::filesystem::path{},
                                          orvek::room_file_name(fixtures::kSampleShowcaseRoom).substr(0, 7), 1);
    add_characters(*kept);
    // A head for the player and two lip stream tables, so that the head and
    // lip stream commands reach their work.
    head = {};
    kept->player_head = &head;
    kept->room_lip_streams.first.assign(2, orvek::LipStreamRecord{1, 2, 3});
    kept->room_lip_streams.first_identities = {0, 1};
    kept->room_lip_streams.second.assign(1, orvek::LipStreamRecord{4, 5, 6});
  }
  orvek::World& world = *kept;
  bind_owners(world);
  std::size_t at = 0;
  while (at + 6 <= size) {
    orvek::EventCommand command;
    command.code = data[at];
    command.task = data[at + 1] & 0x1F;  // 16 to 31 throw
    command.loop_left = data[at + 2];
    command.loop_total = data[at + 3];
    command.sp_flg = data[at + 4];
    const std::size_t n = data[at + 5];
    at += 6;
    const std::size_t take = n < size - at ? n : size - at;
    command.bytes.assign(1, static_cast<std::uint8_t>(command.code));
    command.bytes.insert(command.bytes.end(), data + at, data + at + take);
    at += take;
    try {
      world.execute_event_command(command);
    } catch (const std::exception&) {
      // A refused command: the task would halt; the World stays usable.
    } catch (...) {
      std::abort();
    }
  }
  try {
    world.pose_npc_entities();
    world.control_object_fades();
    (void)world.collision_walls();
    // Every room model the scene build draws, as the commands left it.
    orvek::Scene scene;
    for (const orvek::RoomActor& actor : world.room_actors)
      if (orvek::WorldEntity* e = world.find_entity(actor.kind, actor.index)) (void)world.actor_scene(actor, *e, scene);
  } catch (const std::exception&) {
  } catch (...) {
    std::abort();
  }
  return 0;
}
