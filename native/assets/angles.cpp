#include "assets/angles.h"

namespace orvek {

float sine_table[kSineTableSize];

void init_sine_table() {
  for (int i = 0; i < kSineTableSize; ++i) {
    sine_table[i] = std::sin(static_cast<float>(i) * kAngleUnitRadians);
  }
}

namespace {
// Code that runs before the host's own call still sees the console's sines.
const bool sine_table_filled_at_start = (init_sine_table(), true);
}  // namespace

}  // namespace orvek
