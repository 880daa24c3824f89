// The built-in clip and projection tables of room cuts and event camera keys.
#include "world/cut_clip_tables.h"

#include <span>

namespace orvek {
namespace {

// One record: the stage, the room, the event camera's third key (0 for room
// cuts), the cut or key, and a pair of values (near and far, or two
// projection values). The first record that matches wins.
struct ClipRecord {
  std::int32_t stage;
  std::int32_t room;
  // Compared only in event lookups. Room cut lookups ignore it, so the kCutRect row {7, 3, 1, 3}
  // answers for stage 7, room 3, cut 3 whatever stands here.
  std::int32_t third;
  std::int32_t key;
  // The near distance in the depth tables, the first projection value in the projection tables.
  // Its sign has a meaning only in the latter, through screen_rect_of.
  float a;
  float b;
};

// Stages run from 0 to 9. A record added for stage 10 would not be found until this is raised,
// because find_record turns such a stage away before it scans.
constexpr std::int32_t kStages = 10;

// Near and far per room and cut.
const ClipRecord kCutDepth[] = {
    {0, 0, 0, 1, 10, 1000}, {0, 1, 0, 0, 1.5f, 20000}, {0, 1, 0, 1, 1.01f, 20000}, {0, 2, 0, 4, 4, 20000},
    {0, 10, 0, 1, 8.72f, 20000}, {0, 10, 0, 2, 5, 20000}, {0, 16, 0, 2, 6, 20000}, {1, 2, 0, 6, 10, 1000},
    {1, 4, 0, 0, 10, 1000}, {1, 4, 0, 1, 22, 20000}, {1, 5, 0, 1, 20, 20000}, {1, 11, 0, 2, 10, 20000},
    {2, 2, 0, 0, 10, 1000}, {2, 2, 0, 2, 10, 1000}, {2, 3, 0, 2, 3.12f, 20000}, {2, 4, 0, 0, 10, 2000},
    {2, 5, 0, 1, 10, 1000}, {3, 7, 0, 0, 3.5f, 20000}, {3, 8, 0, 5, 1, 20000}, {3, 10, 0, 8, 9, 20000},
    {3, 15, 0, 1, 1, 600}, {4, 0, 0, 2, 4, 20000}, {4, 4, 0, 1, 22, 20000}, {4, 4, 0, 2, 22, 20000},
    {4, 4, 0, 3, 15, 20000}, {5, 0, 0, 1, 10, 1000}, {5, 1, 0, 0, 1.1f, 20000}, {5, 51, 0, 2, 10, 20000},
    {6, 0, 0, 1, 44, 20000}, {6, 3, 0, 0, 1, 1000}, {6, 3, 0, 1, 1.4f, 20000}, {6, 4, 0, 0, 20, 20000},
    {6, 9, 0, 2, 25.5f, 1000}, {6, 9, 0, 3, 25.5f, 1000}, {7, 9, 0, 1, 15, 20000}, {7, 15, 0, 1, 10, 20000},
    {7, 16, 0, 3, 10, 20000}, {8, 0, 0, 2, 4, 20000}, {9, 0, 0, 1, 44, 20000}, {9, 3, 0, 0, 1, 20000},
    {9, 3, 0, 1, 1, 20000}, {9, 4, 0, 0, 20, 20000}, {9, 5, 0, 1, 10, 1000}, {9, 5, 0, 2, 10, 20000},
    {9, 8, 0, 2, 11.33f, 20000}, {9, 12, 0, 1, 3.4f, 20000}, {9, 14, 0, 0, 10, 20000}, {9, 14, 0, 2, 12, 20000},
    {9, 15, 0, 3, 4, 1000}, {9, 22, 0, 0, 5, 20000},
};

constexpr float kWide = 1024, kTall = 960;  // the wide projection of many cuts
// Not a clip distance in spite of the name: it fills both values of a projection record, which
// screen_rect_of turns into {1740, 1740, 2047, 2047}.
constexpr float kNear = 1740;               // the close projection

// Projection values per room and cut.
const ClipRecord kCutRect[] = {
    {0, 7, 0, 6, kWide, kTall}, {0, 9, 0, 0, kWide, kTall}, {0, 9, 0, 2, kWide, kTall}, {0, 15, 0, 0, kNear, kNear},
    {1, 0, 0, 1, kWide, kTall}, {1, 6, 0, 1, kWide, kTall}, {3, 8, 0, 7, kWide, kTall}, {3, 12, 0, 3, kWide, kTall},
    {3, 16, 0, 1, kWide, kTall}, {5, 54, 0, 7, kWide, kTall}, {5, 63, 0, 3, kWide, kTall},
    {5, 66, 0, 1, kWide, kTall}, {5, 68, 0, 1, kWide, kTall}, {6, 3, 0, 0, kWide, kTall},
    {6, 3, 0, 1, kWide, kTall}, {6, 9, 0, 0, kWide, kTall}, {6, 9, 0, 1, kWide, kTall}, {7, 3, 1, 3, kWide, kTall},
    {7, 7, 0, 5, kWide, kTall}, {7, 8, 0, 3, kWide, kTall}, {7, 8, 0, 4, kWide, kTall}, {7, 9, 0, 1, kWide, kTall},
    {7, 20, 0, 1, kWide, kTall}, {7, 22, 0, 1, kWide, kTall}, {9, 3, 0, 0, kWide, kTall},
    {9, 3, 0, 1, kWide, kTall}, {9, 3, 0, 2, kWide, kTall}, {9, 5, 0, 0, kNear, kNear}, {9, 5, 0, 1, kNear, kNear},
    {9, 5, 0, 2, kNear, kNear}, {9, 5, 0, 3, kNear, kNear}, {9, 12, 0, 1, kNear, kNear},
    {9, 12, 0, 2, kNear, kNear}, {9, 15, 0, 3, kWide, kTall}, {9, 15, 0, 8, kWide, kTall},
    {9, 18, 0, 1, kNear, kNear}, {9, 32, 0, 8, kWide, kTall}, {9, 32, 1, 8, kWide, kTall},
};

// Projection values per room, event key and third key; negative values ask
// for the default projection with half their size as the screen extents.
const ClipRecord kEventRect[] = {
    {3, 15, 0, 3, -320, -240}, {5, 0, 1, 0, kWide, kTall}, {6, 10, 0, 24, kWide, kTall},
    {6, 10, 0, 30, kWide, kTall}, {9, 28, 0, 7, kWide, kTall}, {9, 29, 0, 0, -320, -240},
    {9, 35, 0, 45, kWide, kTall},
};

// Near and far per room, event key and third key.
const ClipRecord kEventDepth[] = {
    {0, 2, 0, 1, 24, 5000}, {0, 2, 0, 4, 25, 20000}, {0, 2, 0, 12, 9, 20000}, {0, 3, 0, 3, 1, 20000},
    {0, 3, 0, 23, 1, 20000}, {0, 3, 0, 29, 10, 20000}, {0, 5, 0, 1, 1, 20000}, {1, 0, 2, 8, 1, 20000},
    {1, 0, 2, 33, 10, 20000}, {1, 2, 0, 5, 1, 20000}, {1, 2, 0, 8, 4, 20000}, {1, 2, 0, 11, 1, 20000},
    {1, 2, 0, 15, 1.9f, 20000}, {1, 2, 0, 17, 1, 20000}, {1, 2, 0, 34, 1.1f, 20000}, {1, 5, 0, 16, 20, 20000},
    {1, 5, 0, 20, 1, 20000}, {1, 5, 0, 21, 1, 20000}, {1, 5, 0, 23, 1, 20000}, {1, 5, 0, 29, 1.5f, 20000},
    {1, 12, 2, 13, 1, 20000}, {2, 3, 0, 12, 5, 20000}, {2, 4, 0, 8, 1, 20000}, {2, 5, 0, 0, 1, 20000},
    {2, 5, 0, 1, 10, 20000}, {2, 5, 0, 7, 1, 20000}, {2, 5, 0, 8, 1, 20000}, {2, 5, 0, 19, 1.8f, 20000},
    {2, 5, 0, 20, 1, 20000}, {2, 5, 0, 22, 1, 20000}, {3, 0, 0, 3, 1, 20000}, {3, 0, 0, 5, 1, 20000},
    {3, 0, 0, 7, 1, 20000}, {3, 0, 0, 31, 1, 20000}, {3, 0, 0, 40, 1, 20000}, {3, 1, 0, 2, 1, 20000},
    {3, 2, 0, 9, 1.01f, 5000}, {3, 8, 0, 7, 1, 20000}, {3, 10, 0, 18, 1, 20000}, {3, 10, 0, 21, 1.7f, 20000},
    {3, 13, 0, 28, 20.8f, 20000}, {3, 14, 0, 7, 5, 20000}, {3, 14, 0, 8, 1.1f, 20000}, {3, 23, 0, 11, 1, 20000},
    {3, 24, 0, 4, 1, 20000}, {3, 24, 0, 5, 1, 20000}, {3, 24, 0, 6, 1, 20000}, {3, 24, 0, 9, 60, 20000},
    {3, 24, 0, 11, 1.5f, 20000}, {3, 24, 0, 28, 26, 20000}, {4, 1, 0, 8, 10, 1000}, {4, 4, 0, 3, 20, 20000},
    {5, 0, 1, 1, 1, 20000}, {5, 0, 1, 9, 10, 20000}, {5, 0, 1, 11, 60, 20000}, {5, 0, 1, 17, 20, 20000},
    {5, 0, 1, 19, 10, 20000}, {5, 0, 1, 21, 1, 20000}, {5, 1, 0, 26, 1.56f, 20000}, {5, 1, 0, 30, 1.2f, 20000},
    {5, 1, 0, 32, 1.01f, 20000}, {6, 0, 0, 10, 10, 20000}, {6, 0, 0, 8, 1, 20000}, {6, 0, 0, 40, 44, 20000},
    {6, 4, 0, 17, 1, 20000}, {6, 4, 0, 18, 1, 20000}, {6, 4, 0, 20, 1, 20000}, {6, 4, 0, 21, 1, 20000},
    {6, 4, 0, 35, 1, 20000}, {6, 5, 1, 13, 1.2f, 20000}, {6, 6, 0, 7, 1, 20000}, {6, 10, 0, 16, 1.1f, 20000},
    {6, 10, 0, 17, 5, 20000}, {6, 10, 0, 19, 1, 20000}, {6, 10, 0, 30, 1.01f, 20000}, {6, 10, 0, 32, 550, 20000},
    {7, 7, 0, 0, 1, 20000}, {7, 7, 0, 1, 5, 20000}, {7, 7, 0, 4, 20, 20000}, {7, 7, 0, 15, 1.5f, 20000},
    {7, 7, 0, 26, 1, 20000}, {7, 8, 0, 2, 1.01f, 20000}, {7, 10, 0, 5, 1, 20000}, {7, 24, 0, 2, 1, 20000},
    {8, 3, 0, 0, 1.01f, 20000}, {8, 3, 0, 4, 35, 20000}, {8, 3, 0, 9, 1.1f, 20000}, {9, 5, 0, 2, 1, 20000},
    {9, 5, 0, 4, 1, 20000}, {9, 5, 0, 8, 1, 20000}, {9, 5, 0, 14, 10, 20000}, {9, 5, 0, 34, 1, 20000},
    {9, 9, 0, 4, 1.1f, 20000}, {9, 9, 0, 6, 27, 20000}, {9, 9, 0, 16, 35, 8000}, {9, 9, 0, 28, 125, 20000},
    {9, 9, 0, 43, 1, 20000}, {9, 9, 0, 58, 5, 20000}, {9, 9, 0, 61, 30, 20000}, {9, 16, 0, 0, 10, 1000},
    {9, 28, 0, 10, 1.01f, 170}, {9, 28, 0, 34, 2, 183}, {9, 29, 0, 3, 1.2f, 20000}, {9, 32, 1, 41, 1.01f, 20000},
    {9, 34, 0, 13, 150, 20000}, {9, 34, 0, 27, 1, 20000}, {9, 35, 0, 11, 10, 20000}, {9, 35, 0, 20, 1, 20000},
    {9, 35, 0, 26, 1.01f, 20000}, {9, 35, 0, 41, 1.2f, 20000}, {9, 35, 0, 48, 1, 20000}, {9, 37, 0, 33, 1, 20000},
    {9, 37, 0, 62, 1, 20000},
};

// The first record of the stage that matches; the third key takes part only
// for event camera keys.
const ClipRecord* find_record(std::span<const ClipRecord> table, std::int32_t stage, std::int32_t room,
                              const std::int32_t* third, std::int32_t key) {
  // The tables hold only stages 0 to 9, so this changes no answer and merely spares the scan.
  if (stage < 0 || stage >= kStages) return nullptr;
  // A plain scan, so the records need no sorting; in kEventDepth key 10 of stage 6, room 0 stands
  // before key 8. Order matters only where two records fit one query: stage 9, room 32, cut 8 has
  // two in kCutRect, which differ in the third key alone, and the earlier one is returned.
  for (const ClipRecord& r : table) {
    // A null third means that the third key is not compared. With one given it must be equal: in
    // kEventRect, stage 5, room 0, key 0 is found for third key 1 but not for 0.
    if (r.stage == stage && r.room == room && r.key == key && (!third || r.third == *third)) return &r;
  }
  // Null is the normal answer for a room without a special setting; each caller puts its own
  // default in its place.
  return nullptr;
}

// Turns a lookup result, null included, into a complete rectangle, so both projection queries
// share the same default and the same reading of negative values.
CutScreenRect screen_rect_of(const ClipRecord* r) {
  if (!r) return kDefaultScreenRect;
  // Both values must be negative for this form; the record -320, -240 gives {320, 240, 160, 120}.
  // A record with just one negative value would go out unchanged as a projection below.
  if (r->a < 0.0f && r->b < 0.0f) return {320.0f, 240.0f, -r->a / 2.0f, -r->b / 2.0f};
  // Ordinary records set only the projection and share the fixed extents: the wide one gives
  // {1024, 960, 2047, 2047}.
  return {r->a, r->b, 2047.0f, 2047.0f};
}

}  // namespace

ClipRange cut_depth_range_for_row(std::int32_t stage, std::int32_t room, std::int32_t cut, bool forced) {
  // Comes before the lookup, so a forced range also overrides a cut that has its own record.
  if (forced) return kForcedClipRange;
  const ClipRecord* r = find_record(kCutDepth, stage, room, nullptr, cut);
  // Stage 0, room 1, cut 0 gives 1.5 to 20000; cut 2 of that room has no record and takes the
  // default.
  return r ? ClipRange{r->a, r->b} : kDefaultClipRange;
}

// Negative values are handled here too, though kCutRect has none at present. Stage 0, room 15, cut
// 0 finds the close projection; a cut without a record gets kDefaultScreenRect.
CutScreenRect cut_screen_rect2(std::int32_t stage, std::int32_t room, std::int32_t cut) {
  return screen_rect_of(find_record(kCutRect, stage, room, nullptr, cut));
}

// Looks nothing up: it chooses between two fixed ranges and the one the caller saved. The order of
// the tests matters, since with kCutClipFlag clear the answer is the unclipped range even when bit
// 0x40 of bank11 is set.
ClipRange cut_depth_range(const ClipRange& saved, std::uint32_t bank12, std::uint32_t bank11) {
  if (!(bank12 & kCutClipFlag)) return kUnclippedRange;
  return (bank11 & 0x40u) ? kForcedClipRange : saved;
}

ClipRange event_camera_depth_range(std::int32_t stage, std::int32_t room, std::int32_t third_key, std::int32_t key,
                                   std::uint32_t bank12) {
  // A record wins whatever the flag says, unlike in cut_depth_range, where a clear flag overrides
  // the saved range. Here kCutClipFlag only picks the fallback for keys without a record.
  if (const ClipRecord* r = find_record(kEventDepth, stage, room, &third_key, key)) return {r->a, r->b};
  return (bank12 & kCutClipFlag) ? kDefaultClipRange : kUnclippedRange;
}

CutScreenRect cut_screen_rect(std::int32_t stage, std::int32_t room, std::int32_t third_key, std::int32_t key) {
  // The third key is passed on and must match: stage 9, room 29, key 0 with third key 0 gives
  // {320, 240, 160, 120}, while third key 1 falls back to the default.
  return screen_rect_of(find_record(kEventRect, stage, room, &third_key, key));
}

}  // namespace orvek
