#include "session/system_save.h"

#include <iostream>

namespace orvek {

std::int32_t SystemSaveState::tick(std::uint32_t, const SystemSaveHooks&, CONFIGFILE&, std::uint32_t&,
                                   const std::filesystem::path&) {
  std::cout << "System data: saving is not built yet\n";
  *this = SystemSaveState{};
  return 1;
}

void default_system_data(SystemSaveState& flow) {
  flow = SystemSaveState{};
  flow.active = true;
}

}  // namespace orvek
