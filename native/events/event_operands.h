#pragma once
// Operand reads of one world command: every read is checked against the
// instruction's length, so a short instruction throws at its first missing
// byte ("binary field outside asset: ...") instead of reading past it.
#include <cstddef>
#include <cstdint>

#include "assets/asset_view.h"
#include "events/event_records.h"

namespace orvek {

class EventOperands {
 public:
  explicit EventOperands(const EventCommand& command) : view_(command.bytes) {}

  std::size_t size() const { return static_cast<std::size_t>(view_.size); }
  std::uint8_t b(std::size_t n) const { return view_.u8(n); }
  // Little-endian u16 at bytes n and n + 1.
  std::uint16_t u16(std::size_t n) const { return view_.u16(n); }
  // u16 at n in hundredths, negated when `negate`.
  float centi(std::size_t n, bool negate) const {
    const float value = static_cast<float>(u16(n)) / 100.0f;
    return negate ? -value : value;
  }
  // u16 at n in hundredths, negated when bit `mask` of `flags` is set.
  float centi(std::size_t n, std::uint32_t flags, std::uint32_t mask) const { return centi(n, (flags & mask) != 0); }

 private:
  AssetView view_;
};

// Whole degrees in angle units of 65536 per turn, truncated toward zero.
inline std::int32_t event_degrees(std::int32_t degrees) {
  return static_cast<std::int32_t>(static_cast<float>(degrees) * 182.04445f);
}

// An angle in units of 65536 per turn, in degrees.
inline float event_angle_degrees(std::int32_t angle) { return static_cast<float>(angle) * 0.0054931640625f; }

}  // namespace orvek
