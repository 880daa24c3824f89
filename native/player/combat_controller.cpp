#include "player/combat_controller.h"

#include <utility>

namespace orvek {

CombatController::CombatController(std::filesystem::path data, std::filesystem::path mods)
    : data_root(std::move(data)), mods_root(std::move(mods)) {}

}  // namespace orvek
