/*
 * Turns literal id lists into lookup data at compile time, so a query costs a bit test or one
 * array read. Two bitsets record the reserved ids and the accepted ids, and a byte array maps an
 * id to its table row. A lookup asks the reserved set first, then the byte array, and gives null
 * when neither has the id. All the data is constant, so the functions share no mutable state and
 * need no call order.
 */
#include "effects/effect_id_table.h"

#include <array>

#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// Bounds both the bitsets and the position array. The highest id listed is 399; an id of 512 or
// more would index outside the set during constant evaluation and stop the build. Keep it a
// multiple of 64, or the word count rounds down.
constexpr std::uint32_t kEffectIdBits = 512;
using EffectIdSet = std::array<std::uint64_t, kEffectIdBits / 64>;

// Both ends are inclusive, so a single id is written with first equal to last.
struct EffectIdRange {
  std::uint32_t first, last;
};

// Id 85 lies between the first two ranges and has its own table row; merging them would hide
// gkEff085 behind the shared entry.
constexpr EffectIdRange kReservedRanges[] = {{30, 84},   {86, 89},   {106, 106}, {139, 142},
                                             {277, 295}, {313, 348}, {358, 359}, {374, 395}};

// Ids the dispatcher runs itself, outside the table.
constexpr EffectIdRange kNativeIds[] = {
    {0, 0},     {2, 2},     {5, 5},     {7, 7},     {9, 9},     {17, 17},   {110, 111}, {120, 120},
    {122, 123}, {125, 126}, {133, 134}, {137, 138}, {181, 182}, {199, 199}, {218, 218}, {230, 230},
    {261, 261}, {270, 270}, {296, 297}, {307, 312}, {349, 349}, {357, 357}, {360, 361}, {368, 369},
    {396, 396}, {398, 399}};

