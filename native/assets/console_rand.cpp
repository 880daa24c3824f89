#include "assets/console_rand.h"

namespace orvek {

std::uint32_t console_seed = 1;

}  // namespace orvek
