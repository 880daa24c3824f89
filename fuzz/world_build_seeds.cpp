// Writes seed inputs for the World construction fuzzer: every room of the
// sample disc, plain (as the data tree holds them).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: world-build-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    const fixtures::ExportSample sample = fixtures::export_sample();
    for (std::size_t i = 0; i < sample.rooms.size(); ++i)
      fixtures::write_file(dir / ("room" + std::to_string(i)), sample.rooms[i]);
  } catch (const std::exception& e) {
    std::cerr << "world-build-fuzz-seeds: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
