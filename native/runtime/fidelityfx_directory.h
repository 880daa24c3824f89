#pragma once
// Where the presentation stage's upscaler libraries are looked for. Native
// code is loaded only from places the user controls: ORVEK_FSR_SDK, the
// program's own directory and its "FidelityFX-SDK" subdirectory, never a
// place the data tree chooses.
#include <filesystem>

#include "platform/ffx_api.h"

namespace orvek {

inline constexpr const char* kFidelityFxLibrary = ffx::kUpscalerLibrary;

// ORVEK_FSR_SDK when set and not empty; else the first of the program's
// directory and its FidelityFX-SDK subdirectory that holds the library as a
// regular file; else the program's directory (the working directory when the
// program's path is unknown).
std::filesystem::path fidelityfx_directory(const char* environment_value,
                                           const std::filesystem::path& program_directory);

// The same for the running program and the process environment.
std::filesystem::path fidelityfx_directory();

}  // namespace orvek
