/*
 * Checks the sound, voice, vibration and random calls against a double that records what was
 * requested and reported. With the services in place, the tests compare the recorded values; with
 * a slot removed, they compare the report text and the table that hears it. Some calls use the
 * work's table and others the shared one, so a case has to strip the table its call goes through.
 */
#include "enemies/zonzon_sound.h"

#include <gtest/gtest.h>

#include "assets/console_rand.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using enemy_test::SoundCall;
using orvek::NJS_VECTOR;

// The position 1, 2, 3 differs from the points passed explicitly, so a recorded sound tells
// whether the work's position was used. The work points at d.work, so d must outlive it and slots
// cleared later still take effect.
ORVEK_ENEMY_WORK sound_work_of(ServiceDouble& d) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.px = 1;
  w.py = 2;
  w.pz = 3;
  return w;
}

TEST(EnemySound, RequestsGoToTheirSlotsWithTheCurrentBank) {
  ServiceDouble d;
  d.current_slot = 12;
  ORVEK_ENEMY_WORK w = sound_work_of(d);
  const NJS_VECTOR at{4, 5, 6};
  gkEne_CallSE(&w, &at, 30);
  gkEne_CallSEEx(&w, &at, 31, 99);
  gkEne21_PlaySE(&w, 32);
  gkEne24_PlaySE(&w, 33);
  // This call takes no work: it requests slot 127 instead of the current slot 12.
  gkEne_CallEffectSE(&at, 34);
  EXPECT_EQ(d.sounds, (std::vector<SoundCall>{{12, at, 30, -1},
                                              {12, at, 31, 99},
                                              {12, {1, 2, 3}, 32, -1},
                                              {12, {1, 2, 3}, 33, -1},
                                              {127, at, 34, -1}}));
  // Voice 5 arrives as 0x405 here, while the call with a work passes 5 on unchanged.
  gkEne_CallPlayerVoice(5);
  gkEne_PlayerVoice(&w, 5);
  EXPECT_EQ(d.voices, (std::vector<std::int32_t>{0x405, 5}));
  // Five kinds give only three requests, with second values 9 to 11. The row for kind 3 below
  // expects silence even with the slot missing.
  for (std::int32_t kind : {0, 1, 2, 3, -1}) gkEne_SetVibration(kind);
  EXPECT_EQ(d.vibrations, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 9}, {1, 10}, {1, 11}}));
  EXPECT_TRUE(d.all_reports().empty());
}

