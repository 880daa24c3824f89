#pragma once
// The presentation stage's compute programs (fsr_programs.hlsl), embedded by
// the build and compiled at run time, one pipeline per entry point.
#include <array>
#include <string_view>

namespace orvek {

// The HLSL text of all six entries.
std::string_view fsr_program_source();

// The name the compiler is given for the text, and its target.
inline constexpr const char* kFsrProgramSourceName = "fsr_present";
inline constexpr const char* kFsrProgramTarget = "cs_5_1";

// The entries on the FSR 1 root signature, in pipeline creation order.
inline constexpr std::array<const char*, 2> kFsr1Entries = {"easu_cs", "rcas_cs"};
// The entries on the general root signature, in pipeline creation order.
inline constexpr std::array<const char*, 4> kPresentEntries = {"motion_cs", "present_cs", "bloom_down_cs",
                                                               "bloom_blur_cs"};

}  // namespace orvek
