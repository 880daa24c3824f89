#include "en07_probe.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "en07_rig.h"
#include "enemies/en07.h"
#include "enemies/en08.h"

namespace {

using enemy_test::En07Rig;

float en07_f32(std::istream& in) {
  std::string text;
  in >> text;
  const auto bits = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::int32_t en07_i32(std::istream& in) {
  long long value = 0;
  in >> value;
  return static_cast<std::int32_t>(value);
}

std::string en07_hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// attach07 <attack position> <player ay> <work ay> <px py pz> <16 matrix words>:
// the work's position and heading after one tick of the hold.
void en07_attach(std::istream& in) {
  En07Rig r;
  const std::int32_t index = en07_i32(in);
  r.d.player.ay = en07_i32(in);
  const std::int32_t ay = en07_i32(in);
  const float px = en07_f32(in), py = en07_f32(in), pz = en07_f32(in);
  std::array<float, 16> m{};
  for (float& v : m) v = en07_f32(in);
  r.w->type = 2;
  gkEne07_Init(r.w);
  r.e().attack_position = static_cast<std::uint8_t>(index);
  r.joints[static_cast<std::size_t>(en07::kAtkPos[index])] = m;
  r.w->mode0 = 2, r.w->mode2 = 0, r.w->mode3 = 1, r.w->ct0 = 40;
  r.w->ay = ay;
  r.w->px = px, r.w->py = py, r.w->pz = pz;
  gkEne07_NG00(r.w);
  std::cout << en07_hex(r.w->px) << ' ' << en07_hex(r.w->py) << ' ' << en07_hex(r.w->pz) << ' ' << r.w->ay << '\n';
}

// ball08 <n> then n rows <flg flg2 car px py pz aox aoy aoz>; row 0 is the work
// tested: its position after the test and each other's stflg bit 0x2.
void en08_ball(std::istream& in) {
  En07Rig r;
  const std::int32_t n = en07_i32(in);
  std::vector<ORVEK_ENEMY_WORK*> works{r.w};
  for (std::int32_t i = 1; i < n; ++i) works.push_back(r.add_work(8));
  for (ORVEK_ENEMY_WORK* w : works) {
    w->id = 8;
    w->flg = static_cast<std::uint32_t>(en07_i32(in));
    w->flg2 = static_cast<std::uint32_t>(en07_i32(in));
    w->car = en07_f32(in);
    w->px = en07_f32(in), w->py = en07_f32(in), w->pz = en07_f32(in);
    w->aox = en07_f32(in), w->aoy = en07_f32(in), w->aoz = en07_f32(in);
  }
  gkEne_CheckEnemiesBall(r.w);
  std::cout << en07_hex(r.w->px) << ' ' << en07_hex(r.w->py) << ' ' << en07_hex(r.w->pz);
  for (std::size_t i = 1; i < works.size(); ++i) std::cout << ' ' << ((works[i]->stflg & 0x2u) ? 1 : 0);
  std::cout << '\n';
}

}  // namespace

bool en07_probe_run(const std::string& op, std::istream& in) {
  if (op == "attach07") {
    en07_attach(in);
  } else if (op == "ball08") {
    en08_ball(in);
  } else {
    return false;
  }
  return true;
}
