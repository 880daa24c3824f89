// The effect-request services, called through the module tables' slots with
// the world current. The global EF and the console generator outlive every
// test, so each case sets what it relies on.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "assets/console_rand.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/module_effect_requests.h"
#include "bridge/module_tables.h"
#include "bridge/module_world_services.h"
#include "bridge/single_effect_hooks.h"
#include "bridge_support.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"

namespace {

using orvek::EF;
using orvek::EffectSlot;
using orvek::NJS_VECTOR;

constexpr std::int32_t kRequestsTestEffect = 77;  // an effect id the tests give a routine
// The effect id by which the scatter test picks its slots out of world.eff.
constexpr std::int32_t kScatter = 369;

// Reads a service out of a module table as a callable. The cast checks nothing, so F has to match
// the service's real parameters and result; a wrong alias still compiles and then calls through
// the wrong type.
template <typename F, typename Table>
F slot(const Table& table, std::size_t n) {
  return reinterpret_cast<F>(table.slot[n]);
}

class EffectRequests : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
    orvek::init_ef(orvek::global_ef());
  }
  void TearDown() override {
    EnemyServiceTest::TearDown();
  }
  const orvek::OneTimeModuleTables& once() {
    return orvek::one_time_module_tables(orvek::current_module_table_sources(world.zonzon_services));
  }
  // Expects an index already checked to be 0 or more: a refused request's -1 would become a huge
  // size_t here, and operator[] does not check it.
  const EffectSlot& at(std::int32_t n) { return world.eff[static_cast<std::size_t>(n)]; }
};

using Plain = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*);

// Position and scale come from the arguments, but ax and ay stay as the global EF holds them. ay
// is set one higher than ax, 0x1112 beside 0x1111, so swapped axes would show.
TEST_F(EffectRequests, ThePlainRequestKeepsTheGlobalAngles) {
  orvek::BindScope scope(world);
  const auto plain = slot<Plain>(once().en03, 5);
  const NJS_VECTOR position{1, 2, 3}, scale{4, 5, 6};
  std::vector<std::int32_t> angles;
  for (std::int32_t earlier : {0x1111, 0x2222}) {
    orvek::global_ef().ax = earlier;
    orvek::global_ef().ay = earlier + 1;
    const std::int32_t n = plain(kRequestsTestEffect, 3, 1, &position, &scale);
    ASSERT_GE(n, 0);
    EXPECT_EQ(at(n).sprite.id, kRequestsTestEffect);
    EXPECT_EQ(at(n).sprite.type, 3);
    EXPECT_EQ(at(n).sprite.pz, 3.0f);
    EXPECT_EQ(at(n).sprite.ay, earlier + 1);
    angles.push_back(at(n).sprite.ax);
  }
  EXPECT_EQ(angles, (std::vector<std::int32_t>{0x1111, 0x2222}));
}

using En05 = std::int32_t (*)(std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                              std::int32_t, std::int32_t);

TEST_F(EffectRequests, TheEn05RequestTakesTheTypeOnlyWithItsFlag) {
  orvek::BindScope scope(world);
  const auto request = slot<En05>(once().en05, 8);
  const NJS_VECTOR position{1, 2, 3}, scale{1, 1, 1};
  struct Case {
    std::int32_t type_flag, type;
  };
  for (const Case c : {Case{0, 5}, Case{1, 9}}) {
    // Set again in each pass because the request works on the global EF itself: the flagged case
    // leaves type 9 there, as the last check shows.
    orvek::global_ef().type = 5;
    const std::int32_t n = request(kRequestsTestEffect, 9, 1, &position, &scale, 42, c.type_flag);
    ASSERT_GE(n, 0);
    EXPECT_EQ(at(n).sprite.type, c.type) << c.type_flag;
    EXPECT_EQ(at(n).sprite.lkono, 42) << "the value is request word 13";
    EXPECT_EQ(orvek::global_ef().type, c.type);
  }
}

using En22 = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);

