/*
 * Turns a command word into one line of JSON on standard output. Two commands only walk constant
 * tables and read no input. The third reads its arguments from the stream, sets up a service
 * double, a services table and a work, runs the acid routine once and prints what its callbacks
 * recorded. Those callbacks are plain function pointers, so they pass their results through
 * file-level vectors, which are emptied before the routine runs.
 */
#include "en13_probe.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "enemies/en13.h"
#include "enemies/en14.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

void en13p_tables14() {
  using namespace en14;
  std::cout << "{\"comb\": [";
  // The row counts in these loops are literals: a table that grows loses its new rows in the
  // output, and one that shrinks is read past its end, until the bound here follows.
  for (int i = 0; i < 21; ++i) {
    const CombRow& c = kComb[i];
    std::cout << (i ? ", " : "") << '[' << c.threshold << ", " << c.add10 << ", " << c.add20 << ", " << c.add40
              << ", " << c.time << ", " << c.bonus << ']';
  }
  std::cout << "], \"effects\": [";
  for (int i = 0; i < 22; ++i) {
    const HitEffectRow& e = kHitEffects[i];
    std::cout << (i ? ", " : "") << '[' << int{e.plain} << ", " << int{e.flag20} << ", " << int{e.flag40} << ", "
              << int{e.effect} << ']';
  }
  std::cout << "], \"boxes\": [";
  for (int i = 0; i < 22; ++i) {
    const HitBox& b = kHitBoxes[i];
    std::cout << (i ? ", " : "") << '[' << b.no_fire;
    for (float v : b.offset) std::cout << ", " << v;
    for (float v : b.size) std::cout << ", " << v;
    std::cout << ']';
  }
  std::cout << "], \"straight\": [";
  for (int i = 0; i < 5; ++i) std::cout << (i ? ", " : "") << '[' << kShapeStraight[i].frame << ", " << kShapeStraight[i].value << ']';
  std::cout << "], \"turned\": [";
  for (int i = 0; i < 6; ++i) std::cout << (i ? ", " : "") << '[' << kShapeTurned[i].frame << ", " << kShapeTurned[i].value << ']';
  std::cout << "], \"pulse\": [";
  // Samples both key tables at frames 0 to 30. The -1 start values show up in the output wherever
  // shape_value leaves its result unwritten.
  for (int f = 0; f <= 30; ++f) {
    std::int32_t a = -1, b = -1;
    shape_value(kShapeStraight, 5, f, a);
    shape_value(kShapeTurned, 6, f, b);
    std::cout << (f ? ", " : "") << '[' << a << ", " << b << ']';
  }
  std::cout << "], \"mirror\": [" << kMirrorNodes[0] << ", " << kMirrorNodes[1] << ", " << kMirrorNodes[2] << ", "
            << kMirrorNodes[3] << "]}\n";
}

void en13p_tables13() {
  using namespace en13;
  // Nine significant digits are enough to read a float back exactly.
  std::cout.precision(9);
  std::cout << "{\"motions\": [";
  for (int id = 0; id < 3; ++id) {
    std::cout << (id ? ", " : "") << '[';
    for (int c = 0; c < 8; ++c) std::cout << (c ? ", " : "") << kPlayerMotions[id][c];
    std::cout << ']';
  }
  std::cout << "], \"hatches\": [";
  for (int h = 0; h < 3; ++h)
    std::cout << (h ? ", " : "") << '[' << kHatchOffsets[h][0] << ", " << kHatchOffsets[h][1] << ", "
              << kHatchOffsets[h][2] << ", " << kHatchAngles[h] << ']';
  std::cout << "], \"strikes\": [";
  for (int n = 0; n < 6; ++n) std::cout << (n ? ", " : "") << kStrikeMotions[n];
  std::cout << "], \"travel\": [";
  // The flag spans both loops: t starts again at 0 for id 1, so a test on t alone would drop the
  // comma between the two ids.
  bool first = true;
  for (int id = 0; id < 2; ++id)
    for (int t = 0; t < 3; ++t) {
      const Travel& tr = travel(t, id);
      std::cout << (first ? "" : ", ") << "{\"id\": " << id << ", \"table\": " << t << ", \"rows\": " << tr.rows
                << ", \"first\": [";
      // Reads three rows whatever tr.rows says, so each table must hold at least three.
      for (int r = 0; r < 3; ++r)
        std::cout << (r ? ", " : "") << '[' << tr.row[r][0] << ", " << tr.row[r][1] << ", " << tr.row[r][2] << ']';
      std::cout << "]}";
      first = false;
    }
  std::cout << "]}\n";
}

