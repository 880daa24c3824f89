/*
 * Plays one scripted-object command against a fresh service double and prints the result for
 * comparison. The entry at the bottom picks a runner by name; the runner reads its arguments from
 * the stream, fills a work by hand and calls the family's tick. Floats travel as hex bits both
 * ways, so no decimal rounding can hide a difference. The fall command keeps its room object and
 * sound count at file scope, because its service entries are lambdas without captures.
 */
#include "scripted_objects_probe.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "enemies/en20.h"
#include "enemies/en56.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Reads the bits of a float, so 3f800000 gives 1.0; text that is not hex makes std::stoul throw.
float probe_f32(std::istream& in) {
  std::string text;
  in >> text;
  const auto bits = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::string probe_hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

ORVEK_EN56_OBJECT g_object{};
int g_sounds = 0;

// The arguments must be read in this order, since k says how many generator answers follow. One
// work serves all n ticks, so what a tick leaves in it reaches the next.
void fall56(std::istream& in) {
  ServiceDouble d;
  g_object = {};
  g_sounds = 0;
  g_object.y = probe_f32(in);
  g_object.fall_speed = probe_f32(in);
  long long state = 0, n = 0, k = 0;
  in >> state >> n >> k;
  g_object.fall_state = static_cast<std::int32_t>(state);
  for (long long i = 0; i < k; ++i) {
    long long v = 0;
    in >> v;
    d.randoms.push_back(static_cast<std::int32_t>(v));
  }
  d.work.ufo_read = [](NJS_VECTOR* pos, std::int32_t* md, std::int32_t* flg, std::int32_t* oidx) {
    if (pos) *pos = {};
    if (md) *md = 6;
    if (flg) *flg = 0;
    if (oidx) *oidx = 4;
    return 1;
  };
  d.work.room_object_read_link = [](std::int32_t i, void* out) {
    if (i != 4) return 0;
    std::memcpy(out, &g_object, sizeof g_object);
    return 1;
  };
  d.work.room_object_write_link = [](std::int32_t i, const void* record, ORVEK_ENEMY_WORK*) {
    if (i == 4) std::memcpy(&g_object, record, sizeof g_object);
  };
  // Adds one just for this sound code; other sounds leave the count alone.
  d.work.CallSystemSeBasic = [](std::uint32_t code) { g_sounds += code == 0x80000211u; };
  ORVEK_ENEMY_WORK w{};
  w.id = 56;
  w.flg = 0x1;
  w.mode0 = 1;
  w.svc = &d.work;
  for (long long t = 0; t < n; ++t) {
    gkEne56(&w);
    std::cout << probe_hex(g_object.y) << ' ' << probe_hex(g_object.fall_speed) << ' ' << g_object.fall_state
              << (t + 1 < n ? ' ' : '\n');
  }
  std::cout << g_sounds << '\n';
}

void heading20(std::istream& in) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  w.id = 20;
  w.flg = 0x1;
  w.px = probe_f32(in);
  w.pz = probe_f32(in);
  w.svc = &d.work;
  gkEne20(&w);
  std::cout << w.ay << '\n';
}

}  // namespace

bool scripted_objects_probe_run(const std::string& op, std::istream& in) {
  if (op == "fall56") {
    fall56(in);
  } else if (op == "heading20") {
    heading20(in);
  } else {
    return false;
  }
  return true;
}
