#pragma once
// An interpreter over an assembled room, with its own game record and message
// window, for the event tests.
#include <memory>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"

namespace events_test {

struct Room {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<orvek::EventVm> vm;

  explicit Room(const fixtures::EventRoomDesc& desc) : Room(fixtures::event_room(desc)) {}
  explicit Room(const orvek::Bytes& bytes) {
    orvek::console_srand(1);
    vm = std::make_unique<orvek::EventVm>(bytes, &game, &window);
  }
  orvek::EventVm* operator->() { return vm.get(); }
  orvek::EventVm& operator*() { return *vm; }

  // The host's per-tick order without clocks and floor triggers.
  void frame() {
    vm->latch_frame_flags();
    vm->tick();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Offset of the main script, task or start position relative to the section.
  std::size_t rel(std::size_t pc) const { return pc - vm->event_base; }
};

// A room whose main script is `main` and whose events are `events`.
inline fixtures::EventRoomDesc program(fixtures::EventScript main, std::vector<fixtures::EventScript> events = {},
                                       fixtures::EventScript start = fixtures::EventScript{}) {
  fixtures::EventRoomDesc desc;
  desc.program.main = std::move(main);
  desc.program.events = std::move(events);
  desc.program.start = std::move(start);
  // The room-start script begins right after the table: without one of its
  // own it would run into the main script.
  if (desc.program.start.size() == 0) desc.program.start.yield();
  return desc;
}

}  // namespace events_test
