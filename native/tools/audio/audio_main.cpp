// orvek-audio: converts one ADX audio file into a 16-bit PCM WAV file.
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/fs_error.h"
#include "sound/adx.h"
#include "tools/audio/wav_file.h"
#include "tools/common/tool_main.h"

namespace {

constexpr std::uint64_t kMaxAdxFileBytes = 0x2000000;  // 32 MiB

int convert(int argc, char** argv) {
  if (argc != 3) throw std::runtime_error("usage: orvek-audio input.adx new.wav");
  const std::filesystem::path input = argv[1];
  const std::filesystem::path output = argv[2];

  // Decode first: a damaged input reports its own error even when the output exists.
  const orvek::PcmClip clip = orvek::decode_adx(orvek::read_asset(input, kMaxAdxFileBytes));

  if (std::filesystem::exists(orvek::fs_symlink_status(output, "exists")))
    throw std::runtime_error("output exists");
  orvek::write_new_wav_file(output, clip.channels, clip.sample_rate, clip.samples);

  std::cout << clip.samples.size() / clip.channels << " frames, " << clip.channels << " channels, "
            << clip.sample_rate << " Hz\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return orvek::run_tool("", [&] { return convert(argc, argv); });
}
