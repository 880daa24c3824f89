// Water objects on hand-made models: the grid built over the footprint, the
// UV scroll, heights and slopes laid onto the vertices (slopes judged by
// numpy), the decay with its undecayed last group, the one-vertex model, the
// second water object and the bound on the grid's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "player/water_wave.h"

namespace {

using namespace orvek;

struct Reports {
  std::vector<std::string> texts;
  static void add(void* c, const char* t) { static_cast<Reports*>(c)->texts.emplace_back(t); }
  std::size_t count(const std::string& t) const {
    std::size_t n = 0;
    for (const std::string& s : texts) n += s == t;
    return n;
  }
};

// A model of vertices on the integer points 0..nx-1 x 0..nz-1 (y = 1).
WaterModel grid_model(int nx, int nz) {
  WaterModel m;
  for (int x = 0; x < nx; ++x)
    for (int z = 0; z < nz; ++z) {
      m.positions.push_back({static_cast<float>(x) + 0.25f, 1.0f, static_cast<float>(z) + 0.5f});
      m.normals.push_back({0.0f, 1.0f, 0.0f});
    }
  return m;
}

struct WaterRun {
  WaterWaveWork work;
  WaveGrid grid;
  std::uint32_t st_flg = 0;
  Reports reports;
  WaterModel model;
  std::uint32_t frame = 0;

