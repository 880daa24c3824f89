#include "session/save_slots.h"

namespace orvek {

std::vector<SaveSlot> scan_save_slots(const std::filesystem::path&) { return {}; }

}  // namespace orvek
