// Writes seed inputs for the command executor fuzzer: the commands the
// sample disc's showcase room hands out as its interpreter runs it, and
// command lists of the kind room scripts send (placement, interpolation,
// flags, display, lights, colours, walls, motions, sounds and effects, the
// player's head, lip streams, impacts and the effect snapshot), in the
// fuzzer's record layout: code, task, loop_left, loop_total, sp_flg, operand
// count, operands.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "events/event_vm.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_showcase_room.h"

namespace {

struct Command {
  std::uint8_t code, task, left, total, sp_flg;
  std::vector<std::uint8_t> operands;
};

fixtures::Bytes records(std::initializer_list<Command> commands) {
  fixtures::Bytes out;
  for (const Command& c : commands) {
    out.insert(out.end(), {c.code, c.task, c.left, c.total, c.sp_flg, static_cast<std::uint8_t>(c.operands.size())});
    out.insert(out.end(), c.operands.begin(), c.operands.end());
  }
  return out;
}

std::uint8_t low_byte(std::int64_t value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The world commands the showcase room's interpreter hands to the command
// hook over the room start and the showcase's ticks, every one accepted.
fixtures::Bytes showcase_commands() {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::export_sample().rooms.at(fixtures::kSampleShowcaseRoom), &game, &window);
  fixtures::Bytes out;
  vm.on_command = [&out](const orvek::EventCommand& c) {
    const std::size_t operands = c.bytes.size() > 256 ? 255 : c.bytes.size() - 1;
    out.insert(out.end(), {static_cast<std::uint8_t>(c.code), static_cast<std::uint8_t>(c.task),
                           low_byte(c.loop_left), low_byte(c.loop_total), static_cast<std::uint8_t>(c.sp_flg),
                           static_cast<std::uint8_t>(operands)});
    out.insert(out.end(), c.bytes.begin() + 1, c.bytes.begin() + 1 + static_cast<std::ptrdiff_t>(operands));
    return true;
  };
  vm.run_room_start();
  for (int tick = 0; tick < fixtures::kSampleShowcaseTicks + 8; ++tick) {
    vm.latch_frame_flags();
    vm.tick();
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: event-command-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    // Owners and placement: bind, signs, steps, absolute place, keys, blends.
    fixtures::write_file(dir / "placement",
                         records({{101, 1, 0, 0, 0, {1, 0, 2}},
                                  {105, 1, 0, 0, 0, {12, 0, 1, 0}},
                                  {105, 1, 0, 0, 0, {5, 10, 20, 30}},
                                  {105, 1, 0, 0, 0, {7, 100, 0, 200, 0, 50, 0}},
                                  {105, 1, 0, 0, 0, {26, 0, 0, 100, 0, 200, 0, 44, 1}},
                                  {105, 1, 0, 0, 0, {26, 1, 1, 144, 1, 244, 1, 50, 0}},
                                  {105, 1, 5, 10, 0, {28, 0, 1}},
                                  {105, 1, 0, 0, 0, {23, 1}}}));
    // Motions: starts, frames, holds, pauses and a looping step.
    fixtures::write_file(dir / "motions",
                         records({{105, 1, 0, 0, 0, {24, 1, 1, 3, 1, 2, 6}},
                                  {105, 2, 0, 0, 0, {34, 3, 2, 1, 0, 1, 0, 7, 0}},
                                  {105, 1, 0, 0, 0, {40, 3, 0}},
                                  {105, 1, 0, 0, 0, {53, 0}},
                                  {103, 1, 0, 0, 0, {128}},
                                  {43, 1, 0, 0, 0, {1}},
                                  {48, 0, 0, 0, 0, {0, 4}},
                                  {80, 0, 0, 0, 4, {0}}}));
    // Scenery, display and flags: walls, lights, key frames, colours, fades.
    fixtures::write_file(dir / "scenery",
                         records({{10, 0, 0, 0, 0, {0, 1}},
                                  {12, 0, 0, 0, 0, {0, 0}},
                                  {53, 0, 0, 0, 0, {0, 1, 0}},
                                  {115, 0, 0, 0, 0, {0, 100, 0, 200, 0, 50, 0, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0, 70, 0}},
                                  {116, 0, 3, 6, 0, {0, 0}},
                                  {171, 0, 0, 0, 0, {1, 2, 3, 4, 5}},
                                  {54, 0, 0, 0, 0, {0, 0, 0, 0, 10}},
                                  {36, 0, 0, 0, 0, {2, 0, 0}},
                                  {59, 0, 0, 0, 0, {2, 0, 1, 1}},
                                  {165, 0, 0, 0, 0, {0, 0}}}));
    // Sounds and effects, with the honest gap of an effect not drawn yet.
    fixtures::write_file(dir / "sounds_effects",
                         records({{21, 0, 0, 0, 0, {3, 1}},
                                  {25, 0, 0, 0, 0, {0, 1, 0, 0, 1, 0}},
                                  {134, 0, 0, 0, 0, {7, 1, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}},
                                  {44, 0, 0, 0, 0, {0, 0xFF, 0xFF}},
                                  {47, 0, 0, 0, 0, {0, 2}},
                                  {88, 0, 0, 0, 0, {0, 100, 0, 0, 0, 100, 0, 0, 2, 90, 0, 5, 0}},
                                  {176, 0, 0, 0, 0, {1, 2, 0, 100, 0, 0, 0, 0, 0, 0, 10, 20, 0, 100, 0, 100, 0, 100, 0, 9, 0}},
                                  {209, 0, 0, 0, 0, {0, 0, 0, 100, 0, 100, 0, 100, 0}}}));
    // Every sound code of the command table once, with small operands (the
    // composite code 134 once per kind of its byte 1), so that the fuzzer
    // starts from the sound context's own paths.
    fixtures::Bytes sounds;
    for (const std::uint8_t code : {21, 166, 22, 26, 23, 24, 25, 28, 29, 69, 72, 117, 118, 119, 121, 122, 127, 135, 139,
                                    146, 147, 148, 149, 167, 182, 196, 212}) {
      const fixtures::Bytes one = records({{code, 0, 0, 0, 0, {1, 2, 0, 1, 0, 0x40, 0, 5, 0, 0, 0, 0, 0, 3, 0}}});
      sounds.insert(sounds.end(), one.begin(), one.end());
    }
    for (std::uint8_t kind = 0; kind < 8; ++kind) {
      const fixtures::Bytes one = records({{134, 0, 0, 0, 0, {kind, 1, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}}});
      sounds.insert(sounds.end(), one.begin(), one.end());
    }
    fixtures::write_file(dir / "sound_commands", sounds);
    // The player's head, room positions, lip streams from the room's tables,
    // bullet impacts, a shell casing and the effect table kept and restored.
    fixtures::write_file(dir / "head_lips_impacts",
                         records({{100, 0, 0, 0, 0, {129, 0x68, 0x01, 60, 0, 0, 0, 90, 45, 0, 0x41}},
                                  {100, 0, 0, 0, 0, {142}},
                                  {100, 0, 0, 0, 0, {150, 1}},
                                  {100, 0, 0, 0, 0, {137, 0, 0}},
                                  {64, 0, 0, 0, 0, {5, 0x2C, 0x01, 50, 0, 0x10, 0x27}},
                                  {65, 0, 0, 0, 0, {}},
                                  {60, 0, 0, 0, 0, {0, 0, 0}},
                                  {61, 0, 0, 0, 0, {3, 0, 0}},
                                  {44, 0, 0, 0, 0, {0, 5, 0}},
                                  {112, 0, 0, 0, 0, {}},
                                  {109, 0, 0, 0, 0, {1, 2, 3, 4, 2, 100, 0, 200, 0, 50, 0, 6, 5, 25, 0, 1, 0, 1, 0, 0, 0}},
                                  {192, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 1, 100, 0, 200, 0, 44, 1, 3, 0, 50, 0, 0, 0,
                                                     0, 0, 1, 0, 0, 0}},
                                  {74, 0, 0, 0, 0, {0, 0, 0, 0, 0, 2, 90}},
                                  {202, 0, 0, 0, 0, {}},
                                  {113, 0, 0, 0, 0, {}}}));
    // What the sample disc's showcase room issues: owners bound, placed,
    // moved along two keys, shown, hanging another object, lights, a wall, a
    // floor, colours, a fade, a cut, a flag bit, music and an effect.
    const fixtures::Bytes showcase = showcase_commands();
    if (showcase.empty()) throw std::runtime_error("the showcase room sent no world command");
    fixtures::write_file(dir / "showcase", showcase);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
