#pragma once
// Four additions of `advance` at once. Inside one binade [2^(e-1), 2^e) of
// a positive value the doubles lie on a grid of spacing 2^(e-53), so each
// addition whose sum stays below 2^e adds exactly `advance` rounded to that
// grid, unless the rounding is a tie (which the value's last bit would
// decide): then the sums after 1, 2, 3 and 4 additions are the value plus
// 1, 2, 3 and 4 such strides, each an exact addition, which leaves one
// addition in the chain of four frames instead of four. The strides depend
// on the binade and the addend alone, so a host slot keeps them from one
// run of frames to the next.

namespace orvek {

struct MixerStride {
  double one = 0, two = 0, three = 0, four = 0;
  double bottom = 0, top = 0;  // the binade; top 0: no stride (the value is 0 or the rounding a tie)
  double advance = 0;          // the addend they were taken for

  // Whether four strides from `value` stay in the binade (for a value that
  // only grew since the strides were taken).
  bool holds(double value) const { return value + four < top; }
  // Whether the strides serve `value` and `addend` at all.
  bool serves(double value, double addend) const {
    return top != 0 && addend == advance && value >= bottom && value + four < top;
  }
};

// The strides for `value` and `advance`; no stride when none is exact.
MixerStride mixer_stride(double value, double advance);

}  // namespace orvek
