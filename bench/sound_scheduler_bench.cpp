// Positional sound: the enemy voice scheduler with 16, 64 and 128 enemies
// pending (its exchange sort is quadratic), the positional law at one point,
// and a ten-second 48 kHz stereo voice line decoded and started on voice 1
// next to the whole `ffmpeg -i x.adx -f s16le -` command on the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "sound/game_sound.h"

namespace {

// Every enemy of the first `enemies` asks for a start of its own code,
// scattered around the listener with mixed priorities.
void scheduler_pending_all(orvek::GameSound& sound, std::uint32_t enemies) {
  for (std::uint32_t e = 0; e < enemies; ++e) {
    orvek::EnemyInfo& info = sound.enemy_info[e];
    info.code_a = 0x300 | static_cast<std::int32_t>(e & 0xFF);
    info.a_pending = 1;
    info.start_a = 1;
    info.distance = static_cast<float>((e * 37) % 101);
    info.priority = static_cast<std::uint8_t>(e % 4);
  }
}

void BM_SchedulerPendingEnemies(benchmark::State& state) {
  const auto enemies = static_cast<std::uint32_t>(state.range(0));
  orvek::GameSound sound("", "");
  for (auto _ : state) {
    state.PauseTiming();
    scheduler_pending_all(sound, enemies);
    sound.enemy_voice_requests = {};
    sound.audio_unavailable.clear();
    sound.clear_requests();
    state.ResumeTiming();
    sound.sound_update_positional_voices({});
  }
}
BENCHMARK(BM_SchedulerPendingEnemies)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_PositionLevel(benchmark::State& state) {
  orvek::GameSound sound("", "");
  sound.listener.camera_angle = 12000;
  sound.room_reverb_depth = 40;
  float x = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvek::sound_position_level(sound, {x, 3, 250 - x}, false));
    x = x > 400 ? 1 : x + 1.5f;
  }
}
BENCHMARK(BM_PositionLevel);

constexpr int kVoiceSeconds = 10;

struct VoiceLineFile {
  fixtures::TempDir dir;
  std::filesystem::path adx = dir / "archives/VOICE1/0000.bin";
  std::string ffmpeg;
  std::string error;
};

// A tone over pink noise in ADX, encoded by ffmpeg once per run.
VoiceLineFile& voice_line_file() {
  static const std::unique_ptr<VoiceLineFile> file = [] {
    auto f = std::make_unique<VoiceLineFile>();
    const auto ffmpeg = fixtures::find_program("ffmpeg");
    if (!ffmpeg) {
      f->error = "ffmpeg not installed";
      return f;
    }
    f->ffmpeg = *ffmpeg;
    std::filesystem::create_directories(f->adx.parent_path());
    const std::string seconds = std::to_string(kVoiceSeconds);
    const std::string source = "sine=f=330:r=48000:d=" + seconds + ",volume=4[s];anoisesrc=c=pink:a=0.2:r=48000:d=" +
                               seconds + ":seed=5[n];[s][n]amix=inputs=2";
    const auto r = fixtures::run_program(f->ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-filter_complex", source,
                                                     "-ac", "2", "-c:a", "adpcm_adx", "-f", "adx", f->adx.string()});
    if (r.status != 0) f->error = "ffmpeg could not make the file: " + r.err;
    return f;
  }();
  return *file;
}

void BM_VoiceLineDecodeAndStart(benchmark::State& state) {
  VoiceLineFile& f = voice_line_file();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  orvek::GameSound sound(f.dir.path(), "");
  for (auto _ : state) {
    if (!orvek::PlayVoiceEx2(sound, 0, {}, 1, 0)) return state.SkipWithError("the voice line did not start");
    sound.audio_played.clear();
    sound.clear_requests();
  }
}
BENCHMARK(BM_VoiceLineDecodeAndStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceLineFfmpegCommand(benchmark::State& state) {
  VoiceLineFile& f = voice_line_file();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  for (auto _ : state) {
    if (!fixtures::run_program_to_null(f.ffmpeg, {"-nostdin", "-loglevel", "error", "-f", "adx", "-i", f.adx.string(),
                                                  "-f", "s16le", "-"}))
      return state.SkipWithError("ffmpeg failed");
  }
}
BENCHMARK(BM_VoiceLineFfmpegCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
