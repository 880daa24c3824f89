// ADX decoding speed: decode_adx on a five-minute 48 kHz stereo file, against
// the whole `ffmpeg -i x.adx -f s16le -` command on the same file. Both report
// decoded samples (all channels) per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "sound/adx.h"

namespace {

constexpr int kSeconds = 300;
constexpr int kRate = 48000;
constexpr int kChannels = 2;

struct BenchFile {
  fixtures::TempDir dir;
  std::filesystem::path path = dir / "five-minutes.adx";
  std::string ffmpeg;
  orvek::Bytes bytes;
  std::string error;
};

// A tone over pink noise, encoded by ffmpeg once per run.
BenchFile& bench_file() {
  static const std::unique_ptr<BenchFile> file = [] {
    auto f = std::make_unique<BenchFile>();
    const auto ffmpeg = fixtures::find_program("ffmpeg");
    if (!ffmpeg) {
      f->error = "ffmpeg not installed";
      return f;
    }
    f->ffmpeg = *ffmpeg;
    const std::string rate = std::to_string(kRate);
    const std::string seconds = std::to_string(kSeconds);
    const std::string source = "sine=f=440:r=" + rate + ":d=" + seconds + ",volume=4[s];anoisesrc=c=pink:a=0.2:r=" +
                               rate + ":d=" + seconds + ":seed=3[n];[s][n]amix=inputs=2";
    const auto r = fixtures::run_program(f->ffmpeg, {"-nostdin", "-loglevel", "error", "-y", "-filter_complex", source,
                                                     "-ac", std::to_string(kChannels), "-c:a", "adpcm_adx", "-f",
                                                     "adx", f->path.string()});
    if (r.status != 0) {
      f->error = "ffmpeg could not make the file: " + r.err;
      return f;
    }
    std::ifstream in(f->path, std::ios::binary);
    f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
  }();
  return *file;
}

// Runs ffmpeg decoding the file to raw samples on standard output, which goes
// to /dev/null; true when it exits with status 0.
bool run_ffmpeg_decode(const BenchFile& f) {
  return fixtures::run_program_to_null(f.ffmpeg,
                                       {"-nostdin", "-loglevel", "error", "-i", f.path.string(), "-f", "s16le", "-"});
}

void DecodeAdx(benchmark::State& state) {
  BenchFile& f = bench_file();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  std::int64_t samples = 0;
  for (auto _ : state) {
    const orvek::PcmClip clip = orvek::decode_adx(f.bytes);
    samples += static_cast<std::int64_t>(clip.samples.size());
    benchmark::DoNotOptimize(clip.samples.data());
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(DecodeAdx)->Unit(benchmark::kMillisecond)->UseRealTime();

void FfmpegCommand(benchmark::State& state) {
  BenchFile& f = bench_file();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  const std::int64_t per_run = orvek::decode_adx(f.bytes).samples.size();
  std::int64_t samples = 0;
  for (auto _ : state) {
    if (!run_ffmpeg_decode(f)) return state.SkipWithError("ffmpeg failed");
    samples += per_run;
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(FfmpegCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
