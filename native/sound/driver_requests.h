#pragma once
// The driver requests the request layer writes in more than one place.
#include <cstdint>

#include "sound/game_sound_records.h"
#include "sound/sound_driver.h"

namespace orvek {

// Stop the port slot an SE slot holds (type 2: bank, driver voice, program).
inline SoundDriverRequest se_stop_request(const GsSlotInfoSe& slot) {
  SoundDriverRequest stop;
  stop.type = 2;
  stop.a = static_cast<std::uint32_t>(slot.bank);
  stop.b = static_cast<std::uint32_t>(slot.driver_voice);
  stop.c = static_cast<std::uint32_t>(slot.program);
  stop.d = stop.e = stop.f = -1;
  return stop;
}

// Stop a sequence player (type 5).
inline SoundDriverRequest player_stop_request(std::int32_t player) {
  SoundDriverRequest stop;
  stop.type = 5;
  stop.a = static_cast<std::uint32_t>(player);
  stop.d = stop.e = stop.f = -1;
  return stop;
}

}  // namespace orvek
