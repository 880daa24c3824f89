// The body piece child on scripted doubles: its launch variants, its whole
// life on a floor (launch, tumble with bounces, an 8-tick settle, the drop and
// idle) with its corners kept rigid, its spin cut on every corner hit and
// its rest only once the spin is slow, and each missing service or record
// reported by its text.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "enemies/en03s.h"
#include "enemies/family_work.h"
#include "module_double.h"
#include "service_double.h"

namespace {

using orvek::NJS_VECTOR;

alignas(8) std::uint8_t en03s_record[kEn03sPieceBytes];
std::int32_t en03s_line_hits = 0;

std::array<float, 16> en03s_at(float x, float y, float z) {
  std::array<float, 16> m{};
  orvek::matrix_unit(m.data());
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

// Public: the table of missing services arranges the fixture from plain functions.
class En03sPiece : public ::testing::Test {
 public:
  enemy_test::ServiceDouble d;
  enemy_test::En03sModuleDouble model;
  ORVEK_ENEMY_WORK parent{};
  ORVEK_ENEMY_WORK piece{};
  ORVEK_EN03S_LINK link{&parent, 0};

  void SetUp() override {
    std::fill(std::begin(en03s_record), std::end(en03s_record), 0);
    en03s_line_hits = 0;
    // A parent at the origin; the piece's three objects above it.
    model.matrices = {en03s_at(0, 10, 0), en03s_at(2, 10, 0), en03s_at(0, 10, 2)};
    piece.svc = &d.work;
    piece.id = 31;
    piece.type = 1;
    piece.lkwkp = &parent;
    piece.exp1 = &link;
    d.work.world_alloc = [](std::uint32_t n) -> void* { return n == kEn03sPieceBytes ? en03s_record : nullptr; };
    d.shared.wall_cache_refresh = [] { return 0; };
    d.shared.wall_cache_read = [](std::int32_t, orvek::CompactWall*) { return 0; };
    // Solid ground below y 0: a segment ending under it meets the surface
    // (where it crosses it, or straight above its end), normal up.
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* normal,
                                     std::uint32_t, std::int32_t, ORVEK_WALL*, std::int32_t*) {
      if (!(to->y < 0)) return 0;
      if (from->y >= 0) {
        const float t = from->y / (from->y - to->y);
        to->x = from->x + (to->x - from->x) * t;
        to->z = from->z + (to->z - from->z) * t;
      }
      to->y = 0;
      if (normal) *normal = {0, 3, 0};
      ++en03s_line_hits;
      return 1;
    };
  }
  ORVEK_EN03S_PIECE& record() { return *reinterpret_cast<ORVEK_EN03S_PIECE*>(en03s_record); }
  // The corners as object 0's matrix places them.
  std::array<NJS_VECTOR, 3> corners() {
    const auto& m = model.matrices[0];
    std::array<NJS_VECTOR, 3> out;
    for (int i = 0; i < 3; ++i) orvek::njCalcPoint(m.data(), {record().local[i][0], record().local[i][1], record().local[i][2]}, out[i]);
    return out;
  }
};

float en03s_distance(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(En03sPiece, InitTakesItsRecordAndWaitsIdleUntilStarted) {
  gkEne03s(&piece);
  EXPECT_EQ(piece.exp0, en03s_record);
  EXPECT_EQ(piece.mode0, 2);
  EXPECT_FLOAT_EQ(piece.wall_r, 0.3f);
  EXPECT_FLOAT_EQ(piece.family_204, 0.3f);
  gkEne03s(&piece);
  EXPECT_TRUE(model.calls.empty());  // idle touches nothing
  gkEne03s_Start(&piece, -1);
  EXPECT_EQ(piece.ct0, -1);
  EXPECT_EQ(piece.mode0, 1);
  EXPECT_TRUE(d.work_reports.empty());
}

// The launch velocity of each variant: the direction from the parent to
// object n, (0.6, 0.8, 0) here, scaled by the draws.
TEST_F(En03sPiece, EachLaunchVariantScalesTheDirectionByItsDraws) {
  struct Case {
    std::uint16_t type;
    std::int32_t ct0;
    std::vector<std::int32_t> draws;  // before the three of the corners and the timer's
    NJS_VECTOR vel;
  };
  const std::int32_t half = 1 << 30, quarter = 1 << 29;
  const Case cases[] = {
      {0, 0, {half, quarter}, {0.6f, 1.0f, 0}},    // f = 1, y = 0.5 + 2u
      {0, 1, {quarter}, {0.45f, 0, 0}},            // f = 0.75, flat
      {0, 3, {quarter}, {0.45f, 0.6f, 0}},         // the whole vector by 0.75
      {0, -1, {}, {0.6f, 0.8f, 0}},                // unscaled
      {0, 7, {}, {0.6f, 0.8f, 0}},
      {1, 0, {half}, {0.45f, 0.6f, 0}},            // any type but 0: 0.5 + 0.5u
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ct0);
    model.matrices = {en03s_at(3, 4, 0), en03s_at(5, 4, 0), en03s_at(3, 4, 2)};
    piece.mode0 = 0;
    piece.exp0 = nullptr;
    gkEne03s(&piece);
    piece.type = c.type;
    gkEne03s_Start(&piece, static_cast<std::int8_t>(c.ct0));
    d.randoms.assign(c.draws.begin(), c.draws.end());
    for (const std::int32_t r : {0, 0, 0, 0x7FFFFFFF}) d.randoms.push_back(r);
    gkEne03s(&piece);
    EXPECT_NEAR(record().vel[0], c.vel.x, 1e-6f);
    EXPECT_NEAR(record().vel[1], c.vel.y, 1e-6f);
    EXPECT_NEAR(record().vel[2], c.vel.z, 1e-6f);
    EXPECT_TRUE(d.randoms.empty());
    EXPECT_EQ(piece.ct0, 10);  // the last draw just below 1: 5 + 5
    EXPECT_EQ(piece.mode3, 1);
    EXPECT_EQ(family_work::piece_turn(piece), static_cast<std::int32_t>(5 * 182.04445f));
  }
  EXPECT_TRUE(d.work_reports.empty());
}

TEST_F(En03sPiece, ThePieceTumblesSettlesDropsAndLiesStill) {
  gkEne03s(&piece);
  piece.mode0 = 1;
  d.randoms = {0x12345678, 0x2468ACE0, 0x3C3C3C3C, 0x0F0F0F0F};
  gkEne03s(&piece);
  ASSERT_EQ(piece.mode3, 1);
  const auto start = corners();
  const float ab = en03s_distance(start[0], start[1]), ac = en03s_distance(start[0], start[2]),
              bc = en03s_distance(start[1], start[2]);
  float last_sides[3] = {ab, ac, bc};
  int settle_ticks = 0, corner_hits = 0, tick = 0;
  bool rested = false;
  for (; tick < 600 && piece.mode0 == 1; ++tick) {
    const std::uint8_t mode3 = piece.mode3;
    const bool tumbling = (record().flags & kEn03sTumbling) != 0;
    const std::int32_t turn = family_work::piece_turn(piece);
    en03s_line_hits = 0;
    gkEne03s(&piece);
    if (mode3 == 2) ++settle_ticks;
    if (mode3 == 1 && tumbling && en03s_line_hits > 0) {
      // Every hit corner cuts the spin by 0.7; a floor hit rests the piece
      // only once the spin has come below 546.
      std::int32_t want = turn;
      for (int k = 0; k < en03s_line_hits; ++k) want = static_cast<std::int32_t>(static_cast<float>(want) * 0.7f);
      EXPECT_EQ(family_work::piece_turn(piece), want) << "tick " << tick;
      const bool rests = !(record().flags & kEn03sTumbling);
      EXPECT_EQ(rests, want < 546) << "tick " << tick;
      if (rests) rested = true;
      corner_hits += en03s_line_hits;
    }
    // The corners the record keeps are those the matrix places.
    const auto now = corners();
    if (mode3 == 1 && tumbling) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(record().world[i][0], now[static_cast<std::size_t>(i)].x, 1e-4f) << "tick " << tick;
        EXPECT_NEAR(record().world[i][1], now[static_cast<std::size_t>(i)].y, 1e-4f) << "tick " << tick;
        EXPECT_NEAR(record().world[i][2], now[static_cast<std::size_t>(i)].z, 1e-4f) << "tick " << tick;
      }
    }
    // The piece moves as one body: a tick's turn changes its sides by no
    // more than the sine table's skew (its cosine is one unit off), so the
    // sides keep their lengths to 1e-4 of themselves per tick.
    const float sides[3] = {en03s_distance(now[0], now[1]), en03s_distance(now[0], now[2]),
                            en03s_distance(now[1], now[2])};
    for (int k = 0; k < 3; ++k) {
      ASSERT_NEAR(sides[k], last_sides[k], 1e-4f * last_sides[k]) << "tick " << tick << " side " << k;
      last_sides[k] = sides[k];
    }
  }
  EXPECT_NEAR(last_sides[0], ab, 0.02f * ab);
  EXPECT_NEAR(last_sides[1], ac, 0.02f * ac);
  EXPECT_NEAR(last_sides[2], bc, 0.02f * bc);
  EXPECT_TRUE(rested);
  EXPECT_GE(corner_hits, 2);  // a spin of at least 5 degrees needs two cuts to come below 546
  EXPECT_EQ(settle_ticks, 8);
  EXPECT_EQ(piece.mode0, 2);
  // It lies on the ground: its centroid on the surface, no corner far below.
  const auto end = corners();
  const float centroid_y = (end[0].y + end[1].y + end[2].y) / 3;
  EXPECT_NEAR(centroid_y, 0.0f, 1e-4f);
  // The parent's model holds the piece, drawn where the matrix now is.
  for (const ORVEK_ENEMY_WORK* owner : model.owners) EXPECT_EQ(owner, &parent);
  EXPECT_TRUE(d.work_reports.empty());
}

