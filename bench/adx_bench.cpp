// ADX decoding speed: decode_adx on a five-minute 48 kHz stereo file, against
// the whole `ffmpeg -i x.adx -f s16le -` command on the same file. Both report
// decoded samples (all channels) per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/run_command.h"
#include "sound/adx.h"

namespace {

constexpr int kSeconds = 300;
constexpr int kRate = 48000;
constexpr int kChannels = 2;

struct BenchFile {
  fixtures::TempDir dir;
  std::filesystem::path path = dir / "five-minutes.adx";
  orvek::Bytes bytes;
  std::string error;
};

BenchFile& bench_file() {
  static const std::unique_ptr<BenchFile> file = [] {
    auto f = std::make_unique<BenchFile>();
    const std::string source = "sine=f=440:r=" + std::to_string(kRate) + ":d=" + std::to_string(kSeconds) +
                               ",volume=4[s];anoisesrc=c=pink:a=0.2:r=" + std::to_string(kRate) +
                               ":d=" + std::to_string(kSeconds) + ":seed=3[n];[s][n]amix=inputs=2";
    const auto r = fixtures::run_command("ffmpeg -nostdin -loglevel error -y -filter_complex " +
                                         fixtures::shell_quote(source) + " -ac " + std::to_string(kChannels) +
                                         " -c:a adpcm_adx -f adx " + fixtures::shell_quote(f->path.string()));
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
  const std::string command =
      "ffmpeg -nostdin -loglevel error -i " + fixtures::shell_quote(f.path.string()) + " -f s16le - >/dev/null";
  const std::int64_t per_run = orvek::decode_adx(f.bytes).samples.size();
  std::int64_t samples = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    samples += per_run;
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(FfmpegCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