// A set player flag links player 1, and the work pointer no longer matters. Without the flag a
// null work means no link, and a work that belongs to no figure of the world refuses the request.
TEST_F(EffectRequests, TheEn22RequestLinksPlayerOneWhicheverPlayerActs) {
  std::uint32_t record[13] = {};
  record[0] = 1;
  record[1] = kRequestsTestEffect;
  ORVEK_ENEMY_WORK stranger{};
  // With the first player acting, an lkno of 0 would be right by accident, so the second one acts
  // here.
  world.acting_player = 1;
  orvek::BindScope scope(world);
  const auto request = slot<En22>(orvek::en22_module_table(), 0);
  struct Case {
    const char* name;
    ORVEK_ENEMY_WORK* link;
    std::int32_t player_flag;
    std::int32_t started;
    std::uint32_t lkflg;
  };
  const Case cases[] = {
      {"player flag", nullptr, 1, 1, 1},
      {"player flag over a stranger", &stranger, 1, 1, 1},
      {"no link", nullptr, 0, 1, 0},
      {"a stranger", &stranger, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    const std::int32_t n = request(record, nullptr, c.link, c.player_flag, 0);
    if (!c.started) {
      EXPECT_EQ(n, -1);
      EXPECT_TRUE(world.diagnostics.contains("gkSetEffectTb: Linkwork ohne ene[]-Platz (en22)"));
      continue;
    }
    ASSERT_GE(n, 0);
    EXPECT_EQ(at(n).lkflg, c.lkflg);
    EXPECT_EQ(at(n).lkno, 0u) << "player 1, not the acting player 2";
  }
  world.acting_player = 0;
}

using En19 = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);

// The call goes through a slot of the en29 table, yet the refusal's text ends in en19: that is how
// the test sees which request ran.
TEST_F(EffectRequests, En29ReachesTheEn19RequestAndItsReport) {
  std::uint32_t record[13] = {};
  record[1] = kRequestsTestEffect;
  ORVEK_ENEMY_WORK stranger{};
  orvek::BindScope scope(world);
  const auto request = slot<En19>(once().en29, 6);
  EXPECT_EQ(request(0x3, record, nullptr, &stranger, 0), -1);
  EXPECT_TRUE(world.diagnostics.contains("gkSetEffectTb: Linkwork ohne ene[]-Platz (en19)"));
  const std::int32_t n = request(0x3, record, nullptr, nullptr, 7);
  ASSERT_GE(n, 0);
  EXPECT_EQ(at(n).sprite.lkono, 7);
}

using Scatter = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t);

// One generator feeds all three effects, three draws each, so drawing in another order or once
// more in between changes the values that follow.
TEST_F(EffectRequests, TheScatterDrawsXThenZThenTheSizeForEachEffect) {
  // From seed 12345, an independent copy of the console generator (state *
  // 1103515245 + 12345, the low 31 bits over 2^31) gives these x, z and
  // word-45 values for the point (10.5, 2, -4.25).
  const float expected[3][3] = {{10.810308456420898f, -4.640371322631836f, 1.269984245300293f},
                                {9.713537216186523f, -4.216851234436035f, 1.195866584777832f},
                                {10.704944610595703f, -4.510090351104736f, 1.1026668548583984f}};
  orvek::BindScope scope(world);
  const auto scatter = slot<Scatter>(orvek::build_en09_table(
      orvek::current_module_table_sources(world.zonzon_services)), 14);
  // The first draw from this seed is 1406932606, which over 2^31 is 0.655. Twice that minus 1 is
  // 0.310, and 10.5 + 0.310 gives the first x, 10.810. The second draw, 0.305, moves z by -0.390
  // to -4.640, and the third, 0.675, gives the size 1 + 0.4 * 0.675 = 1.270.
  orvek::console_srand(12345);
  const NJS_VECTOR point{10.5f, 2.0f, -4.25f};
  const std::int32_t last = scatter(&work, &point, 0x4000);
  ASSERT_GE(last, 0);
  // An extra draw after the last effect would leave the three rows intact and show up only in the
  // seed.
  EXPECT_EQ(orvek::console_seed, 0x20da7756u) << "nine draws";
  std::vector<const EffectSlot*> made;
  // Collects in table order, while the expected rows are in order of creation; the two agree as
  // long as later effects get higher slots. A slot with neither low flag bit set is passed over
  // even if its id is 369.
  for (const EffectSlot& s : world.eff)
    if ((s.sprite.flg & 3) && s.sprite.id == kScatter) made.push_back(&s);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2], &at(last));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const EffectSlot& s = *made[i];
    EXPECT_EQ(s.sprite.px, expected[i][0]);
    EXPECT_EQ(s.sprite.py, 2.0f);
    EXPECT_EQ(s.sprite.pz, expected[i][1]);
    // effect_word gives the raw 32 bits, so a float word is reinterpreted; an ordinary conversion
    // would turn the bit pattern into a large number.
    EXPECT_EQ(std::bit_cast<float>(orvek::effect_word(s, 45)), expected[i][2]);
    EXPECT_EQ(std::bit_cast<float>(orvek::effect_word(s, 12)), 0.05f);
    EXPECT_EQ(std::bit_cast<float>(orvek::effect_word(s, 46)), 0.9f);
    EXPECT_EQ(orvek::effect_word(s, 26), i);
    EXPECT_EQ(orvek::effect_word(s, 27), 10u) << "texture 10";
    EXPECT_EQ(s.sprite.flg2 & 0x20, 0x20u);
    EXPECT_EQ(s.sprite.ay, 0x4000);
    EXPECT_EQ(s.sprite.sx, 2.0f);
  }
}

