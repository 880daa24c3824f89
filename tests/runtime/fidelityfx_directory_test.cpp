// Where the upscaler libraries are looked for: the environment, the program's
// directory, its FidelityFX-SDK subdirectory, and never beside the data tree.
#include <gtest/gtest.h>

#include "fixtures/bytes.h"
#include "runtime/fidelityfx_directory.h"

namespace {

namespace fs = std::filesystem;
using orvek::fidelityfx_directory;
using orvek::kFidelityFxLibrary;

TEST(FidelityFxDirectory, OnlyPlacesTheUserControls) {
  fixtures::TempDir dir;
  const fs::path program = dir / "bin";
  fs::create_directories(program / "FidelityFX-SDK");
  // A library where a data tree under dir would put it: never chosen.
  fs::create_directories(dir / "native" / "third_party" / "FidelityFX-SDK");
  fixtures::write_text_file(dir / "native" / "third_party" / "FidelityFX-SDK" / kFidelityFxLibrary, "");
  EXPECT_EQ(fidelityfx_directory(nullptr, program), program);
  EXPECT_EQ(fidelityfx_directory("", program), program);

  // A directory named like the library is not the library.
  fs::create_directories(program / "FidelityFX-SDK" / kFidelityFxLibrary);
  EXPECT_EQ(fidelityfx_directory(nullptr, program), program);
  fs::remove(program / "FidelityFX-SDK" / kFidelityFxLibrary);

  fixtures::write_text_file(program / "FidelityFX-SDK" / kFidelityFxLibrary, "");
  EXPECT_EQ(fidelityfx_directory(nullptr, program), program / "FidelityFX-SDK");
  fixtures::write_text_file(program / kFidelityFxLibrary, "");
  EXPECT_EQ(fidelityfx_directory(nullptr, program), program);  // the program's own directory first
  // The environment wins whatever it names.
  EXPECT_EQ(fidelityfx_directory("/opt/fsr", program), fs::path("/opt/fsr"));
}

}  // namespace
