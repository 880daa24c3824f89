/*
 * Holds the process-wide service and data pointers of the enemy families, each set by one function
 * and read back by another. Except for family 04, a binding keeps the caller's own pointer, so
 * what it points to must outlive its use. Nothing locks, so threads must not set and read at once.
 */
#include "enemies/module_bindings.h"

#include "bridge/zonzon_services.h"
#include "enemies/en09.h"

namespace {

ORVEK_ZONZON_SERVICES* zonzon_table = nullptr;

// One pointer per family, null between passes.
template <typename Table>
struct ModuleBinding {
  // One static per table type: two families sharing a type would overwrite each other's binding.
  static inline const Table* table = nullptr;
};

ORVEK_EN14_GETTER en14_getter = nullptr;

ORVEK_EN04_SERVICE_PAIR en04_pair{};
// Tells a bound pair with null members from no pair at all.
bool en04_bound = false;
const std::int32_t* en04_hp_table = nullptr;

// Hit points of family 04, indexed by a random number & 15; the second row is
// the one of game mode 2.
constexpr std::int32_t kEn04HpTable[32] = {
    60, 60, 60, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 120, 120, 120,
    30, 30, 30, 45, 45, 45, 45, 45, 60, 60, 60, 60, 60, 75, 75, 75,
};
// A draw of 13 gives 120 from the first row and, at index 16 + 13, 75 from the second.
constexpr ORVEK_EN04_DATA kEn04Data{kEn04HpTable};

const ORVEK_EN09_DATA* en09_data = nullptr;

}  // namespace

void orvek_zonzon_set_services(ORVEK_ZONZON_SERVICES* table) { zonzon_table = table; }
ORVEK_ZONZON_SERVICES* orvek_zonzon_get_services() { return zonzon_table; }

void orvek_zonzon_report(const char* text) {
  if (zonzon_table && zonzon_table->report) zonzon_table->report(text);
}

#define ORVEK_ENEMY_MODULE_BINDING(family, TABLE)                                                   \
  void orvek_##family##_set_services(const TABLE* table) { ModuleBinding<TABLE>::table = table; } \
  const TABLE* orvek_##family##_get_services() { return ModuleBinding<TABLE>::table; }

ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_ENEMY_MODULE_BINDING)

#undef ORVEK_ENEMY_MODULE_BINDING

void orvek_en14_set_services(ORVEK_EN14_GETTER getter) { en14_getter = getter; }
ORVEK_EN14_GETTER orvek_en14_get_services() { return en14_getter; }

void orvek_en04_set_services(const ORVEK_EN04_SERVICE_PAIR* pair) {
  // Copied, so the caller's pair may go away after the call.
  en04_pair = pair ? *pair : ORVEK_EN04_SERVICE_PAIR{};
  en04_bound = pair != nullptr;
}

const ORVEK_EN04_SERVICE_PAIR* orvek_en04_get_services() { return en04_bound ? &en04_pair : nullptr; }

void orvek_en04_set_data(const ORVEK_EN04_DATA* data) { en04_hp_table = data ? data->hp_tbl : nullptr; }
// Answers the built-in record whatever was set; orvek_en04_bound_hp_table gives the bound table.
const ORVEK_EN04_DATA* orvek_en04_get_data() { return &kEn04Data; }
const std::int32_t* orvek_en04_bound_hp_table() { return en04_hp_table; }

ORVEK_EN09_DATA* orvek_en09_fill_data(ORVEK_EN09_DATA* record) {
  if (!record) return record;
  using namespace en09;
  // The order is the record's slot layout: kHitPoints lands in table[0], kArmCurve5 in table[21].
  // Only addresses are stored.
  const void* const tables[22] = {
      kHitPoints,    kRootEvents,     kSoundEvents, kVibrationEvents, kDeathReactions, kWeaponReactions,
      &kCombat,      &kCombat.objects, kBody,        &kBloodPool,      kShadowNodes,    kBloodJoints.data(),
      kSlide23,      kPulse,           kNodeChains,  kGrabMotions,     kJumpUpArm,      kJumpDownArm,
      kArmCurve2,    kArmCurve3,       kArmCurve4,   kArmCurve5,
  };
  for (int i = 0; i < 22; ++i) record->table[i] = tables[i];
  return record;
}

void orvek_en09_set_data(const ORVEK_EN09_DATA* record) { en09_data = record; }
const ORVEK_EN09_DATA* orvek_en09_get_data() { return en09_data; }
