/*
 * Looks up the back colour for a room's cut or event in constant tables, one list per stage. The
 * first row whose room, value 21 and number all match decides, and its selector says whether event
 * flags choose between colours. The caller's default colour is the answer when no row matches.
 * Nothing is stored between calls, so the result depends on the arguments alone.
 */
#include "bridge/back_color_rule.h"

#include <array>
#include <span>
#include <stdexcept>

namespace orvek {

namespace {

// One row of a background list: the key (room, value 21, number), whether the
// row defers to the key colour, the selector and the two 0x00RRGGBB colours.
struct BackgroundRow {
  std::int16_t room;
  std::int16_t value21;
  std::int16_t number;
  // Non-zero returns the caller's key colour before the selector is looked at.
  std::uint8_t skip;
  // 0 gives `a`; 1 and 2 give `b` when flag 297 or flag 410 is set, else `a`; 3 may read the
  // colours of the following row too.
  std::uint8_t selector;
  std::uint32_t a;
  std::uint32_t b;
};

// A row with one fixed colour: value 21 is 0 and no flag is asked.
constexpr BackgroundRow row(std::int16_t room, std::int16_t number, std::uint32_t a) {
  return {room, 0, number, 0, 0, a, 0};
}
// `value21` comes last so that it can default to 0; only rows for another value name it.
constexpr BackgroundRow pick(std::int16_t room, std::int16_t number, std::uint8_t selector, std::uint32_t a,
                             std::uint32_t b, std::int16_t value21 = 0) {
  return {room, value21, number, 0, selector, a, b};
}

constexpr BackgroundRow kCutStage0[] = {
    row(12, 1, 0x1E1A10), row(12, 2, 0x1E1A10), row(12, 3, 0x1E1A10), row(12, 4, 0x1E1A10)};
constexpr BackgroundRow kCutStage1[] = {row(7, 0, 0x202015), row(7, 1, 0x202018), row(11, 2, 0x1A1910)};
constexpr BackgroundRow kCutStage2[] = {row(4, 0, 0x201921), row(4, 1, 0x201921), row(6, 0, 0x201321)};
constexpr BackgroundRow kCutStage3[] = {
    row(3, 0, 0x031010),  row(4, 1, 0x181310),  row(6, 0, 0x303030),  row(6, 1, 0x282828),  row(6, 3, 0x202020),
    row(6, 4, 0x505030),  row(8, 1, 0x202028),  row(8, 3, 0x141621),  row(10, 6, 0x18181C), row(10, 8, 0x101219),
    row(15, 0, 0x202018), row(15, 1, 0x181818), row(16, 0, 0x0C0C1C), row(16, 1, 0x0C0C1C), row(21, 0, 0x101318)};
constexpr BackgroundRow kCutStage4[] = {row(0, 0, 0x101E20), row(0, 1, 0x101E20), row(0, 2, 0x101E20)};
constexpr BackgroundRow kCutStage5[] = {
    row(60, 0, 0x10363B), row(60, 2, 0x10363B), row(60, 5, 0x10363B), row(60, 6, 0x10363B),
    row(60, 8, 0x10363B), row(60, 9, 0x10363B), row(64, 1, 0x201F20), row(66, 0, 0x202018),
    row(66, 1, 0x181818), row(68, 0, 0xB0C0D0), row(68, 1, 0x90A0B0), row(68, 2, 0x90A0B0),
    row(68, 3, 0x606870), row(69, 0, 0x15110A), row(71, 0, 0x101E20), row(71, 1, 0x101E20),
    row(71, 2, 0x101E20)};
// The two rows for room 6, number 2 must stay next to each other and in this order. They share one
// key, so the search stops at the first and reaches the second only as its successor. The two rows
// for room 5, number 1 differ in value 21 and are separate keys.
constexpr BackgroundRow kCutStage6[] = {
    row(1, 0, 0x404040),
    row(1, 1, 0x404040),
    row(1, 2, 0x404040),
    row(1, 4, 0x404040),
    row(1, 6, 0x404040),
    pick(3, 0, 1, 0x10272C, 0x21343A),
    pick(3, 1, 1, 0x1B3C43, 0x21343A),
    pick(3, 2, 1, 0x1B3C43, 0x21343A),
    pick(3, 4, 1, 0x10272C, 0x1A2324),
    pick(5, 0, 1, 0x12181F, 0x10363B),
    pick(5, 1, 1, 0x12181F, 0x10363B),
    pick(5, 2, 1, 0x12181F, 0x10363B),
    pick(5, 5, 1, 0x12181F, 0x10363B),
    pick(5, 6, 1, 0x12181F, 0x10363B),
    pick(5, 8, 1, 0x12181F, 0x10363B),
    pick(5, 9, 1, 0x12181F, 0x10363B),
    pick(5, 1, 1, 0x12181F, 0x10363B, 1),
    row(5, 3, 0x12120F),
    pick(6, 0, 1, 0x25404B, 0x50807A),
    pick(6, 1, 1, 0x1D343C, 0x49716E),
    pick(6, 3, 1, 0x304D50, 0x5A8781),
    // Two rows for one cut: the second gives the colours when flag 297 is set.
    pick(6, 2, 3, 0x304D50, 0),
    pick(6, 2, 3, 0x5A8781, 0x889850),
};
// Room 7 is listed for value 21 of 0 and of 1 with the same colours, because value 21 is part of
// the key: without the second set, a query with 1 would get the default colour.
constexpr BackgroundRow kCutStage7[] = {
    row(5, 1, 0x00110E),
    pick(7, 0, 0, 0x205070, 0),
    pick(7, 2, 0, 0x205070, 0),
    pick(7, 3, 0, 0x103C50, 0),
    pick(7, 0, 0, 0x205070, 0, 1),
    pick(7, 2, 0, 0x205070, 0, 1),
    pick(7, 3, 0, 0x103C50, 0, 1),
    row(11, 2, 0x181818),
    row(11, 4, 0x181818),
    row(15, 4, 0x1D1D00),
};
constexpr BackgroundRow kCutStage8[] = {row(0, 0, 0x101E20), row(0, 1, 0x101E20), row(0, 2, 0x101E20)};
constexpr BackgroundRow kCutStage9[] = {
    row(1, 0, 0x404040),  row(1, 1, 0x404040),  row(1, 2, 0x404040),  row(1, 4, 0x404040),
    row(1, 6, 0x404040),  row(3, 0, 0x21343A),  row(3, 1, 0x21343A),  row(3, 2, 0x21343A),
    row(3, 4, 0x1A2324),  row(9, 0, 0x23292C),  row(10, 0, 0x293735), row(10, 1, 0x162A23),
    row(10, 3, 0x0E1A18), pick(12, 0, 2, 0x102025, 0xB0C0D0), pick(12, 2, 2, 0x000060, 0xE1F2FE),
    pick(12, 3, 2, 0x222729, 0x606870), row(17, 1, 0x082424), row(17, 3, 0x082424), row(17, 4, 0x082424),
    row(20, 0, 0x242424), row(27, 1, 0x201F20)};

constexpr BackgroundRow kEventStage3[] = {row(23, 6, 0x386880), row(23, 10, 0x386880), row(23, 11, 0x386880)};
// Events do not share the cut rows. Stage 6, room 3, number 0 is always 0x10272C for an event,
// while the cut row of the same key changes to 0x21343A with flag 297.
constexpr BackgroundRow kEventStage6[] = {row(3, 0, 0x10272C)};
constexpr BackgroundRow kEventStage7[] = {
    row(7, 0, 0x506070),  row(7, 2, 0x304060),  row(7, 10, 0x304860), row(7, 11, 0x506070), row(7, 14, 0x505860),
    row(7, 15, 0x305050), row(7, 19, 0x305060), row(7, 20, 0x608090), row(7, 24, 0x274359), row(7, 25, 0x304040),
    row(7, 26, 0x306080), row(7, 28, 0x306078), row(7, 30, 0x304040)};
constexpr BackgroundRow kEventStage9[] = {
    row(9, 44, 0x14171A),  row(9, 58, 0x14171A),  row(28, 10, 0x0A121B), row(28, 34, 0x0A121B),
    row(35, 1, 0x909870),  row(35, 6, 0x909870),  row(35, 11, 0x5B6C8A), row(35, 18, 0x181C20),
    row(35, 32, 0x181C20), row(35, 37, 0x181C20), row(35, 44, 0x181C20), row(35, 38, 0x404040),
    row(35, 45, 0x909870)};

constexpr std::size_t kStages = 10;
// The position in the array is the stage number, so a list cannot be moved or left out without
// shifting the stages after it.
const std::array<std::span<const BackgroundRow>, kStages> kCutTable = {
    kCutStage0, kCutStage1, kCutStage2, kCutStage3, kCutStage4,
    kCutStage5, kCutStage6, kCutStage7, kCutStage8, kCutStage9};
// A stage without event rows holds an empty span; the search loop then does not run and the
// default colour is returned.
const std::array<std::span<const BackgroundRow>, kStages> kEventTable = {
    {{}, {}, {}, kEventStage3, {}, {}, kEventStage6, kEventStage7, {}, kEventStage9}};

// Event flag n of bank 1 as it sits in its word.
constexpr std::uint32_t flag_bit(std::uint32_t n) { return 0x80000000u >> (n & 31); }
// Flag 297 is 9 * 32 + 9, so it sits in word 9 as 0x80000000 >> 9 = 0x00400000. The mask does not
// carry the word number: each one must be tested against the word noted beside it.
constexpr std::uint32_t kFlag297 = flag_bit(297);  // word 9
constexpr std::uint32_t kFlag410 = flag_bit(410);  // word 12
constexpr std::uint32_t kFlag292 = flag_bit(292);  // word 9
constexpr std::uint32_t kFlag291 = flag_bit(291);  // word 9

}  // namespace

std::uint32_t gkChangeBackColorEvt(std::int32_t stage, std::int32_t room, std::int32_t value21, std::int32_t number,
                                   bool event, std::uint32_t default_colour, std::uint32_t key_colour,
                                   std::uint32_t ev_word9, std::uint32_t ev_word12) {
  // The sign is tested before the cast, which would turn a negative stage into a huge index.
  if (stage < 0 || static_cast<std::size_t>(stage) >= kStages)
    throw std::runtime_error("background stage outside original table");
  const std::span<const BackgroundRow> rows = (event ? kEventTable : kCutTable)[static_cast<std::size_t>(stage)];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BackgroundRow& r = rows[i];
    // The row fields are widened to 32 bits for the comparison, so a query value outside the
    // 16-bit range matches no row.
    if (r.room != room || r.value21 != value21 || r.number != number) continue;
    if (r.skip != 0) return key_colour;
    switch (r.selector) {
      case 0:
        return r.a;
      case 1:
        return (ev_word9 & kFlag297) ? r.b : r.a;
      case 2:
        return (ev_word12 & kFlag410) ? r.b : r.a;
      case 3: {
        // Only the cut tables may use the two-row form.
        if (event) throw std::runtime_error("gkChangeBackColorEvt has no ev_flag 3 branch");
        if (!(ev_word9 & kFlag297)) return r.a;
        // The colours for a set flag 297 come from the next row, so a selector 3 row must not be
        // the last of its list.
        if (i + 1 >= rows.size()) throw std::runtime_error("gkChangeBackColor ev_flag 3 has no following row");
        const BackgroundRow& next = rows[i + 1];
        // True only when flag 292 is set and flag 291 is clear. For stage 6, room 6, number 2 this
        // gives 0x889850, and any other state of the two gives 0x5A8781; with flag 297 clear the
        // answer was already 0x304D50.
        return (ev_word9 & (kFlag292 | kFlag291)) == kFlag292 ? next.b : next.a;
      }
      default:
        // A selector without a case is reported as an error, not passed off as the default colour.
        throw std::runtime_error("unbound background event selector");
    }
  }
  return default_colour;
}

// Adapts the query record to the plain argument list; the world is not consulted.
std::uint32_t back_color_rule(World&, const BackColorQuery& query) {
  return gkChangeBackColorEvt(query.stage, query.room, query.value21, query.number, query.event,
                              query.default_colour, query.key_colour, query.ev_word9, query.ev_word12);
}

}  // namespace orvek
