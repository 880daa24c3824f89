// Writes seed inputs for mlb-collision-fuzz, built by the MLB fixture writer:
// models with and without chunk models, absent nodes, shared chunks, partial
// index triples and bad corner indices.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/mlb.h"

// Builds two small chunks, one triangle and one bumpy grid, and combines copies of them into five
// models, each serialised and written under a fixed name in the given directory. A wrong argument
// count returns 2; an exception returns 1 and leaves the files already written in place.
int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: mlb-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    MlbChunk triangle;
    triangle.centre[0] = 3;
    triangle.centre[2] = 3;
    triangle.radius = -8;
    triangle.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    triangle.indices = {0, 2, 1};
    MlbChunk grid;
    grid.centre[0] = 1.5f;
    grid.centre[2] = 1.5f;
    grid.radius = 3;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) grid.vertices.push_back({float(i), float((i + j) % 2), float(j)});
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Each cell gives two triangles over the 4 by 4 vertices. The last one, i = j = 2, has v =
        // 10 and corners 10, 14, 11 and 11, 14, 15, so the indices end exactly at the last vertex.
        const auto v = static_cast<std::int16_t>(j * 4 + i);
        for (std::int16_t k : {v, std::int16_t(v + 4), std::int16_t(v + 1), std::int16_t(v + 1), std::int16_t(v + 4),
                               std::int16_t(v + 5)})
          grid.indices.push_back(k);
      }
    }
    MlbModel one;
    one.nodes = {triangle};
    write_file(dir / "triangle", build_mlb(one));
    MlbModel mixed;
    mixed.nodes = {std::nullopt, grid, triangle, std::nullopt};
    write_file(dir / "mixed", build_mlb(mixed));
    MlbModel none;
    none.nodes = {triangle, grid};
    none.chunk_table = false;
    write_file(dir / "no_chunk_table", build_mlb(none));
    MlbModel shared;
    shared.nodes = {grid, std::nullopt, std::nullopt, std::nullopt};
    shared.shared_chunk = 0;
    write_file(dir / "shared", build_mlb(shared));
    MlbChunk odd = triangle;
    // Two whole triples and a leftover 2; the second triple names corner 7 although the chunk has
    // only vertices 0 to 2.
    odd.indices = {0, 2, 1, 0, 7, 1, 2};
    odd.triangle_count = 2;
    MlbModel bad;
    bad.nodes = {odd};
    bad.base = 16;
    write_file(dir / "bad_index", build_mlb(bad));
  } catch (const std::exception& e) {
    std::cerr << "mlb-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
