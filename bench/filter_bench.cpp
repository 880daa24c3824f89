// The eight-lane footprint filter alone, on the pixels of a floor seen from
// standing height: a clamped 64 x 64 opaque texture on 150-unit tiles, the
// camera 150 units up and pitched down, 640 x 480 with a focal length of 320.
// Each row's pixels below the horizon go eight at a time through the filter,
// the lanes of an octet being the pixels on the tile of its first pixel, as
// the rasteriser's spans of one triangle give them: the footprints of a run
// of up to nine octets of one tile first, one at every fourth pixel, then
// the run's texels. Pitch 0 looks along the floor (long footprints, many
// samples), pitch 40 degrees down onto it (short ones). Reports the time
// per octet and the lanes' bilinear samples per octet.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "render/filter_cache.h"
#include "render/triangle_setup.h"

namespace {

using namespace orvek;

struct FloorOctet {
  std::int32_t setup = 0, lanes = 0;
  alignas(32) float u[8], v[8], inv_z[8];
};

struct FloorView {
  SceneTexture texture;
  std::vector<TriangleSetup> setups;
  std::vector<FloorOctet> octets;
};

FloorView floor_view(double pitch_degrees) {
  FloorView view;
  std::mt19937 random(67);
  TexturePixels pixels(64 * 64);
  for (std::uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  view.texture.width = view.texture.height = 64;
  view.texture.pixels = make_texture_pixels(std::move(pixels));
  view.texture.clamp_u = view.texture.clamp_v = 1;
  prepare_filter_cache(view.texture, false, false, true, true);

  const double pitch = pitch_degrees * 3.14159265358979 / 180.0, focal = 320.0, height = 150.0, tile = 150.0;
  const double fy = -std::sin(pitch), fz = std::cos(pitch), uy = std::cos(pitch), uz = std::sin(pitch);
  // 1/depth, u/depth and v/depth of the floor are planes on the screen.
  struct Planes {
    double inv_z, u, v;
  };
  const auto at = [&](double x, double y, Planes& p) {
    const double dx = x - 320.0, dy = -(y - 240.0) * uy + focal * fy, dz = -(y - 240.0) * uz + focal * fz;
    if (dy >= -1e-9) return false;
    const double t = height / -dy;
    p.inv_z = 1.0 / (t * focal);
    p.u = t * dx / tile * p.inv_z;
    p.v = t * dz / tile * p.inv_z;
    return true;
  };
  std::map<std::pair<int, int>, std::int32_t> tiles;
  for (int y = 0; y < 480; ++y) {
    Planes here, right, below;
    if (!at(0.0, y, here) || !at(1.0, y, right) || !at(0.0, y + 1.0, below)) continue;
    for (int x = 0; x < 640; x += 8) {
      FloorOctet octet;
      int tile_u = 0, tile_v = 0;
      for (int k = 0; k < 8; ++k) {
        Planes p;
        at(x + k, y, p);
        const double u = p.u / p.inv_z, v = p.v / p.inv_z;
        if (k == 0) {
          tile_u = static_cast<int>(std::floor(u));
          tile_v = static_cast<int>(std::floor(v));
        }
        if (static_cast<int>(std::floor(u)) == tile_u && static_cast<int>(std::floor(v)) == tile_v)
          octet.lanes |= 1 << k;
        octet.u[k] = static_cast<float>(u - tile_u);
        octet.v[k] = static_cast<float>(v - tile_v);
        octet.inv_z[k] = static_cast<float>(p.inv_z);
      }
      auto [slot, fresh] = tiles.try_emplace({tile_u, tile_v}, static_cast<std::int32_t>(view.setups.size()));
      if (fresh) {
        // The tile's u/z is u/z of the floor less tile_u / z, and so for v.
        TriangleSetup s;
        s.texture = &view.texture;
        s.filtered = 1;
        s.clamp_u = s.clamp_v = 1;
        const double gw_x = right.inv_z - here.inv_z, gw_y = below.inv_z - here.inv_z;
        s.grad[0] = static_cast<float>(right.u - here.u - tile_u * gw_x);
        s.grad[1] = static_cast<float>(below.u - here.u - tile_u * gw_y);
        s.grad[2] = static_cast<float>(right.v - here.v - tile_v * gw_x);
        s.grad[3] = static_cast<float>(below.v - here.v - tile_v * gw_y);
        s.grad[4] = static_cast<float>(gw_x);
        s.grad[5] = static_cast<float>(gw_y);
        view.setups.push_back(s);
      }
      octet.setup = slot->second;
      view.octets.push_back(octet);
    }
  }
  for (TriangleSetup& s : view.setups) s.texture = &view.texture;
  return view;
}

void BM_FilterFloorOctets(benchmark::State& state) {
  if (!filter_pairs_supported()) {
    state.SkipWithError("no AVX2");
    return;
  }
  const FloorView view = floor_view(static_cast<double>(state.range(0)));
  FilterFootprintColumns footprints;
  alignas(32) std::uint32_t texels[8];
  alignas(32) float coverage[8];
  // As the rasteriser takes them: runs of up to nine octets of one tile,
  // each run's footprints computed first at every fourth pixel, then its
  // octets, each pixel with the footprint of the last fourth pixel.
  struct Run {
    std::size_t first = 0, end = 0;
    std::int32_t origins = 0;
    alignas(32) float u[24] = {}, v[24] = {}, inv_z[24] = {};
  };
  std::vector<Run> runs;
  for (std::size_t first = 0; first < view.octets.size();) {
    Run run;
    run.first = first;
    run.end = first + 1;
    while (run.end < view.octets.size() && run.end - first < 9 &&
           view.octets[run.end].setup == view.octets[first].setup)
      ++run.end;
    for (std::size_t k = first; k < run.end; ++k) {
      for (int half = 0; half < 2; ++half, ++run.origins) {
        run.u[run.origins] = view.octets[k].u[4 * half];
        run.v[run.origins] = view.octets[k].v[4 * half];
        run.inv_z[run.origins] = view.octets[k].inv_z[4 * half];
      }
    }
    runs.push_back(run);
    first = run.end;
  }
  // The bilinear samples an octet takes: its drawn lanes' most samples, on
  // one level or two.
  std::int64_t samples = 0;
  for (const Run& run : runs) {
    filter_octet_footprints(view.setups[std::size_t(view.octets[run.first].setup)], view.texture, run.origins, run.u,
                            run.v, run.inv_z, footprints, 0);
    for (std::size_t k = run.first; k < run.end; ++k) {
      std::int32_t most = 0, levels = 1;
      for (int e = 0; e < 8; ++e) {
        if (!(view.octets[k].lanes >> e & 1)) continue;
        const std::size_t entry = (8 * (k - run.first) + std::size_t(e)) / 4;
        most = std::max(most, footprints.samples[entry]);
        if (footprints.trilinear[entry]) levels = 2;
      }
      samples += most * levels;
    }
  }
  std::uint32_t drawn = 0;
  for (auto _ : state) {
    for (const Run& run : runs) {
      const TriangleSetup& s = view.setups[std::size_t(view.octets[run.first].setup)];
      filter_octet_footprints(s, view.texture, run.origins, run.u, run.v, run.inv_z, footprints, 0);
      for (std::size_t k = run.first; k < run.end; ++k) {
        const FloorOctet& o = view.octets[k];
        std::int32_t entries[8];
        for (int e = 0; e < 8; ++e) entries[e] = static_cast<std::int32_t>(8 * (k - run.first) + e) / 4;
        drawn += static_cast<std::uint32_t>(
            sample_filtered_octet(s, view.texture, footprints, entries, o.lanes, o.u, o.v, texels, coverage));
        drawn += texels[0];
      }
    }
  }
  benchmark::DoNotOptimize(drawn);
  const auto octets = static_cast<double>(view.octets.size());
  state.counters["per_octet"] =
      benchmark::Counter(octets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["octets"] = octets;
  state.counters["samples_per_octet"] = static_cast<double>(samples) / octets;
}
BENCHMARK(BM_FilterFloorOctets)->Arg(0)->Arg(15)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
