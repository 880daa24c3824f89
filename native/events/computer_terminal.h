#pragma once
// The computer terminal as the runtime shows it. A room event asks for it by
// setting 0x400000 in cb_flg and storing the script number in the event
// system's com_num; the host then opens it, steps its script machine
// (terminal_machine.h) once per tick while it is shown, and draws it. The
// screen fades to black (monitor 2), shows one black frame (monitor 3) and
// then shows the terminal (monitor 0) until the script ends; the sounds and
// event-flag requests the machine hands back are applied every tick, the
// machine's draw list is painted into the frame, the script's character is
// rendered into a small view through the character hook, and a room message
// shows under the screen while the script asks for one.
//
// The host owns one ComputerTerminal for the whole run; everything runs on
// the main thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/scene.h"
#include "events/terminal_machine.h"
#include "platform/local_time.h"

namespace orvek {

class EventVm;
class MessageDrawing;
class SceneRaster;
class SoundRequests;

// The cb_flg bit by which a room asks for the terminal.
inline constexpr std::uint32_t kTerminalRequest = 0x400000;

// Monitor phases.
inline constexpr std::int32_t kMonitorShown = 0;
inline constexpr std::int32_t kMonitorOpening = 2;  // the world fades to black
inline constexpr std::int32_t kMonitorBlack = 3;    // one black frame

// The terminal's pictures: the bundle file and its texture override set.
inline constexpr const char* kTerminalTextureFile = "archives/SYSTEM/0002.bin";
inline constexpr const char* kTerminalTextureSet = "computer";

// The character view: where it sits in the frame and how large it is.
inline constexpr std::int32_t kTerminalViewX = 448;
inline constexpr std::int32_t kTerminalViewY = 256;
inline constexpr std::int32_t kTerminalViewSize = 160;

class ComputerTerminal {
 public:
  // Character `character` posed with motion a at frame b into `scene`; false
  // when there is no such character (the host binds World::entity_scene).
  using CharacterHook = std::function<bool(std::int32_t character, std::int32_t a, std::int32_t b, Scene& scene)>;
  // The local time of day, empty when it cannot be had.
  using Clock = std::function<std::optional<LocalTime>()>;

  // Hooks empty, closed, counters 0, no output yet; the clock reads the
  // system's local time.
  ComputerTerminal(std::filesystem::path data_root, std::filesystem::path texture_override_dir);

  // Opens when cb_flg asks for the terminal and it is not open yet: takes
  // over the event system's flag words, starts the script machine on
  // com_num and fades the world to black over 5 frames.
  bool open(EventVm& events);
  // While open: monitor 2 becomes 3 once the fade has ended (back colour 0),
  // monitor 3 becomes 0 on the next call.
  void update_back_color(EventVm& events);
  // One tick while open in monitor 0: dir holds the held directions (1 up,
  // 2 down, 4 left, 8 right), pressed the tick's pressed buttons. Plays the
  // machine's sounds (when sound is given), sets its flags in bank 1 and,
  // once the script has ended, closes: restores the flag words, fades back
  // over 3 frames and calls the close hook.
  void tick(std::uint32_t dir, std::uint32_t pressed, EventVm& events, SoundRequests* sound);
  // Paints the terminal into the frame: nothing while closed or in monitor 2,
  // black in monitor 3, else the machine's draw list, the character view and
  // the room message. Throws "computer terminal textures missing" when the
  // terminal's bundle has fewer than three pictures (and the loader's errors).
  void draw(SceneRaster& frame, MessageDrawing& resources, EventVm& events);

  // The text grid as 11 lines (trailing spaces removed) and the two typed
  // words.
  void export_text();
  // The character of the view rendered into the frame's 160 x 160 window.
  void draw_character_view(SceneRaster& frame);

  CharacterHook character_hook;
  std::function<void()> close_hook;  // the host binds World::stand_player_motion
  Clock clock;
  std::filesystem::path data_root;
  std::filesystem::path texture_override_dir;

  bool active = false;               // "active" in the state dump
  std::int32_t monitor = 0;          // kMonitorShown, kMonitorOpening or kMonitorBlack
  std::uint32_t pending_buttons = 0;  // ORed into the next tick's buttons
  std::int32_t character_gaps = 0;   // views without a character scene
  std::int32_t message_gaps = 0;     // room messages that could not be fetched or drawn
  std::int32_t close_gaps = 0;       // ends without a close hook
  std::unique_ptr<TerminalOutput> output;  // allocated on the first open
  std::vector<SceneTexture> textures;
  bool textures_loaded = false;
  int texture_mods = 0;              // the texture-mods switch the textures were loaded under
  std::vector<std::string> lines;
  std::array<std::string, 2> words;

 private:
  void load_textures();
  std::vector<TerminalDrawItem> sorted_;  // reused by draw
  Scene character_scene_;                 // reused by draw_character_view
};

// One sprite of the draw list into a frame colour buffer (0xAARRGGBB, rows of
// width): each covered pixel samples the texel under its centre, multiplies
// it by the item's colour and writes it opaque (blend 0) or blends it by
// texel alpha times colour alpha (blend 1).
void draw_terminal_sprite(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                          const TerminalDrawItem& item, const SceneTexture& texture);

// One fill of the draw list: its rectangle blended with its colour by the
// colour's alpha; alpha 0 changes nothing.
void draw_terminal_fill(std::uint32_t* pixels, std::int32_t width, std::int32_t height, const TerminalDrawItem& item);

}  // namespace orvek
