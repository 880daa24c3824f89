// Prints the frame rescale for every old and new count up to 64 and every
// frame from two before the start to two past the old clip's end, one line
// "old new frm_no result" each, for frame_rescale_ref.py to judge.
#include <cstdio>

#include "player/map_motion_frame.h"

int main() {
  for (int a = 0; a <= 64; ++a)
    for (int b = 0; b <= 64; ++b)
      for (int f = -2; f <= a + 2; ++f) {
        const int frm_no = f * 65536 + (f & 1) * 0x7FFF;  // odd frames carry a fraction
        std::printf("%d %d %d %d\n", a, b, frm_no,
                    orvek::rescale_motion_frame(static_cast<unsigned>(a), static_cast<unsigned>(b), frm_no));
      }
  return 0;
}