// Rows are not in ascending id order (4, 28, 129, 174 and 197 close the table), so a binary search
// would fail. Several ids may share a routine, as 93 to 99 do, but an id may have one row. Change
// kEffectIdTableEntries with the rows: a single row too few would compile and leave an entry with
// id 0 and a null routine.
constexpr EffectIdEntry kEffectIdTable[kEffectIdTableEntries] = {
    {6, gkEff006}, {8, gkEff008}, {10, gkEff010}, {11, gkEff011}, {12, gkEff012}, {13, gkEff013}, {14, gkEff014},
    {15, gkEff015}, {16, gkEff016}, {18, gkEff018}, {19, gkEff019}, {20, gkEff020}, {21, gkEff021}, {22, gkEff022},
    {23, gkEff023}, {24, gkEff024}, {25, gkEff025}, {26, gkEff026}, {27, gkEff027}, {29, gkEff029}, {85, gkEff085},
    {90, gkEff090}, {91, gkEff090}, {92, gkEff090}, {93, gkEff093}, {94, gkEff093}, {95, gkEff093}, {96, gkEff093},
    {97, gkEff093}, {98, gkEff093}, {99, gkEff093}, {100, gkEff100}, {101, gkEff101}, {102, gkEff102},
    {103, gkEff103}, {104, gkEff104}, {105, gkEff105}, {107, gkEff107}, {108, gkEff108}, {109, gkEff109},
    {112, gkEff112}, {113, gkEff113}, {114, gkEff114}, {115, gkEff115}, {116, gkEff116}, {117, gkEff117},
    {118, gkEff118}, {119, gkEff119}, {121, gkEff121}, {124, gkEff124}, {127, gkEff127}, {128, gkEff128},
    {130, gkEff130}, {131, gkEff131}, {132, gkEff132}, {135, gkEff135}, {136, gkEff136}, {143, gkEff143},
    {144, gkEff144}, {145, gkEff145}, {146, gkEff146}, {147, gkEff147}, {148, gkEff148}, {149, gkEff149},
    {150, gkEff150}, {151, gkEff151}, {152, gkEff152}, {153, gkEff153}, {154, gkEff154}, {155, gkEff155},
    {156, gkEff156}, {157, gkEff157}, {158, gkEff158}, {159, gkEff159}, {160, gkEff160}, {161, gkEff161},
    {162, gkEff162}, {163, gkEff163}, {164, gkEff164}, {165, gkEff165}, {166, gkEff166}, {167, gkEff167},
    {168, gkEff168}, {169, gkEff169}, {170, gkEff170}, {171, gkEff171}, {172, gkEff172}, {173, gkEff173},
    {175, gkEff175}, {176, gkEff176}, {177, gkEff177}, {178, gkEff178}, {179, gkEff179}, {180, gkEff180},
    {183, gkEff183}, {184, gkEff184}, {185, gkEff185}, {186, gkEff186}, {187, gkEff187}, {188, gkEff188},
    {189, gkEff189}, {190, gkEff190}, {191, gkEff191}, {192, gkEff192}, {193, gkEff193}, {194, gkEff194},
    {195, gkEff195}, {196, gkEff196}, {198, gkEff198}, {200, gkEff200}, {201, gkEff201}, {202, gkEff202},
    {203, gkEff203}, {204, gkEff204}, {205, gkEff205}, {206, gkEff206}, {207, gkEff207}, {208, gkEff208},
    {209, gkEff209}, {210, gkEff210}, {211, gkEff211}, {212, gkEff212}, {213, gkEff213}, {214, gkEff214},
    {215, gkEff215}, {216, gkEff216}, {217, gkEff217}, {219, gkEff219}, {220, gkEff220}, {221, gkEff221},
    {222, gkEff222}, {223, gkEff223}, {224, gkEff224}, {225, gkEff225}, {226, gkEff226}, {227, gkEff227},
    {228, gkEff228}, {229, gkEff229}, {231, gkEff231}, {232, gkEff232}, {233, gkEff233}, {234, gkEff234},
    {235, gkEff235}, {236, gkEff236}, {237, gkEff237}, {238, gkEff238}, {239, gkEff239}, {240, gkEff240},
    {241, gkEff241}, {242, gkEff242}, {243, gkEff243}, {244, gkEff244}, {245, gkEff245}, {246, gkEff246},
    {247, gkEff247}, {248, gkEff248}, {249, gkEff249}, {250, gkEff_E00_Mince}, {251, gkEff_E00_DropBlood},
    {252, gkEff_E00_Fire}, {253, gkEff_E02_SandDust}, {254, gkEff_E02_SandParticle}, {255, gkEff255},
    {256, gkEff_E03_Acid}, {257, gkEff_E00_Acid}, {259, gkEff_E05_Blood}, {260, gkEff_E06_Rinpun},
    {262, gkEff_E12_FireManager}, {263, gkEff_E12_Fire}, {264, gkEff_E12_FireSpark}, {265, gkEff_E12_FrameLiquid},
    {266, gkEff_E12_FloorBlood2}, {267, gkEff_E13_Fluid}, {268, gkEff268}, {269, gkEff_E14_Fire},
    {271, gkEff_E14_Fire2}, {272, gkEff_E00_Dust}, {273, gkEff_E14_Mucus}, {274, gkEff_E12_Fire2},
    {275, gkEff_E12_Fire3}, {276, gkEff276}, {298, gkEff298}, {299, gkEff_DamagePoint}, {301, gkEff301},
    {303, gkEff303}, {305, gkEff305}, {306, gkEff306}, {350, gkEff_Sub350}, {351, gkEff351}, {352, gkEff352},
    {353, gkEff_Sub353}, {354, gkEff_Sub354}, {355, gkEff355}, {356, gkEff_Sub356}, {362, gkEff362},
    {363, gkEff_Sub363}, {364, gkEff364}, {365, gkEff_Sub365}, {366, gkEff_Sub366}, {370, gkEff370}, {371, gkEff371},
    {372, gkEff371}, {373, gkEff371}, {397, gkEff_E15_Poison}, {4, gkEff004}, {28, gkEff004}, {129, gkEff004},
    {174, gkEff004}, {197, gkEff004},};

