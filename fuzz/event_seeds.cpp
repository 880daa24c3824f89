// Writes seed inputs for the event interpreter fuzzer: sample rooms whole
// (selector byte 6: hooks bound, examine probes on) and the event sections of
// small assembled scripts inside the fuzzer's fixture room (selector 7), each
// behind the 32 hook-answer bytes. The reference cross-check adds its seeded
// scripts with "evref.py --write-seeds".
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/export_sample.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: event-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    Bytes answers(32);
    for (std::size_t i = 0; i < answers.size(); ++i) answers[i] = static_cast<std::uint8_t>(i * 37);
    const auto seed = [&](std::uint8_t selector, const Bytes& payload) {
      Bytes bytes{selector};
      bytes.insert(bytes.end(), answers.begin(), answers.end());
      bytes.insert(bytes.end(), payload.begin(), payload.end());
      return bytes;
    };
    const ExportSample sample = export_sample();
    for (std::uint32_t i : {0u, 1u, 2u, 7u, 204u})
      write_file(dir / ("sample" + std::to_string(i)), seed(6, sample.rooms[i]));

    EventProgram program;
    program.start.start_event(16, 0).start_event(16, 1).yield();
    program.main.flag_op(6, 27, 0).if_().flag_test(10, 22).message(0, 1, 0).endif().yield();
    EventScript heartbeat;
    heartbeat.while_().flag_test(2, 3, 1).body().sleep(2).op(0x0E, {0, 5, 0, 2, 0}).op(0x1C, {1, 2, 3, 4, 5}).loop().end();
    EventScript looks;
    looks.for_(3).op(0x07, {0, 7, 0, 1, 0}).op(0xB3, {0, 0, 0, 2, 1, 0, 0}).op(0xB4, {1, 1, 0}).next().op(0x33, {0, 0, 0, 1, 0, 1, 0}).end();
    program.events = {heartbeat, looks};
    write_file(dir / "scripts", seed(7, event_section(program)));
  } catch (const std::exception& e) {
    std::cerr << "event-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