using Ptcl1 = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t);

// A random k from 0 to 3 sets the first burst's delay in ct3, and each further burst waits four
// more: with k = 2 the delays are 8, 12 and 16.
TEST_F(EffectRequests, TheParticleScatterStartsThreeBurstsFourFramesApart) {
  orvek::BindScope scope(world);
  orvek::bind_effect_world_hooks(world);
  const auto scatter = slot<Ptcl1>(once().en17, 11);
  // Peeks at the draw, then seeds again so that the scatter gets the same one. This predicts k as
  // long as the scatter's first draw is the one behind the delay.
  orvek::console_srand(777);
  const std::int32_t k = orvek::console_rand() % 4;
  orvek::console_srand(777);
  const NJS_VECTOR point{1, 2, 3};
  const std::int32_t last = scatter(&work, &point, 5);
  ASSERT_GE(last, 0);
  std::vector<std::int32_t> starts;
  for (const EffectSlot& s : world.eff)
    if (s.sprite.id == 365 && (s.sprite.flg & 1)) {
      starts.push_back(s.sprite.ct3);
      EXPECT_EQ(s.sprite.tex_id, 5);
    }
  EXPECT_EQ(starts, (std::vector<std::int32_t>{4 * k, 4 * k + 4, 4 * k + 8}));
  EXPECT_EQ(at(last).sprite.ct3, 4 * k + 8) << "the last burst's index is returned";
}

using LinkMatrix = std::int32_t (*)(float*);

// Both refusals come out as a plain 0, so the answer alone does not tell a missing motion from the
// partner's posing.
TEST_F(EffectRequests, ThePlayerLinkMatrixReportsAMissingMotionOrChain) {
  orvek::BindScope scope(world);
  const auto link = slot<LinkMatrix>(orvek::build_en09_table(
      orvek::current_module_table_sources(world.zonzon_services)), 13);
  float out[16];
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(link(out), 0);
  EXPECT_TRUE(world.diagnostics.contains("EN09 PlayerLink: mnwP fehlt"));
  world.acting_player = 1;
  EXPECT_EQ(link(out), 0) << "the partner's posing gives -2";
  world.acting_player = 0;
  EXPECT_EQ(out[0], 0.0f);
}

}  // namespace

