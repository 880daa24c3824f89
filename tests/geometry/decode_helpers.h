#pragma once
// Small helpers shared by the geometry decoder tests.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_reader.h"
#include "assets/scene.h"
#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/chunk_model.h"

namespace geometry_test {

using fixtures::Bytes;
using fixtures::ByteWriter;
using fixtures::Vec3;

using fixtures::error_of;

inline constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A file holding one chunk model record at offset 0 (vertex list and polygon
// list offsets relative to 0, then centre and radius), followed by the lists.
// An empty list is stored as none.
struct ChunkFile {
  Bytes bytes;
  std::uint64_t vertex_list = 0;
  std::uint64_t polygon_list = 0;
};

inline ChunkFile chunk_file(const Bytes& vertex_list, const Bytes& polygon_list) {
  ChunkFile file;
  ByteWriter w;
  w.zeros(24);
  if (!vertex_list.empty()) {
    file.vertex_list = w.size();
    w.raw(vertex_list).align(4);
  }
  if (!polygon_list.empty()) {
    file.polygon_list = w.size();
    w.raw(polygon_list).align(4);
  }
  w.put_u32(0, vertex_list.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(file.vertex_list));
  w.put_u32(4, polygon_list.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(file.polygon_list));
  file.bytes = w.take();
  return file;
}

// Vertex i of a line of points sits at (i, 10 * i, 100 * i), so every corner
// of a triangle names the vertex it came from by its x.
inline std::vector<Vec3> numbered_points(int count) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back({static_cast<float>(i), static_cast<float>(10 * i), static_cast<float>(100 * i)});
  return points;
}

inline Bytes vertex_list_of(const std::vector<Vec3>& points, int type = 34) {
  ByteWriter w;
  fixtures::vertex_chunk(w, type, 0, points);
  fixtures::vertex_list_end(w);
  return w.take();
}

// The vertex numbers of a triangle's corners (by their x).
struct Corners {
  int a, b, c;
  bool operator==(const Corners&) const = default;
};
inline Corners corners(const orvek::SceneTriangle& t) {
  return {static_cast<int>(std::lround(t.v[0].x)), static_cast<int>(std::lround(t.v[1].x)),
          static_cast<int>(std::lround(t.v[2].x))};
}

inline std::ostream& operator<<(std::ostream& os, const Corners& c) {
  return os << "(" << c.a << ", " << c.b << ", " << c.c << ")";
}

}  // namespace geometry_test
