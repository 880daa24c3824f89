// Writes seed inputs for the command executor fuzzer: command lists of the
// kind room scripts send (placement, interpolation, flags, display, lights,
// colours, walls, motions, sounds and effects), in the fuzzer's record
// layout: code, task, loop_left, loop_total, sp_flg, operand count, operands.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"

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
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
