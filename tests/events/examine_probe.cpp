// Runs the floor-trigger search and the examine check on cases read from
// stdin, for the numpy cross-check. One case per line: "floor" or "examine"
// followed by 32-bit words in hex:
//   flag words: sp_flg, st_flg, cb_flg, bank 13 word 0
//   area count, then per area: flags, kind, attr, match, x0, y0, z0, size x, y, z (float bits), param 0..3
//   position x, y, z (float bits), angle, match
//   examine only: probe x, y, z, reach (float bits), door answer, object answer
// The room has two items: word 1 id 35 and word 0 id 12. Prints one line:
//   result, value 16, value 20, value 8, cb_flg, st_flg, bank 14 word 0, door requests, blocked texts
#include <iostream>
#include <sstream>
#include <string>

#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "fixtures/probe_words.h"

namespace {

using Words = fixtures::ProbeWords;

fixtures::EventAreaDesc area_of(Words& w) {
  fixtures::EventAreaDesc area;
  area.flags = static_cast<std::uint8_t>(w.word());
  area.kind = static_cast<std::uint8_t>(w.word());
  area.attr = w.word();
  area.match = static_cast<std::int8_t>(w.i());
  area.x0 = w.f();
  area.y0 = w.f();
  area.z0 = w.f();
  area.size_x = w.f();
  area.size_y = w.f();
  area.size_z = w.f();
  for (std::uint8_t& p : area.param) p = static_cast<std::uint8_t>(w.word());
  return area;
}

void evaluate(const std::string& op, Words& w) {
  const std::uint32_t sp = w.word(), st = w.word(), cb = w.word(), flg = w.word();
  fixtures::EventRoomDesc desc;
  desc.program.start.yield();
  desc.program.main.yield();
  desc.items = {{1, 35}, {0, 12}};
  const std::uint32_t count = w.word();
  std::vector<fixtures::EventAreaDesc> areas;
  for (std::uint32_t i = 0; i < count; ++i) areas.push_back(area_of(w));
  (op == "floor" ? desc.floors : desc.areas) = areas;

  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room(desc), &game, &window);
  vm.flags.word0(6) = sp;
  vm.flags.word0(5) = st;
  vm.flags.word0(10) = cb;
  vm.flags.word0(13) = flg;
  const orvek::NJS_VECTOR position = w.vec();
  const std::int32_t angle = w.i(), match = w.i();
  std::uint32_t result = 0, doors = 0;
  if (op == "floor") {
    vm.check_floor_triggers(position, angle, match);
  } else {
    const orvek::NJS_VECTOR probe = w.vec();
    const float reach = w.f();
    const bool door_answer = w.word() != 0, object_answer = w.word() != 0;
    vm.on_door_request = [&](const orvek::DoorRequest&) {
      ++doors;
      return door_answer;
    };
    vm.examine_object = [&](std::uint32_t) { return object_answer; };
    vm.player_action = [](std::uint32_t) {};
    result = vm.gkCheckExmAtari(position, angle, match, probe, reach) ? 1 : 0;
  }
  w.put(result);
  for (std::uint32_t v : {vm.values[16], vm.values[20], vm.values[8], vm.flags.word0(10), vm.flags.word0(5),
                          vm.flags.word0(14), doors, std::uint32_t(vm.blocked_commands.size())})
    w.put(v);
}

}  // namespace

int main() {
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    Words w;
    for (std::string word; in >> word;) w.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    if (op != "floor" && op != "examine") {
      std::cout << "?\n";
      continue;
    }
    evaluate(op, w);
    for (std::size_t i = 0; i < w.out.size(); ++i) std::cout << (i ? " " : "") << std::hex << w.out[i];
    std::cout << std::dec << '\n';
  }
  return 0;
}
