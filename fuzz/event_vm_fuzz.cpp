// The room event interpreter from arbitrary bytes. Byte 0 chooses what the
// rest is: a whole room file, or the event section of a small fixture room
// (areas, floor triggers, items, positions and two messages). Bytes 1..32 are
// the answers of the hooks, used in turn; the interpreter is built, runs its
// room-start pass and 300 ticks in the host's order with examine probes, the
// pickup flow and message presses in between. Bad data may only end in a
// std::exception from the construction or the host calls, never in a crash, a
// hang or a record left inconsistent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "fixtures/room_file.h"

namespace {

using orvek::EventVm;

// The hook answers: a ring of bytes.
struct Answers {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t next = 0;
  std::uint8_t byte() { return size ? bytes[next++ % size] : 0; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }
  bool yes() { return byte() & 1; }
  // About one call in 32 fails with an error of the hook's own.
  void maybe_throw() {
    if ((byte() & 31) == 31) throw std::runtime_error("hook refused");
  }
};

orvek::Bytes fixture_room(const std::uint8_t* section, std::size_t size) {
  fixtures::EventRoomDesc desc;
  desc.areas = {{.kind = 0, .x0 = -10, .z0 = -10, .size_x = 20, .size_y = 5, .size_z = 20, .param = {1, 2, 3, 4}},
                {.kind = 3, .attr = 0x8001, .x0 = -5, .z0 = -5, .size_x = 10, .size_z = 10, .param = {1, 1, 0, 0}},
                {.kind = 4, .attr = 0x12, .x0 = -5, .z0 = -5, .size_x = 10, .size_z = 10, .param = {0, 0, 0, 0}},
                {.kind = 4, .attr = 0x11, .x0 = -50, .z0 = -50, .size_x = 100, .size_z = 100, .param = {40, 0, 0, 0}}};
  desc.floors = {{.x0 = -2, .y0 = -1, .z0 = -2, .size_x = 4, .size_y = 2, .size_z = 4, .param = {5, 6, 7, 8}},
                 {.attr = 1, .x0 = -8, .z0 = -8, .size_x = 16, .size_z = 16}};
  desc.items = {{1, 35}, {0, 12}};
  desc.positions = {{0, 0, 0}, {3, 0, 4}};
  desc.messages = {fixtures::text_message("A"), fixtures::text_message("BC")};
  fixtures::RoomFileBuilder room;
  fixtures::add_event_sections(room, desc);
  const std::uint32_t at = room.append(orvek::Bytes(section, section + size), 4);
  room.file_section(2, at);
  return room.build();
}

void bind_hooks(EventVm& vm, Answers& a) {
  vm.on_command = [&a](const orvek::EventCommand& c) {
    if (c.bytes.empty() || c.bytes[0] != c.code) std::abort();
    a.maybe_throw();
    return a.yes();
  };
  vm.on_task_started = [&a](std::uint32_t slot) {
    if (slot > 15) std::abort();
    a.maybe_throw();
  };
  vm.enemy_marked = [&a](std::uint32_t) { return a.yes(); };
  vm.enemy_hp = [&a](std::uint32_t) -> std::optional<std::int32_t> {
    if (a.yes()) return std::nullopt;
    return std::int32_t(a.word());
  };
  vm.set_enemy_hp = [&a](std::uint32_t, std::int32_t) { a.maybe_throw(); };
  vm.keep_enemy = [&a](std::uint32_t) { a.maybe_throw(); };
  vm.keep_item_model = [&a](std::uint32_t) { a.maybe_throw(); };
  vm.room_item_state = [&a](std::uint32_t, std::uint32_t& word, std::uint32_t& id) {
    word = a.word();
    id = a.byte();
    return a.yes();
  };
  vm.player_action = [&a](std::uint32_t) { a.maybe_throw(); };
  vm.current_camera = [&a](std::uint32_t& cut, std::uint32_t& key) {
    cut = a.byte();
    key = a.byte();
    return a.yes();
  };
  vm.motion_frame = [&a](std::uint32_t, std::uint32_t) { return a.word(); };
  vm.entity_position = [&a](std::uint32_t, std::uint32_t) -> std::optional<orvek::NJS_VECTOR> {
    if (a.yes()) return std::nullopt;
    return orvek::NJS_VECTOR{float(std::int8_t(a.byte())), 0.0f, float(std::int8_t(a.byte()))};
  };
  vm.enemy_node_position = vm.entity_position;
  vm.place_item = [&a](std::uint32_t, orvek::NJS_VECTOR) { a.maybe_throw(); };
  vm.sound_playing = [&a](std::uint32_t) { return a.yes(); };
  vm.stream_progress = [&a](std::uint32_t) { return a.word(); };
  vm.message_text = [&a](std::uint32_t, std::uint32_t) {
    orvek::GameMessage message(a.byte() % 4, 0x21);
    message.push_back(0xFFFF);
    return message;
  };
  vm.examine_object = [&a](std::uint32_t) { return a.yes(); };
  vm.movie_playing = [&a] { return a.yes(); };
  vm.movie_time = [&a] { return a.word(); };
  vm.pad_state = [&a] { return std::pair<std::uint32_t, std::uint32_t>(a.word(), a.word()); };
  vm.player_yaw = [&a] { return a.word(); };
  vm.object_value = [&a](std::uint32_t, std::int32_t& value) {
    value = std::int32_t(a.word());
    return a.yes();
  };
  vm.set_object_value = [](std::uint32_t, std::int32_t) {};
  vm.model_control = [&a](std::uint32_t, std::uint32_t, std::int32_t& value) {
    value = std::int32_t(a.word());
    return a.yes();
  };
  vm.set_model_control = [](std::uint32_t, std::uint32_t, std::int32_t) {};
  vm.set_player_yaw = [](std::uint32_t) {};
  vm.set_player_floor = [&a](std::uint32_t) { a.maybe_throw(); };
  vm.on_door_request = [&a](const orvek::DoorRequest&) { return a.yes(); };
  vm.pickup_message_blocked = [&a] { return a.yes(); };
}

void check(const EventVm& vm) {
  for (const orvek::EventTask& task : vm.tasks)
    if (task.loop_sp < -1 || task.loop_sp >= std::int32_t(orvek::kEventLoopDepth) || task.level > 15) std::abort();
  for (std::size_t i = 0; i < vm.blocked_commands.size(); ++i)
    for (std::size_t j = i + 1; j < vm.blocked_commands.size(); ++j)
      if (vm.blocked_commands[i] == vm.blocked_commands[j]) std::abort();
  if (vm.current_slot > 15) std::abort();
}

template <typename Call>
void host(EventVm& vm, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    // The host records a room-data error once and goes on.
    const std::string text = error.what();
    if (std::find(vm.blocked_commands.begin(), vm.blocked_commands.end(), text) == vm.blocked_commands.end())
      vm.blocked_commands.push_back(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 33) return 0;
  Answers answers{data + 1, 32};
  const std::uint8_t* payload = data + 33;
  const std::size_t payload_size = size - 33;
  const orvek::Bytes room =
      (data[0] & 1) ? fixture_room(payload, payload_size) : orvek::Bytes(payload, payload + payload_size);

  orvek::console_srand(1);
  orvek::ItemWork game;
  game.player = data[0] >> 6;
  game.game_mode = (data[0] >> 4) & 3;
  orvek::MessageWindow window;
  orvek::NeutralItemOperations items;
  std::unique_ptr<EventVm> vm;
  try {
    vm = std::make_unique<EventVm>(room, &game, &window);
  } catch (const std::runtime_error&) {
    return 0;
  }
  vm->item_operations = &items;
  if (data[0] & 2) bind_hooks(*vm, answers);
  const bool probes = data[0] & 4;

  host(*vm, [&] { vm->run_room_start(); });
  check(*vm);
  for (int tick = 0; tick < 300; ++tick) {
    host(*vm, [&] { vm->tick_clocks(1 + (tick & 1)); });
    const orvek::NJS_VECTOR at = vm->positions.empty() ? orvek::NJS_VECTOR{0, 0, 0}
                                                       : vm->positions[std::size_t(tick) % vm->positions.size()];
    const std::int32_t angle = std::int32_t(answers.word());
    host(*vm, [&] { vm->check_floor_triggers(at, angle, answers.byte() & 1); });
    host(*vm, [&] { vm->latch_frame_flags(); });
    host(*vm, [&] { vm->tick(); });
    if (probes) {
      host(*vm, [&] { vm->gkCheckExmAtari_point(at, angle, 0); });
      host(*vm, [&] { vm->gkCheckExmAtari(at, angle, 0, at, float(answers.byte() % 8)); });
      host(*vm, [&] { vm->pickup_step(); });
      const std::uint8_t press = answers.byte();
      if (press & 1) vm->confirm_message();
      if (press & 2) vm->poll_message_end();
      if (press & 4) vm->advance_message_window((press & 8) ? 1 : -1);
      if (press & 16) vm->request_skip();
      std::uint32_t code = 0;
      host(*vm, [&] { vm->use_item(answers.byte(), code, -1); });
    }
    check(*vm);
  }
  return 0;
}
