// orvek-audio: converts one ADX audio file into a 16-bit PCM WAV file.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "assets/fs_error.h"
#include "tools/audio/adx_input.h"
#include "tools/audio/wav_file.h"
#include "tools/common/tool_main.h"

namespace {

constexpr std::uint64_t kMaxAdxFileBytes = 0x2000000;  // 32 MiB

int convert(int argc, char** argv) {
  if (argc != 3) throw std::runtime_error("usage: orvek-audio input.adx new.wav");
  const std::filesystem::path input = argv[1];
  const std::filesystem::path output = argv[2];

  // The whole input is checked first: a damaged input reports its own error
  // even when the output exists. The stream is then decoded and written run
  // by run, so memory stays small whatever its length.
  orvek::AdxInput adx(input, kMaxAdxFileBytes);
  adx.check_blocks();

  if (std::filesystem::exists(orvek::fs_symlink_status(output, "exists")))
    throw std::runtime_error("output exists");
  const orvek::AdxStreamInfo& info = adx.info();
  orvek::write_new_wav_file(output, info.channels, info.sample_rate, info.frames * info.channels,
                            [&](const orvek::SampleSink& sink) { adx.decode(sink); });

  std::cout << info.frames << " frames, " << info.channels << " channels, " << info.sample_rate << " Hz\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return orvek::run_tool("", [&] { return convert(argc, argv); });
}
