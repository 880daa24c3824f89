// terminal-run: runs the computer terminal on a data tree until its script
// ends, confirming every page and typing the answer on the soft keyboard with
// synthesized input, and writes the frame composed when the input window has
// fully opened (or, for a script without input, when its windows start to
// close) as a 640 x 480 24-bit BMP. Answers for several words are separated
// by commas. Prints "flag N" for every event flag the
// script requests and "sound 0x…" for every sound word, in order.
// A test program like make-sample-disc, not part of the runtime. The clock is
// left out, so the terminal shows its own time (21:35:12) and pictures are
// reproducible; the meters draw from the game's generator seeded with 1.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "events/computer_terminal.h"
#include "events/event_vm.h"
#include "events/screen_fade.h"
#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"
#include "sound/sound_requests.h"
#include "terminal_driver.h"

namespace {

constexpr const char* kUsage = "usage: terminal-run <data-tree> <script> <answer> <bmp>\n";
constexpr int kTickLimit = 20000;

struct PrintingSound final : orvek::SoundRequests {
  void sound_play_system_se(std::int32_t) override {}
  void sound_play_player_voice(std::int32_t) override {}
  void sound_play_adv_music(std::int32_t) override {}
  void sound_fade_out_all(bool, bool, std::int32_t) override {}
  void sound_play_system_midi(std::uint32_t word) override {
    char line[32];
    std::snprintf(line, sizeof line, "sound 0x%08x\n", word);
    std::cout << line;
  }
};

struct SilentMessages final : orvek::MessageDrawing {
  void draw_message(orvek::SceneRaster&, const orvek::GameMessage&, std::int32_t, std::int32_t, float,
                    std::uint32_t) override {}
};

int run(const std::filesystem::path& tree, std::uint32_t script, const std::string& answer,
        const std::filesystem::path& bmp) {
  // A room whose message table reaches the messages the scripts show.
  fixtures::EventRoomDesc room;
  room.program.start.yield();
  for (int i = 0; i < 32; ++i) room.messages.push_back(fixtures::text_message("MESSAGE " + std::to_string(i)));
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm events(fixtures::event_room(room), &game, &window);
  orvek::ComputerTerminal terminal(tree, {});
  terminal.clock = [] { return std::optional<orvek::LocalTime>(); };
  PrintingSound sound;
  SilentMessages messages;
  orvek::SceneRaster frame(640, 480);

  std::uint32_t& cb_flg = events.flags.word0(orvek::kCbFlg);
  cb_flg |= orvek::kTerminalRequest;
  events.com_num = script;
  orvek::console_srand(1);
  if (!terminal.open(events)) throw std::runtime_error("the terminal did not open");
  terminal_test::TerminalDriver driver(terminal_test::split_answers(answer));
  bool captured = false;
  for (int tick = 0; tick < kTickLimit && terminal.active; ++tick) {
    orvek::screen_fade_step(cb_flg);
    if (terminal.monitor == orvek::kMonitorShown) {
      const orvek::TerminalInput in = driver.next(*terminal.output);
      terminal.tick(in.dir, in.buttons, events, &sound);
      for (std::uint32_t i = 0; i < terminal.output->flag_count; ++i)
        std::cout << "flag " << terminal.output->flag_requests[i] << '\n';
      const orvek::TerminalOutput& out = *terminal.output;
      const bool input_open = out.md1 == 10 && (out.flg & orvek::kTerminalInputWindow);
      const bool closing = out.md1 == 20;
      if (!captured && terminal.active && (input_open || closing)) {
        terminal.draw(frame, messages, events);
        fixtures::write_file(bmp, orvek::bmp_image(frame.color, frame.width, frame.height));
        captured = true;
      }
    }
    terminal.update_back_color(events);
  }
  if (terminal.active) throw std::runtime_error("the script did not end");
  if (!captured) throw std::runtime_error("no frame was composed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    const std::string script = argv[2];
    if (script.size() != 1 || script[0] < '0' || script[0] > '7') throw std::runtime_error("script must be 0 to 7");
    return run(argv[1], static_cast<std::uint32_t>(script[0] - '0'), argv[3], argv[4]);
  } catch (const std::exception& e) {
    std::cerr << "terminal-run: " << e.what() << '\n';
    return 1;
  }
}
