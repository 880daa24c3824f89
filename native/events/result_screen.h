#pragma once
// The result screen shown after the game ends (counters, ranking panels).
//
// Stand-in: the screen comes with the scripted-screens subsystem. Until then
// it never becomes active, so its tick and drawing have nothing to do.
#include <cstdint>
#include <functional>

namespace orvek {

class EventVm;
class GameSound;
class SceneRaster;
struct ItemWork;
struct StatusScreen;

struct ResultScreen {
  std::function<void()> callback;
  std::uint8_t active = 0;
  std::uint8_t stand_motion = 0;  // the player's stand motion was started by the screen
  std::uint32_t counters[4] = {};

  void tick(std::uint32_t pad_mask, std::uint32_t pad_trigger, ItemWork& items, StatusScreen& status,
            EventVm* events, GameSound& sound);
  void draw(SceneRaster& frame);
};

}  // namespace orvek
