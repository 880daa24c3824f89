// Writes seed inputs for the sound fuzzers, built by the fixture writers:
// bank/ (note lookups: program, key, velocity bytes, then a Sony bank),
// table/ (TSNDDRV tables) and pack/ (room sound pack members).
#include <exception>
#include <filesystem>
#include <iostream>

#include "fixtures/bytes.h"
#include "fixtures/sample_sound.h"
#include "fixtures/sound_bank_bytes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sound-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    const fixtures::Bytes steps = fixtures::sony_bank(fixtures::sample_step_bank());
    fixtures::BankDesc two_splits = fixtures::sample_step_bank();
    two_splits.programs[0].splits.push_back(two_splits.programs[0].splits[0]);
    two_splits.sample_sets[0].samples.push_back(1);
    fixtures::ByteWriter lookup;
    lookup.u8(0).u8(60).u8(100).u8(0).raw(steps);
    fixtures::write_file(dir / "bank/steps", lookup.bytes());
    fixtures::ByteWriter four;
    four.u8(0).u8(60).u8(127).u8(0).raw(fixtures::sony_bank(two_splits));
    fixtures::write_file(dir / "bank/four-clips", four.bytes());
    fixtures::write_file(dir / "table/steps", steps);
    fixtures::write_file(dir / "pack/start-room", fixtures::sample_start_room_pack());
  } catch (const std::exception& e) {
    std::cerr << "sound-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