// One object answers for every reserved id, so its id field does not tell which id was asked for.
constexpr EffectIdEntry kReservedEntry = {0, end_reserved_effect};

// Id 106 lands in word 1, bit 42. There is no range check here; the id must be below
// kEffectIdBits.
constexpr void effect_id_set_add(EffectIdSet& set, std::uint32_t id) { set[id / 64] |= std::uint64_t{1} << (id % 64); }

// The range test comes first and short-circuits, so a larger id reads nothing and counts as
// absent.
constexpr bool effect_id_set_has(const EffectIdSet& set, std::uint32_t id) {
  return id < kEffectIdBits && (set[id / 64] >> (id % 64)) & 1u;
}

template <std::size_t N>
constexpr EffectIdSet effect_id_set_of(const EffectIdRange (&ranges)[N]) {
  // The braces zero the words, which the OR in effect_id_set_add depends on.
  EffectIdSet set{};
  for (const EffectIdRange& r : ranges)
    for (std::uint32_t id = r.first; id <= r.last; ++id) effect_id_set_add(set, id);
  return set;
}

constexpr EffectIdSet kReservedIds = effect_id_set_of(kReservedRanges);

// The union of the native, reserved and table ids: 2 comes from the first, 40 from the second, 6
// from the third.
constexpr EffectIdSet kKnownIds = [] {
  EffectIdSet set = effect_id_set_of(kNativeIds);
  for (std::size_t w = 0; w < set.size(); ++w) set[w] |= kReservedIds[w];
  for (const EffectIdEntry& e : kEffectIdTable) effect_id_set_add(set, static_cast<std::uint32_t>(e.id));
  return set;
}();

// Where each id stands in the table. The ids are unique, so the entry found
// here is the one a search in table order finds first, without walking the
// 209 entries for every work in every frame.
constexpr std::uint8_t kNoEffectIdPosition = 0xFF;
// 0xFF marks an id without a row, so no real row number may reach it.
static_assert(kEffectIdTableEntries < kNoEffectIdPosition);

// Inverts the table: id 6 stands in row 0 and id 8 in row 1, so at[6] is 0 and at[8] is 1.
constexpr std::array<std::uint8_t, kEffectIdBits> kEffectIdPositions = [] {
  std::array<std::uint8_t, kEffectIdBits> at{};
  // Zero is a valid row number, so the empty slots need the marker before any row is entered.
  at.fill(kNoEffectIdPosition);
  for (std::size_t k = 0; k < kEffectIdTableEntries; ++k) {
    const auto id = static_cast<std::uint32_t>(kEffectIdTable[k].id);
    // A throw cannot be part of a constant expression, so a duplicate or oversized id stops the
    // build and nothing is thrown at run time.
    if (id >= kEffectIdBits || at[id] != kNoEffectIdPosition) throw "effect ids are unique and below 512";
    at[id] = static_cast<std::uint8_t>(k);
  }
  return at;
}();

}  // namespace

std::span<const EffectIdEntry> effect_id_table() { return kEffectIdTable; }

bool effect_id_reserved(std::uint32_t id) { return effect_id_set_has(kReservedIds, id); }

// Id 40 gives the shared reserved entry, 91 the row holding gkEff090, and 2 null although
// effect_id_known accepts it. The bound must be tested before the array is indexed. The pointers
// refer to static data that the caller must not free.
const EffectIdEntry* find_effect_routine(std::uint32_t id) {
  if (effect_id_reserved(id)) return &kReservedEntry;
  if (id >= kEffectIdBits || kEffectIdPositions[id] == kNoEffectIdPosition) return nullptr;
  return &kEffectIdTable[kEffectIdPositions[id]];
}

// True does not promise a table entry: for the native ids find_effect_routine still returns null.
// Ids such as 1, 3 and 258 are refused.
bool effect_id_known(std::uint32_t id) { return effect_id_set_has(kKnownIds, id); }

}  // namespace orvek