  void step() {
    WaterWaveContext c;
    c.st_flg = &st_flg;
    c.model = &model;
    c.object_x = 100.0f;
    c.object_z = -50.0f;
    c.frame_counter = ++frame;
    c.context = &reports;
    c.report = &Reports::add;
    gkObj005(work, grid, c);
  }
};

TEST(WaterWave, BuildsTheGridAndScrollsTheTexture) {
  WaterRun r;
  r.model = grid_model(3, 4);
  static const std::uint8_t chunk[4] = {66, 0, 0, 0};
  r.model.uv_chunk = chunk;
  r.step();
  ASSERT_EQ(r.work.mode, 1);
  EXPECT_EQ(r.st_flg, 0x40u);
  EXPECT_EQ(r.grid.origin_x, 100.0f);
  EXPECT_EQ(r.grid.width, 2 + 2);  // largest x 2.25 above the object
  EXPECT_EQ(r.grid.depth, 3 + 2);
  EXPECT_EQ(r.grid.cell_count, 20);
  EXPECT_EQ(r.work.vertex_count, 12);
  EXPECT_EQ(r.work.cells[5], 1 * 5 + 1);  // vertex (1.25, 1.5)
  EXPECT_EQ(r.work.uv_chunk, chunk);
  std::vector<int> u, v;
  for (int f = 0; f < 16; ++f) {
    r.step();
    u.push_back(r.work.u_offset);
    v.push_back(r.work.v_offset);
  }
  EXPECT_EQ(u, (std::vector<int>{256, 512, 768, 0, 256, 512, 768, 0, 256, 512, 768, 0, 256, 512, 768, 0}));
  EXPECT_EQ(v, (std::vector<int>{0, 0, 0, 256, 256, 256, 256, 512, 512, 512, 512, 768, 768, 768, 768, 0}));
  EXPECT_EQ(r.work.uv_step, 0);
  EXPECT_TRUE(r.reports.texts.empty());
}

TEST(WaterWave, DecayLeavesTheIncompleteLastGroup) {
  // 20 cells: one group of 16 decays, cells 16 to 19 never do.
  WaterRun r;
  r.model = grid_model(3, 4);
  r.model.uv_failure = 3;
  r.step();
  EXPECT_EQ(r.reports.count("gkObj005: npSetOffsetUV2 findet keinen Chunk 66 (njplus:1666)"), 1u);
  std::fill(r.grid.heights.begin(), r.grid.heights.end(), 1.0f);
  for (int f = 0; f < 3; ++f) r.step();
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(r.grid.heights[i], i < 16 ? 1.0f - 0.6f : 1.0f) << i;
  for (int f = 0; f < 5; ++f) r.step();
  EXPECT_EQ(r.grid.heights[0], 0.0f);  // never below 0

  // Fewer than 16 cells: the single group reports its over-run once and
  // decays the cells there are.
  WaterRun small;
  small.model = grid_model(1, 1);  // a 2 x 2 grid
  small.step();
  ASSERT_EQ(small.grid.cell_count, 4);
  std::fill(small.grid.heights.begin(), small.grid.heights.end(), 1.0f);
  small.step();
  small.step();
  for (float h : small.grid.heights) EXPECT_FLOAT_EQ(h, 0.6f);
  EXPECT_EQ(small.reports.count("gkObj005: Abklinggruppe hinter wt_nbpt (Original schreibt hinter wt_wvp)"), 1u);
  // One vertex: an even frame sets only its slope and reports the pair's
  // second vertex once; an odd frame sets its height.
  EXPECT_EQ(small.reports.count("gkObj005: Eckpunktpaar hinter usIndexMax (Original liest hinter dem vlist)"), 1u);
}

TEST(WaterWave, HeightsAndSlopesAgainstNumpy) {
  WaterRun r;
  r.model = grid_model(4, 5);
  r.step();
  ASSERT_EQ(r.grid.cell_count, 5 * 6);
  for (int i = 0; i < r.grid.cell_count; ++i) r.grid.heights[i] = static_cast<float>((i * 37) % 11) * 0.5f + 0.5f;
  const std::vector<float> before = r.grid.heights;
  r.step();  // frame 2 (even): pairs from vertex 0
  r.step();  // frame 3 (odd): vertex 0's height first, pairs from vertex 1
  std::ostringstream in;
  in << r.grid.depth << "\n";
  for (float h : before) in << h << " ";
  in << "\n";
  for (std::int64_t c : r.work.cells) in << c << " ";
  in << "\n";
  const char* const judge = R"(
import sys
import numpy as np
f = np.float32
lines = sys.stdin.read().split('\n')
depth = int(lines[0])
h0 = np.array(lines[1].split(), dtype=f)
cells = [int(v) for v in lines[2].split()]
def normals(h):
    out = []
    for c in cells:
        g = lambda i: h[i] if 0 <= i < len(h) else f(0)
        a, cc, d, b = g(c - 1), g(c + 1), g(c - depth), g(c + depth)
        k = f(1) / (abs(b - d) + f(2) + abs(cc - a))
        out.append((-(b - d) * k, f(-2) * k, -(cc - a) * k))
    return out
# Only whole groups of 16 decay (at least one group).
decayed = 16 * max(1, len(h0) // 16)
h1 = np.array([max(h - f(0.2), f(0)) if i < decayed else h for i, h in enumerate(h0)], dtype=f)
n0, n1 = normals(h0), normals(h1)
# frame 2: even vertices get slopes from the first heights, odd ones heights;
# frame 3: vertex 0 a height, then one pair fewer from vertex 1: odd vertices
# slopes from the decayed heights (the last odd one keeps the model's normal),
# even ones (from 2) heights.
last_odd = 2 * (len(cells) // 2 - 1) - 1
for k, c in enumerate(cells):
    n = n0[k] if k % 2 == 0 else (n1[k] if k <= last_odd else (f(0), f(1), f(0)))
    h = (h1[c] if 0 <= c < len(h1) else f(0)) + f(1)
    print('%.6f %.6f %.6f %.6f' % (n[0], n[1], n[2], h))
)";
  const fixtures::ProgramResult reference =
      fixtures::run_program("/bin/sh", {"-c", "printf '%s' \"$1\" | /usr/bin/python3 -c \"$2\"", "sh", in.str(), judge});
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::istringstream want(reference.out);
  for (std::size_t k = 0; k < r.work.positions.size(); ++k) {
    float nx, ny, nz, y;
    ASSERT_TRUE(want >> nx >> ny >> nz >> y);
    EXPECT_NEAR(r.work.normals[k].x, nx, 1e-5f) << k;
    EXPECT_NEAR(r.work.normals[k].y, ny, 1e-5f) << k;
    EXPECT_NEAR(r.work.normals[k].z, nz, 1e-5f) << k;
    if (k % 2 == 0 && k != 0) {
      EXPECT_NEAR(r.work.positions[k].y, y, 1e-5f) << k;  // heights from frame 3
    }
  }
}

TEST(WaterWave, SecondObjectMissingPiecesAndTheBound) {
  WaterRun first;
  first.model = grid_model(2, 2);
  first.step();
  std::fill(first.grid.heights.begin(), first.grid.heights.end(), 3.0f);
  // A second water object of the room clears the grid and disables itself.
  WaterRun second;
  second.st_flg = first.st_flg;
  second.grid = first.grid;
  second.model = grid_model(2, 2);
  second.step();
  EXPECT_EQ(second.work.mode, 1);
  EXPECT_EQ(second.work.disabled, 1);
  for (float h : second.grid.heights) EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(second.reports.count("gkObj005: zweites Wasserobjekt ohne exp1/exp2 (objitm:1230)"), 1u);
  second.step();
  EXPECT_EQ(second.work.uv_step, 0);  // a disabled object does nothing

  // No event machine, no model, no vertices: reported, tried again later.
  WaterWaveWork w;
  WaveGrid g;
  Reports rep;
  WaterWaveContext c;
  c.context = &rep;
  c.report = &Reports::add;
  gkObj005(w, g, c);
  std::uint32_t st = 0;
  c.st_flg = &st;
  gkObj005(w, g, c);
  const WaterModel empty;
  c.model = &empty;
  gkObj005(w, g, c);
  EXPECT_EQ(rep.texts, (std::vector<std::string>{"gkObj005: sys->st_flg ohne EventVm", "gkObj005: Wasserobjekt ohne Chunkmodell",
                                                 "gkObj005: objP[0].model->vlist fehlt"}));
  EXPECT_EQ(w.mode, 0);

  // A vertex far off the object would ask for a huge grid: reported, unbuilt.
  WaterRun far;
  far.model = grid_model(1, 1);
  far.model.positions.push_back({5000.0f, 0.0f, 5000.0f});
  far.model.normals.push_back({0.0f, 1.0f, 0.0f});
  far.step();
  EXPECT_EQ(far.work.mode, 0);
  EXPECT_FALSE(far.grid.built);
  EXPECT_EQ(far.st_flg, 0u);
  ASSERT_EQ(far.reports.texts.size(), 1u);
  EXPECT_NE(far.reports.texts[0].find("over the bound"), std::string::npos);
}

}  // namespace