struct En13pLaunch {
  std::int32_t slot;
  NJS_VECTOR from, velocity;
  std::int32_t kind;
  float scale;
};
std::vector<En13pLaunch> en13p_launches;
std::vector<float> en13p_scales;

void en13p_acid(std::istream& in) {
  ServiceDouble d;
  d.serve_family_rig(sizeof(ORVEK_EN14_WORK));
  std::int32_t type = 1, n = 0;
  float player_y = 0;
  in >> type >> player_y >> n;
  for (std::int32_t i = 0; i < n; ++i) {
    // Starts at 0, so a number missing from the input is queued as 0.
    std::int64_t r = 0;
    in >> r;
    d.randoms.push_back(static_cast<std::int32_t>(r));
  }
  d.work_joints.assign(22, NJS_VECTOR{});
  // The one joint off the origin, so a launch placed from another joint prints zeros instead of
  // values near 3, 70, -4.
  d.work_joints[6] = {3.0f, 70.0f, -4.0f};
  d.player.px = 25.0f, d.player.py = player_y, d.player.pz = -40.0f;
  ORVEK_EN14_SERVICES table{};
  en13p_launches.clear();
  en13p_scales.clear();
  // Answers the running count, so the first call gives 1 and the second 2; the launch callback
  // prints that number if it is handed on as its slot.
  table.slot[9] = reinterpret_cast<void (*)()>(+[](std::int32_t, std::int32_t, const NJS_VECTOR*, float scale) {
    en13p_scales.push_back(scale);
    return static_cast<std::int32_t>(en13p_scales.size());
  });
  // Pairs a launch with the latest recorded scale, so slot 9 must have been called before this
  // one; back() on an empty vector is undefined.
  table.slot[10] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*, std::int32_t slot, const NJS_VECTOR* from,
                                                     const std::int32_t* v, std::int32_t kind) {
    NJS_VECTOR velocity;
    // The velocity arrives as integer words holding float bits; copying the bytes keeps the bits,
    // where a cast of each value would convert them.
    std::memcpy(&velocity, v, sizeof velocity);
    en13p_launches.push_back({slot, *from, velocity, kind, en13p_scales.back()});
  });
  ORVEK_ENEMY_WORK w{};
  w.id = 14;
  w.type = static_cast<std::uint16_t>(type);
  w.flg = 1;
  w.svc = &d.work;
  gkEne14_Acid(&w, &table, 1);
  std::cout.precision(9);
  std::cout << "{\"launches\": [";
  for (std::size_t i = 0; i < en13p_launches.size(); ++i) {
    const En13pLaunch& l = en13p_launches[i];
    std::cout << (i ? ", " : "") << "[" << l.slot << ", " << l.from.x << ", " << l.from.y << ", " << l.from.z << ", "
              << l.velocity.x << ", " << l.velocity.y << ", " << l.velocity.z << ", " << l.kind << ", " << l.scale
              << "]";
  }
  std::cout << "], \"reports\": [";
  for (std::size_t i = 0; i < d.work_reports.size(); ++i) std::cout << (i ? ", " : "") << '"' << d.work_reports[i] << '"';
  std::cout << "]}\n";
}

}  // namespace

bool en13_probe_run(const std::string& op, std::istream& in) {
  if (op == "tables14") {
    en13p_tables14();
  } else if (op == "tables13") {
    en13p_tables13();
  } else if (op == "acid14") {
    en13p_acid(in);
  } else {
    // An unknown command prints nothing and leaves the stream unread.
    return false;
  }
  return true;
}
