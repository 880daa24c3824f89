// Writes seed inputs for the effect request fuzzer: one seed per id of the
// effect-id table, a live request of that id alone, one with every
// reserved-range and native id in a row, and requests of the routines that
// check their type with a type outside their cases.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "effects/effect_id_table.h"
#include "fixtures/bytes.h"

namespace {

void put_record(fixtures::Bytes& out, std::uint32_t id, std::uint16_t type = 0) {
  const std::uint8_t record[24] = {static_cast<std::uint8_t>(id),   static_cast<std::uint8_t>(id >> 8),
                                   static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                                   1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0};
  out.insert(out.end(), record, record + sizeof record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: effect-request-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    for (const orvek::EffectIdEntry& e : orvek::effect_id_table()) {
      fixtures::Bytes seed;
      put_record(seed, static_cast<std::uint32_t>(e.id));
      fixtures::write_file(dir / ("id" + std::to_string(e.id)), seed);
    }
    fixtures::Bytes others;
    for (std::uint32_t id = 0; id < 400; ++id)
      if (orvek::effect_id_known(id) && !orvek::find_effect_routine(id)) put_record(others, id);
    for (std::uint32_t id = 0; id < 400; ++id)
      if (orvek::effect_id_reserved(id)) put_record(others, id);
    fixtures::write_file(dir / "native-and-reserved", others);
    // Requests whose type lies outside the routine's own cases (type -256).
    for (const std::uint32_t id : {12u, 19u, 113u, 126u, 217u}) {
      fixtures::Bytes bad;
      put_record(bad, id, 0xFF00);
      fixtures::write_file(dir / ("bad-type" + std::to_string(id)), bad);
    }
  } catch (const std::exception& e) {
    std::cerr << "effect-request-fuzz-seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