namespace {

using Flags2 = std::int32_t (*)(std::uint32_t, const void*);

// Words that are not chosen keep init_ef's values, seen in the first row as type 0, flg 1,
// position 0 and scale 1. The bits do not follow the record's order: record[3] belongs to bit 5,
// the position from record[4] to bit 3 and the scale from record[7] to bit 4.
TEST_F(EffectRequests, TheFlagRequestTakesOnlyTheChosenRecordWords) {
  const float record_f[10] = {0, 0, 0, 0, 11, 12, 13, 21, 22, 23};
  std::uint32_t record[10];
  std::memcpy(record, record_f, sizeof record);
  // Has to come after the memcpy, which fills these four words with zeros from record_f.
  record[0] = kRequestsTestEffect, record[1] = 4, record[2] = 0x41, record[3] = 6;
  struct Case {
    const char* name;
    std::uint32_t bits;
    std::int32_t id, type;
    std::uint32_t flg;
    std::int32_t word4;
    float x, sx;
  };
  const Case cases[] = {
      {"id only", 0x01, kRequestsTestEffect, 0, 1, 0, 0, 1},
      {"id, type and flg", 0x07, kRequestsTestEffect, 4, 0x41, 0, 0, 1},
      {"word 4 is bit 5", 0x21, kRequestsTestEffect, 0, 1, 6, 0, 1},
      {"position is bit 3", 0x09, kRequestsTestEffect, 0, 1, 0, 11, 1},
      {"scale is bit 4", 0x11, kRequestsTestEffect, 0, 1, 0, 0, 21},
  };
  orvek::BindScope scope(world);
  const auto request = slot<Flags2>(once().en02, 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvek::init_ef(orvek::global_ef());
    const std::int32_t n = request(c.bits, record);
    ASSERT_GE(n, 0);
    const EF& g = orvek::global_ef();
    EXPECT_EQ(g.id, c.id);
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.flg, c.flg);
    EXPECT_EQ(g.mdlver, c.word4);
    EXPECT_EQ(g.px, c.x);
    EXPECT_EQ(g.sx, c.sx);
    EXPECT_EQ(at(n).sprite.type, c.type);
  }
}

using En15 = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);

TEST_F(EffectRequests, En15RepacksItsRecordForTheEn19Request) {
  // {flg, id, type, word 4, x, y, z, sx, sy, sz, ax, ay}
  const float floats[6] = {1.5f, 2.5f, 3.5f, 4.0f, 5.0f, 6.0f};
  std::uint32_t record[12] = {1, kRequestsTestEffect, 3, 8};
  // Copied as bytes because words 4 to 9 hold float bits between integer words; an assignment
  // would convert 1.5 to 1.
  std::memcpy(record + 4, floats, sizeof floats);
  record[10] = 0x1000, record[11] = 0x2000;
  orvek::BindScope scope(world);
  orvek_en19_set_services(&once().en19);
  const auto request = slot<En15>(once().en15, 12);
  orvek::init_ef(orvek::global_ef());
  const std::int32_t n = request(0x7FF, record, nullptr, nullptr, 12);
  // Unset before the first ASSERT, which leaves the test on failure: the setting belongs to no
  // fixture and would otherwise stay in place for later tests.
  orvek_en19_set_services(nullptr);
  ASSERT_GE(n, 0);
  const orvek::EffectSprite& s = at(n).sprite;
  EXPECT_EQ(s.id, kRequestsTestEffect);
  EXPECT_EQ(s.type, 3);
  EXPECT_EQ(s.px, 1.5f);
  EXPECT_EQ(s.pz, 3.5f);
  EXPECT_EQ(s.sz, 6.0f);
  EXPECT_EQ(s.ax, 0x1000);
  EXPECT_EQ(s.ay, 0x2000);
  EXPECT_EQ(s.lkono, 12);
  EXPECT_EQ(orvek::global_ef().mdlver, 8);
  EXPECT_EQ(orvek::global_ef().flr_no, 0) << "word 3 is never chosen";
}

using WaterSplash = std::int32_t (*)(const NJS_VECTOR*, std::int32_t, float, float, float);
using PointBlood = std::int32_t (*)(std::int32_t, std::int32_t, const NJS_VECTOR*, std::int32_t, const NJS_VECTOR*);

TEST_F(EffectRequests, AdaptersReportAMissingPlayerAndStoreTheHitVector) {
  orvek::BindScope scope(world);
  const auto splash = slot<WaterSplash>(orvek::en22_module_table(), 6);
  const NJS_VECTOR point{1, 2, 3};
  EXPECT_EQ(splash(&point, 0, 1, 1, 1), 0);
  EXPECT_TRUE(world.diagnostics.contains("gkSetWaterSplash2(plp): Spielerbesitzer nicht gebunden"));

  const auto blood = slot<PointBlood>(orvek::en27_module_table(), 7);
  const NJS_VECTOR direction{0.25f, -0.5f, 1.0f};
  EXPECT_EQ(blood(0, 0, &point, 0, &direction), 1);
  EXPECT_EQ(world.player_hit.dvx, 0.25f);
  EXPECT_EQ(world.player_hit.dvy, -0.5f);
  EXPECT_EQ(world.player_hit.dvz, 1.0f);
}

}  // namespace
