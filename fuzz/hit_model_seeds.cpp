// Writes seed inputs for bridge-hit-model-fuzz: an object count byte and a
// hit model written by the collision MDL builder (plates on some objects,
// objects without a mesh, a plate of several triangles).
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/collision_mdl.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: hit-model-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    const std::vector<std::vector<std::optional<CollisionMesh>>> models = {
        {collision_plate()},
        {std::nullopt, collision_plate()},
        {collision_plate(3), std::nullopt, collision_plate(2), collision_plate()},
    };
    int n = 0;
    for (const auto& objects : models) {
      for (std::uint8_t count : {std::uint8_t(objects.size()), std::uint8_t(objects.size() * 2 + 1)}) {
        Bytes input{count};
        const Bytes mdl = collision_mdl(objects);
        input.insert(input.end(), mdl.begin(), mdl.end());
        write_file(dir / ("hit" + std::to_string(n++)), input);
      }
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
