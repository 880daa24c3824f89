// The room event interpreter: the worst legal tick (the main script and 16
// tasks each running into the 10,000-instruction budget), a typical tick
// (sleeping tasks and a 50-instruction main script with world commands handed
// to a bound command hook) and building the interpreter from a room with 4096
// positions. Allocations are counted with a replaced global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "fixtures/allocation_count.h"

namespace {

using fixtures::EventScript;

// A loop that never ends and never waits: flag, value and condition work.
EventScript busy_loop() {
  EventScript s;
  s.for_(0).flag_op(8, 1, 2).set_value(3, 7).value_test(3, 0, 7).flag_test(8, 2, 2).nop().next().end();
  return s;
}

struct Interpreter {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::NeutralItemOperations items;
  std::unique_ptr<orvek::EventVm> vm;
  explicit Interpreter(const orvek::Bytes& room) {
    vm = std::make_unique<orvek::EventVm>(room, &game, &window);
    vm->item_operations = &items;
    vm->on_command = [](const orvek::EventCommand& c) { return c.code != 0; };
  }
};

void BM_FullBudgetTick(benchmark::State& state) {
  fixtures::EventRoomDesc desc;
  desc.program.start.yield();
  desc.program.main = busy_loop();
  desc.program.events = {busy_loop()};
  Interpreter it(fixtures::event_room(desc));
  orvek::EventVm& vm = *it.vm;
  for (auto _ : state) {
    for (std::uint32_t slot = 0; slot < 16; ++slot) vm.start_task(slot, 0);
    vm.dispatches.clear();
    vm.latch_frame_flags();
    vm.tick();
  }
  // One budget error per slot and one for the main script, each with its own text.
  if (vm.blocked_commands.size() < 17) state.SkipWithError("expected the budget errors of the main script and the tasks");
  // Every run stops after 10,000 instructions: the main script and 16 tasks.
  const std::int64_t instructions = 17 * std::int64_t(orvek::kEventRunBudget);
  state.SetItemsProcessed(state.iterations() * instructions);
  state.counters["instructions_per_s"] = benchmark::Counter(double(state.iterations() * instructions),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullBudgetTick)->Unit(benchmark::kMillisecond);

void BM_TypicalTick(benchmark::State& state) {
  fixtures::EventRoomDesc desc;
  for (int slot = 0; slot < 16; ++slot) desc.program.start.start_event(std::uint8_t(slot), 0);
  desc.program.start.yield();
  EventScript& main = desc.program.main;
  main.flag_op(6, 27, 0);
  for (int i = 0; i < 6; ++i) {
    // Eight instructions: tests, a value, a flag and two world commands.
    main.if_().flag_test(4, std::uint16_t(i), 1).value_test(3, 5, 200).set_value(std::uint8_t(30 + i), 1)
        .op(0x16, {std::uint8_t(i)}).op(0x1C, {1, 2, 3, 4, 5}).endif().flag_op(8, std::uint16_t(i), 2);
  }
  main.nop().yield();
  desc.program.events = {EventScript().while_().flag_test(2, 9, 1).body().sleep(30000).loop().end()};
  Interpreter it(fixtures::event_room(desc));
  orvek::EventVm& vm = *it.vm;
  vm.run_room_start();
  vm.latch_frame_flags();
  vm.tick();  // the first tick sizes what it reuses
  std::uint64_t ticks = 0, allocated = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    vm.latch_frame_flags();
    vm.tick();
    allocated += fixtures::allocation_count() - before;
    ++ticks;
  }
  if (!vm.blocked_commands.empty()) state.SkipWithError(vm.blocked_commands.front().c_str());
  state.counters["allocs_per_tick"] = double(allocated) / double(ticks);
  state.counters["running_tasks"] = double(vm.task_states().size());
}
BENCHMARK(BM_TypicalTick)->Unit(benchmark::kMicrosecond);

void BM_ConstructWith4096Positions(benchmark::State& state) {
  fixtures::EventRoomDesc desc;
  desc.program.start.yield();
  desc.program.main.yield();
  for (int i = 0; i < 4096; ++i) desc.positions.push_back({float(i), float(i % 7), float(-i)});
  for (int i = 0; i < 64; ++i) desc.areas.push_back({.x0 = float(i), .size_x = 10, .size_z = 10});
  for (int i = 0; i < 40; ++i) desc.items.push_back({1, std::uint16_t(i + 1)});
  const orvek::Bytes room = fixtures::event_room(desc);
  orvek::ItemWork game;
  orvek::MessageWindow window;
  for (auto _ : state) {
    orvek::EventVm vm(room, &game, &window);
    benchmark::DoNotOptimize(vm.positions.data());
  }
  state.counters["room_bytes"] = double(room.size());
}
BENCHMARK(BM_ConstructWith4096Positions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
