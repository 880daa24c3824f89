// Writes a fixture model with a tree of transformed objects to <dir>/model.mdl
// and the decoder's triangles to <dir>/triangles.txt (one line per triangle:
// object index, then x y z of its three corners). check_model_positions.py
// recomputes the positions from the model bytes with numpy.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "assets/mdl_decode.h"
#include "fixtures/bytes.h"
#include "fixtures/mdl.h"

namespace {

using namespace fixtures;

// Each object draws its own four vertices as one untextured strip.
ChunkModelData object_model(int seed) {
  ByteWriter v;
  const float s = static_cast<float>(seed);
  vertex_chunk(v, seed % 2 ? 41 : 34, 0,
               {{1 + s, 2, -3}, {-4, 5 + s, 6.5f}, {7.25f, -8, 9 - s}, {0.5f * s, 0.125f, -11}},
               {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  vertex_list_end(v);
  ByteWriter p;
  poly_strips(p, 64, 0, {strip_run(0, 4)});
  poly_end(p);
  return {v.take(), p.take()};
}

MdlLayout tree_model() {
  std::vector<MdlObject> o(7);
  // 0: root, rotated about all three axes, scaled; children 1 and 4.
  o[0] = {.flags = 0, .model = 0, .translation = {10, -20, 30}, .angle = {0x1234, 0x5678, 0x0ABC},
          .scale = {1.5f, 0.5f, 2}, .child = 1, .sibling = -1};
  // 1: the rotate-about-Y-then-X-then-Z object.
  o[1] = {.flags = 0x20, .model = 1, .translation = {-3, 4, 5}, .angle = {0x4000, -0x2000, 0x12345},
          .scale = {1, 1, 1}, .child = 2, .sibling = 4};
  // 2: no translation, no scale.
  o[2] = {.flags = 1 | 4, .model = 2, .translation = {999, 999, 999}, .angle = {0x0100, 0x7000, 0xC000},
          .scale = {9, 9, 9}, .child = 3, .sibling = -1};
  // 3: no rotation.
  o[3] = {.flags = 2, .model = 3, .translation = {0.5f, 0.25f, -0.75f}, .angle = {0x3000, 0x3000, 0x3000},
          .scale = {3, 2, 1}, .child = -1, .sibling = -1};
  // 4: hidden, but its child 5 is drawn.
  o[4] = {.flags = 8, .model = 4, .translation = {100, 0, 0}, .angle = {0, 0x8000, 0}, .scale = {1, 1, 1},
          .child = 5, .sibling = -1};
  // 5: skips its children (6 is never drawn).
  o[5] = {.flags = 0x10 | 0x20, .model = 5, .translation = {0, 0, 50}, .angle = {-0x1111, 0x2222, -0x3333},
          .scale = {0.25f, 4, 1}, .child = 6, .sibling = -1};
  o[6] = {.flags = 0, .model = 6, .translation = {1, 1, 1}, .angle = {0, 0, 0}, .scale = {1, 1, 1},
          .child = -1, .sibling = -1};
  std::vector<ChunkModelData> models;
  for (int i = 0; i < 7; ++i) models.push_back(object_model(i));
  return build_chunk_mdl(o, models, 24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: geometry-dump-model <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const MdlLayout model = tree_model();
    write_file(dir / "model.mdl", model.bytes);
    const orvek::Scene scene = orvek::decode_model_scene(model.bytes, 0, 0, nullptr);
    std::ofstream out(dir / "triangles.txt");
    for (const auto& t : scene.triangles) {
      out << t.object;
      for (const auto& v : t.v) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, " %.9g %.9g %.9g", v.x, v.y, v.z);
        out << buffer;
      }
      out << '\n';
    }
    if (!out) throw std::runtime_error("cannot write triangles.txt");
  } catch (const std::exception& e) {
    std::cerr << "geometry-dump-model: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
