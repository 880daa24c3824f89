/*
 * Runs functions of families 11 and 16 on the test doubles with numbers read from a stream, and
 * prints what they leave behind. en11_probe_run picks the command by name; each command builds its
 * own double, places a work on it and prints a line per case or tick. Floats go out as bit
 * patterns, so two outputs differ even when only the last bit does.
 */
#include "en11_probe.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "en11_rig.h"
#include "enemies/en16.h"

namespace {

using en11_test::En11Rig;
using orvek::NJS_VECTOR;

void hex(float f) { std::printf(" %08x", std::bit_cast<std::uint32_t>(f)); }

// The rows of mtx are four wide, so this prints elements 0 to 2, 4 to 6 and 8 to 10 and skips the
// fourth column.
void orientation(const ORVEK_EN11* e) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) hex(e->mtx[4 * r + c]);
}

void camera(std::istream& in) {
  int n = 0;
  in >> n;
  for (int i = 0; i < n; ++i) {
    int type = 0, ay = 0, pan = 0, tilt = 0, steps = 0;
    NJS_VECTOR v{};
    in >> type >> ay >> pan >> tilt >> v.x >> v.y >> v.z >> steps;
    // A fresh rig per line keeps lights and angles of one case out of the next.
    En11Rig r;
    ORVEK_ENEMY_WORK w = r.work(static_cast<std::uint16_t>(type), {0, 0, 0}, ay);
    gkEne11_Init(&w);
    // Set after the init, so that the aim starts from exactly the pan and tilt read.
    r.angles[{&w, 2}] = {0, pan, 0};
    r.angles[{&w, 3}] = {tilt, 0, 0};
    const std::int32_t ok = gkEne11_CameraSet(&w, &v, steps);
    std::printf("%d %d %d", ok, r.pan(w), r.tilt(w));
    orientation(En11Rig::ext(w));
    std::printf("\n");
  }
}

void angle(std::istream& in) {
  int n = 0;
  in >> n;
  for (int i = 0; i < n; ++i) {
    float a = 0, b = 0;
    in >> a >> b;
    std::printf("%d\n", gkEne11_GetAngle(a, b));
  }
}

void sweep(std::istream& in) {
  int type = 0, kind = 0, dir = 0, ticks = 0;
  float player_y = 0;
  in >> type >> kind >> dir >> ticks >> player_y;
  En11Rig r;
  r.d.player.py = player_y;
  ORVEK_ENEMY_WORK w = r.work(static_cast<std::uint16_t>(type), {0, 50, 0});
  gkEne11_Init(&w);
  orientation(En11Rig::ext(w));
  std::printf("\n");
  En11Rig::ext(w)->dir = dir;
  w.mode2 = static_cast<std::uint8_t>(kind);
  w.mode3 = 0;
  for (int t = 0; t < ticks; ++t) {
    // Prints the count the tick starts from. At mode3 0 the work's own ct1 does not hold it yet,
    // so the entry value is used: 25 for kind 5, otherwise 8.
    const std::int32_t ct1 = w.mode3 == 0 ? (kind == 5 ? 25 : 8) : w.ct1;
    const float py = w.py;
    gkEne11_MV06(&w, kind);
    hex(py);
    std::printf(" %d %d %d\n", r.pan(w), r.tilt(w), ct1);
  }
}

void track(std::istream& in) {
  int hp = 0, ticks = 0;
  NJS_VECTOR chest{};
  in >> hp >> ticks >> chest.x >> chest.y >> chest.z;
  // Static because the matrix lambda below captures nothing and could not reach a local.
  static NJS_VECTOR s_chest;
  s_chest = chest;
  enemy_test::ServiceDouble d;
  d.serve_family_rig(104);
  d.player.hp = hp;
  for (int i = 0; i < 3 * ticks; ++i) {
    std::int32_t v = 0;
    in >> v;
    d.randoms.push_back(v);
  }
  d.work.player_node_matrix = [](std::int32_t, float* m) {
    // Multiples of 5 are the diagonal of a 4 by 4 matrix, which makes an identity; elements 12 to
    // 14 then take the chest position.
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = s_chest.x, m[13] = s_chest.y, m[14] = s_chest.z;
    return 1;
  };
  d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return 1;
  };
  ORVEK_ENEMY_WORK w{};
  w.id = 16;
  w.type = 1;
  w.py = 10.0f;
  w.svc = &d.work;
  ORVEK_EN16 record{};
  w.exp0 = &record;
  w.mode0 = 1;
  w.mode2 = 2;
  w.mode3 = 4;
  w.ct1 = 7;
  const float aim[3] = {chest.x, chest.y + 1.5f, chest.z};
  std::memcpy(w.family_144, aim, sizeof aim);
  for (int t = 0; t < ticks; ++t) {
    gkEne16_Move(&w);
    std::printf("%d %d", w.mode3, w.ct0);
    float now[3];
    std::memcpy(now, w.family_144, sizeof now);
    for (float f : now) hex(f);
    hex(w.aox), hex(w.aoy), hex(w.aoz);
    std::printf("\n");
  }
}

}  // namespace

// True says only that the command was known; an unknown one reads nothing from the stream.
bool en11_probe_run(const std::string& op, std::istream& in) {
  if (op == "camera11")
    camera(in);
  else if (op == "angle11")
    angle(in);
  else if (op == "sweep11")
    sweep(in);
  else if (op == "track16")
    track(in);
  else
    return false;
  return true;
}
