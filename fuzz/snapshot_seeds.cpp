// Writes seed inputs for the snapshot fuzzer: snapshot bodies of each format
// (the last with a partner block) behind the even first byte that has the
// fuzzer add the magic and the checksum, written field by field.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>

#include "fixtures/bytes.h"

namespace {

fixtures::Bytes snapshot_body(std::uint32_t format, bool partner) {
  fixtures::ByteWriter w;
  w.u8(0).u32(format).u32(0x838);
  w.u32(10).zeros(0x838 - 4);  // SAVEFILE: version 10, the rest zero
  w.u32(7).text("RM_0100").u32(10);  // room name, player model
  for (std::uint32_t i = 0; i < 4 * 32; ++i) w.u32(i);  // the four item banks
  w.u32(1).u32(2).u32(3).u32(100);  // message, kept weapon, exchange, start life
  w.u8(1).u8(0).u8(1);  // status a, status b, side pack
  if (format >= 2) w.u8(3);  // room sound case
  if (format == 3) {
    w.u8(partner ? 1 : 0);
    if (partner) {
      w.u8(1).u8(11).u32(100).u8(0).u8(2);  // mode, model, life, status, weapon
      for (std::uint32_t i = 0; i < 16; ++i) w.u32(i);
    }
  }
  return w.take();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: snapshot-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    fixtures::write_file(dir / "format1", snapshot_body(1, false));
    fixtures::write_file(dir / "format2", snapshot_body(2, false));
    fixtures::write_file(dir / "format3", snapshot_body(3, false));
    fixtures::write_file(dir / "format3-partner", snapshot_body(3, true));
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
