#pragma once
// The result code every call of the project's Direct3D interface answers:
// the platform's own number, negative when the call failed.
#include <cstdint>

namespace orvek::d3d {

using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
inline constexpr Result kOutOfMemory = static_cast<Result>(0x8007000eu);
inline constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
inline constexpr Result kDeviceRemoved = static_cast<Result>(0x887a0005u);
inline bool failed(Result r) { return r < 0; }

}  // namespace orvek::d3d
