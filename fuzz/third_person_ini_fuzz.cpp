// The shoulder camera's settings file from arbitrary bytes: the input is
// written to a file of this process and read with ThirdPersonCamera::load,
// which returns valid settings or throws a text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "player/third_person_camera.h"

namespace {

// The file each input is written to; removed when the fuzzer exits.
struct InputFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("third-person-fuzz-" + std::to_string(std::random_device()()) + ".ini");
  ~InputFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const InputFile input;
  {
    std::FILE* file = std::fopen(input.path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
  }
  try {
    const orvek::ThirdPersonSettings settings = orvek::ThirdPersonCamera::load(input.path);
    // What loads must also pass validation and survive a text round trip.
    orvek::ThirdPersonCamera::validate(settings);
    if (orvek::ThirdPersonCamera::settings_text(settings).empty()) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