TEST(EnemySound, MissingServicesAndMutedWorks) {
  // Rows that also clear d.work.report separate the routines that fall back to the shared table
  // from those that stay silent: gkEne21_PlaySE falls back, gkEne24_PlaySE and gkEne24_Rand do
  // not.
  struct Case {
    const char* name;
    void (*remove)(ServiceDouble&);
    void (*call)(ORVEK_ENEMY_WORK*);
    const char* work_report;    // null: none
    const char* shared_report;  // null: none
  } const cases[] = {
      {"se", [](ServiceDouble& d) { d.work.enemy_se = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne_CallSE(w, nullptr, 1); }, "zonzon1:828 sdfunc RequestEnemySe(sys->enow)",
       nullptr},
      {"bank", [](ServiceDouble& d) { d.work.table_current = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne_CallSEEx(w, nullptr, 1, 2); },
       "zonzon1:837 sdfunc RequestEnemySeEx(sys->enow)", nullptr},
      {"se without reporter", [](ServiceDouble& d) { d.work.enemy_se = nullptr, d.work.report = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne21_PlaySE(w, 1); }, nullptr, "zonzon1:828 sdfunc RequestEnemySe(sys->enow)"},
      {"inline se", [](ServiceDouble& d) { d.work.table_current = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne24_PlaySE(w, 1); }, "gkEne_CallSE(RequestEnemySe(sys->enow))", nullptr},
      {"inline se never falls back", [](ServiceDouble& d) { d.work.enemy_se = nullptr, d.work.report = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne24_PlaySE(w, 1); }, nullptr, nullptr},
      {"effect se", [](ServiceDouble& d) { d.shared.enemy_se = nullptr; },
       [](ORVEK_ENEMY_WORK*) { gkEne_CallEffectSE(nullptr, 1); }, nullptr, "zonzon1:844 sdfunc RequestEnemySe(127)"},
      {"player voice", [](ServiceDouble& d) { d.shared.voice = nullptr; },
       [](ORVEK_ENEMY_WORK*) { gkEne_CallPlayerVoice(1); }, nullptr, "zonzon1:521 sdfunc CallPlayerVoice"},
      {"work voice", [](ServiceDouble& d) { d.work.voice = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne_PlayerVoice(w, 1); }, "zonzon:1367 sdfunc CallPlayerVoice", nullptr},
      {"vibration", [](ServiceDouble& d) { d.shared.vibration = nullptr; },
       [](ORVEK_ENEMY_WORK*) { gkEne_SetVibration(2); }, nullptr, "zonzon:1350 vibman StartVibrationEx"},
      {"vibration kind 3", [](ServiceDouble& d) { d.shared.vibration = nullptr; },
       [](ORVEK_ENEMY_WORK*) { gkEne_SetVibration(3); }, nullptr, nullptr},
      {"random", [](ServiceDouble& d) { d.work.random = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { EXPECT_EQ(gkEne24_Rand(w), 0.0f); }, "rand", nullptr},
      {"random never falls back", [](ServiceDouble& d) { d.work.random = nullptr, d.work.report = nullptr; },
       [](ORVEK_ENEMY_WORK* w) { gkEne24_Rand(w); }, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = sound_work_of(d);
    c.remove(d);
    c.call(&w);
    // The null check has to come first, because building a std::string from a null pointer is
    // undefined.
    EXPECT_EQ(d.work_reports, c.work_report ? std::vector<std::string>{c.work_report} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(d.shared_reports,
              c.shared_report ? std::vector<std::string>{c.shared_report} : std::vector<std::string>{})
        << c.name;
    EXPECT_TRUE(d.sounds.empty() && d.voices.empty() && d.vibrations.empty()) << c.name;
  }

  // A muted work with missing services neither requests nor reports.
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = sound_work_of(d);
  // This bit mutes the work. The first two calls run with the services present and must request
  // nothing; the later ones run with slots cleared and must not report, so the mute test has to
  // come before the lookup of the service.
  w.flg = 0x10000;
  gkEne_CallSE(&w, nullptr, 1);
  gkEne_PlayerVoice(&w, 1);
  d.work.enemy_se = nullptr;
  d.work.enemy_se_ex = nullptr;
  d.work.voice = nullptr;
  gkEne_CallSE(&w, nullptr, 1);
  gkEne_CallSEEx(&w, nullptr, 1, 1);
  gkEne21_PlaySE(&w, 1);
  gkEne24_PlaySE(&w, 1);
  gkEne_PlayerVoice(&w, 1);
  EXPECT_TRUE(d.all_reports().empty());
  EXPECT_TRUE(d.sounds.empty() && d.voices.empty());
}

TEST(EnemyRandom, DrawsFromTheConsoleGenerator) {
  ServiceDouble d;
  orvek::console_srand(1);
  EXPECT_EQ(gkEne_Rand(0), 0);
  EXPECT_EQ(gkEne_Rand(-5), 0);
  EXPECT_EQ(orvek::console_seed, 1u) << "n <= 0 draws nothing";
  EXPECT_EQ(d.shared_reports, (std::vector<std::string>(2, "zonzon rand()%n mit n<=0")));

  // Any number modulo 1 is 0, so only the seed shows that a draw took place: 1 * 1103515245 +
  // 12345.
  EXPECT_EQ(gkEne_Rand(1), 0);
  EXPECT_EQ(orvek::console_seed, 1103515245u + 12345u);
  // The next numbers of the sequence, modulo n.
  std::uint32_t seed = orvek::console_seed;
  for (std::int32_t n : {7, 100, 2147483647}) {
    seed = seed * 1103515245u + 12345u;
    EXPECT_EQ(gkEne_Rand(n), static_cast<std::int32_t>((seed & 0x7FFFFFFFu) % static_cast<std::uint32_t>(n)));
  }

  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  // These numbers come from the work's random slot and are scaled by 2 to the power 31: 1 << 30
  // gives 0.5 and 0x60000000 gives 0.75.
  d.randoms = {0, 1 << 30, 0x60000000};
  EXPECT_EQ(gkEne24_Rand(&w), 0.0f);
  EXPECT_EQ(gkEne24_Rand(&w), 0.5f);
  EXPECT_EQ(gkEne24_Rand(&w), 0.75f);
}

}  // namespace
