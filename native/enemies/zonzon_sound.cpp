/*
 * Forwards sound, voice and vibration requests to service slots and draws random numbers. Routines
 * that are handed a work look in its table, the others use the shared table or the console
 * generator. Where a work can be muted, that test comes before the lookup, which is why a muted
 * work does not even report a missing service.
 */
#include "enemies/zonzon_sound.h"

#include "assets/console_rand.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

constexpr std::uint32_t kMuted = 0x10000;

// A null work counts as not muted, so it goes on to the lookup, finds no service and ends in the
// report.
bool muted(const ORVEK_ENEMY_WORK* work) { return work && (work->flg & kMuted); }

}  // namespace

void gkEne_CallSE(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* position, std::int32_t sound) {
  if (muted(work)) return;
  const auto request = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto bank = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!request || !bank) {
    orvek_enemy_report(work, "zonzon1:828 sdfunc RequestEnemySe(sys->enow)");
    return;
  }
  request(bank(), position, sound);
}

void gkEne_CallSEEx(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* position, std::int32_t sound, std::int32_t extra) {
  if (muted(work)) return;
  const auto request = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se_ex);
  const auto bank = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!request || !bank) {
    orvek_enemy_report(work, "zonzon1:837 sdfunc RequestEnemySeEx(sys->enow)");
    return;
  }
  request(bank(), position, sound, extra);
}

void gkEne21_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t sound) {
  if (!work) {
    // There is no position to read without a work; the call is made only to reach the report in
    // gkEne_CallSE.
    gkEne_CallSE(nullptr, nullptr, sound);
    return;
  }
  const NJS_VECTOR position{work->px, work->py, work->pz};
  gkEne_CallSE(work, &position, sound);
}

void gkEne24_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t sound) {
  if (muted(work)) return;
  const auto request = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto bank = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_current);
  if (!request || !bank) {
    orvek_enemy_report_own(work, "gkEne_CallSE(RequestEnemySe(sys->enow))");
    return;
  }
  // A null work has already left above, because its lookup yields no service, so the position can
  // be read here.
  const NJS_VECTOR position{work->px, work->py, work->pz};
  request(bank(), &position, sound);
}

void gkEne_CallEffectSE(const NJS_VECTOR* position, std::int32_t sound) {
  const auto request = orvek_shared_service(&ORVEK_ZONZON_SERVICES::enemy_se);
  if (!request) {
    orvek_zonzon_report("zonzon1:844 sdfunc RequestEnemySe(127)");
    return;
  }
  request(127, position, sound);
}

void gkEne_CallPlayerVoice(std::int32_t voice) {
  const auto call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::voice);
  if (!call) {
    orvek_zonzon_report("zonzon1:521 sdfunc CallPlayerVoice");
    return;
  }
  // The bit is set by OR, so a voice that already carries 0x400 is unchanged; 5 becomes 0x405.
  call(voice | 0x400);
}

void gkEne_PlayerVoice(ORVEK_ENEMY_WORK* work, std::int32_t voice) {
  if (muted(work)) return;
  const auto call = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::voice);
  if (!call) {
    orvek_enemy_report(work, "zonzon:1367 sdfunc CallPlayerVoice");
    return;
  }
  call(voice);
}

void gkEne_SetVibration(std::int32_t kind) {
  if (kind < 0 || kind > 2) return;
  const auto start = orvek_shared_service(&ORVEK_ZONZON_SERVICES::vibration);
  if (!start) {
    orvek_zonzon_report("zonzon:1350 vibman StartVibrationEx");
    return;
  }
  start(1, 9 + kind);
}

std::int32_t gkEne_Rand(std::int32_t n) {
  // A remainder by 0 would be undefined, and leaving early keeps the generator's sequence where it
  // was.
  if (n <= 0) {
    orvek_zonzon_report("zonzon rand()%n mit n<=0");
    return 0;
  }
  return orvek::console_rand() % n;
}

float gkEne24_Rand(ORVEK_ENEMY_WORK* work) {
  const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random);
  if (!random) {
    orvek_enemy_report_own(work, "rand");
    return 0.0f;
  }
  // A draw of 0x40000000 gives 0.5. 0x7FFFFFFF rounds up to 2^31 as a float and gives exactly 1.0,
  // so callers must not count on a result below 1.
  return static_cast<float>(random()) * 0x1p-31f;
}