// Each missing service or record: the state it is met in and its text.
TEST_F(En03sPiece, EachMissingServiceOrRecordIsReportedByItsText) {
  struct Case {
    const char* text;
    void (*arrange)(En03sPiece&);
  };
  const Case cases[] = {
      {"gkEne_CallocWork (en03s)", [](En03sPiece& t) { t.d.work.world_alloc = nullptr; }},
      {"gkEne03s_Init: EXP-Budget erschoepft",
       [](En03sPiece& t) { t.d.work.world_alloc = [](std::uint32_t) -> void* { return nullptr; }; }},
      {"gkEne03s: exp0 fehlt", [](En03sPiece& t) { t.piece.mode0 = 1; }},
      {"gkEne03s_MoveMode2[mode2]", [](En03sPiece& t) { t.piece.mode0 = 1, t.piece.mode2 = 1, t.piece.exp0 = en03s_record; }},
      {"gkEne03s_Mode0[mode0]", [](En03sPiece& t) { t.piece.mode0 = 3; }},
      {"gkEne03s: *epw->mtx (owP des Elternworks)",
       [](En03sPiece& t) { t.piece.mode0 = 1, t.piece.exp0 = en03s_record, t.model.unbind(); }},
      {"gkEne03s: lkwkp", [](En03sPiece& t) { t.piece.mode0 = 1, t.piece.exp0 = en03s_record, t.piece.lkwkp = nullptr; }},
      {"gkEne03s_InitCollision: owk[k].mtx",
       [](En03sPiece& t) { t.piece.mode0 = 1, t.piece.exp0 = en03s_record, t.model.matrices.resize(2); }},
      {"njRandom (en03)", [](En03sPiece& t) { t.piece.mode0 = 1, t.piece.exp0 = en03s_record, t.d.work.random = nullptr; }},
      {"gkEne03s: *epw->mtx schreiben",
       [](En03sPiece& t) {
         t.piece.mode0 = 1, t.piece.mode3 = 1, t.piece.exp0 = en03s_record, t.record().flags = kEn03sTumbling;
         t.model.table.slot[4] = nullptr;
       }},
      {"gkEne03s_MV00: EXP0_I(0xC4) ausserhalb",
       [](En03sPiece& t) {
         t.piece.mode0 = 1, t.piece.mode3 = 2, t.piece.ct3 = 4, t.piece.exp0 = en03s_record;
         t.record().flags = 0, t.record().contact = 3;
       }},
      {"gkEne03s: gkCollisionCheckLine",
       [](En03sPiece& t) {
         t.piece.mode0 = 1, t.piece.mode3 = 1, t.piece.exp0 = en03s_record, t.record().flags = kEn03sTumbling;
         t.d.work.gkCollisionCheckLine = nullptr;
       }},
  };
  const ORVEK_ENEMY_SERVICES services = d.work;
  const ORVEK_EN03S_SERVICES table = model.table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    d.work = services;
    model.table = table;
    model.bind();
    SetUp();
    piece.mode0 = 0, piece.mode2 = 0, piece.mode3 = 0, piece.ct3 = 0, piece.exp0 = nullptr;
    d.work_reports.clear();
    c.arrange(*this);
    gkEne03s(&piece);
    // Passes that run after a failed one in the same tick may meet the same
    // fault again: the text is the only one.
    EXPECT_EQ(enemy_test::reported(d), (std::set<std::string>{c.text}));
  }
}

}  // namespace
