#pragma once
// Recording doubles of the host services the scripted screens call, for
// their tests: the sounds asked for and the messages drawn.
#include <cstdint>
#include <vector>

#include "menus/message_drawing.h"
#include "sound/sound_requests.h"

namespace screen_test {

// Keeps the system sound effects and the system MIDI words, each in the order
// asked for; the other requests are dropped.
struct SoundLog final : orvek::SoundRequests {
  std::vector<std::int32_t> se;
  std::vector<std::uint32_t> words;
  void sound_play_system_se(std::int32_t n) override { se.push_back(n); }
  void sound_play_player_voice(std::int32_t) override {}
  void sound_play_adv_music(std::int32_t) override {}
  void sound_fade_out_all(bool, bool, std::int32_t) override {}
  void sound_play_system_midi(std::uint32_t word) override { words.push_back(word); }
};

struct Drawn {
  orvek::GameMessage message;
  std::int32_t x, y;
  float scale;
  std::uint32_t color;
};

// Keeps every message drawn, with where, how large and in which colour.
struct RecordingMessages final : orvek::MessageDrawing {
  std::vector<Drawn> drawn;
  void draw_message(orvek::SceneRaster&, const orvek::GameMessage& message, std::int32_t x, std::int32_t y,
                    float scale, std::uint32_t color) override {
    drawn.push_back({message, x, y, scale, color});
  }
};

}  // namespace screen_test
