// Writes seed inputs for the door packet fuzzer: the sample disc's door
// packets and the sample mods' door behind the two request bytes the fuzzer
// reads first, for a few option and variant choices.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/door_packet.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: door-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::vector<Bytes> packets = sample_door_packets();
    packets.push_back(sample_mod_door_packet());
    int n = 0;
    for (const Bytes& packet : packets) {
      for (const std::uint8_t flags : {0x00, 0x80, 0x0B, 0x6A}) {
        ByteWriter w;
        w.u8(flags).u8(0x02).raw(packet);  // door 1
        write_file(dir / ("door" + std::to_string(n++)), w.bytes());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
