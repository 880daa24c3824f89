#pragma once
// The game clear: when a room script signals the end of the game, one state
// machine scores the clear, grades it, records best times and clear flags in
// the live system record, says what was newly opened, saves the system file
// (showing the system-data messages while it works) and runs the results
// display that the ranking screen draws, until a press leaves it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "session/system_file.h"

namespace orvek {

// What the clear sequence reads of the running game, built afresh each tick.
struct ClearInfo {
  std::int32_t game_mode = 0;     // 0 the main game, 3 the timed mode; 1 and 2 are not scored
  std::int32_t character = 0;     // 0..3
  std::uint32_t variant = 0;      // non-zero: the fifth time table and best-time slot 4
  bool second_half = false;       // the stage word is above 5
  std::int32_t clear_time = 0;    // game time, sixtieths of a second
  std::int32_t save_count = 0;
  std::int32_t retry_count = 0;
  std::int32_t item20_count = 0;  // uses of item 20
  // Flag n of event banks 1, 7 and 8; a missing test counts as a clear flag.
  std::function<bool(std::uint32_t)> flag_1, flag_7, flag_8;
};

// The best a clear can be graded; rank values run 1, 2, 4, 8, 16, 32.
inline constexpr std::int32_t kBestRank = 1;
inline constexpr std::int32_t kNoRank = 32;

// The base score of a clear time in a game mode: "GameClearScore: ply_id
// uninitialised for gm_mode 1/2 (ranking.c:1022-1036)" for modes other than
// 0 and 3.
std::int32_t GameClearScore(std::int32_t clear_time, std::int32_t game_mode, std::int32_t character,
                            std::uint32_t variant);

// The rank of a score. Flag 75 grades a main-game clear one lower (unless
// display is set or the grade is already the last) and gives a timed slot
// without a best time no rank (32).
std::int32_t game_clear_rank(std::int32_t score, bool display, std::int32_t game_mode, std::int32_t character,
                             std::uint32_t variant, bool flag75, const std::array<std::uint32_t, 8>& best_times);

// An unlock notice: a message of the system table and where it is drawn.
struct ClearNotice {
  std::int32_t message = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// Steps of the sequence and phases of its display.
inline constexpr std::int32_t kClearCompute = 0;
inline constexpr std::int32_t kClearPause = 1;
inline constexpr std::int32_t kClearSave = 3;
inline constexpr std::int32_t kClearDisplay = 4;
inline constexpr std::int32_t kClearEnd = 5;

// Pad bits the sequence reads.
inline constexpr std::uint32_t kClearPadStart = 0x800;
inline constexpr std::uint32_t kClearPadConfirmOrCancel = 0x1800;

struct SystemSaveState {
  bool active = false;
  std::int32_t step = kClearCompute;
  std::int32_t compute_ticks = 0;
  bool initialised = false;
  std::int32_t ending_message = 277;  // the wallpaper bundle's file number
  bool second_half = false;           // the wallpaper's archive: ITEM1 or ITEM2

  // Display counters.
  std::int32_t display_phase = 0;
  std::int32_t results_alpha = 0;  // 0..255, counted up by 12
  std::int32_t wait_ticks = 0;
  std::int32_t count_up_steps = 0;
  bool skip_request = false;

  // Unlock notices: shown last first, each fading in, held, fading out.
  std::int32_t notice_alpha_value = 0;
  std::int32_t notice_alpha_step = 0;
  std::int32_t notices_left = 0;
  std::array<ClearNotice, 2> notice_list{};

  // Results.
  std::int32_t score = 0;
  std::int32_t rank = 0;
  std::int32_t shown_time = 0;
  std::int32_t record_kind = 0;  // 0 none, 1 a new best, 2 the first time
  std::int32_t game_mode = 0;
  std::int32_t clear_time = 0;
  std::int32_t save_count = 0;
  std::int32_t retry_count = 0;
  bool flag75 = false;
  std::int32_t best_time_rank = 0;

  // The screen fade: bit 0 of the flags while it runs.
  std::uint32_t fade_flags = 0;
  float fade_value = 0.0f;
  float previous_fade_value = 0.0f;
  float fade_step = 0.0f;

  // Published for drawing each tick.
  bool results_shown = false;
  std::int32_t results_alpha_copy = 0;
  std::int32_t shown_notice_message = -1;
  std::int32_t shown_notice_alpha = 0;
  float shown_notice_x = 0.0f;
  float shown_notice_y = 0.0f;
  std::int32_t system_message_type = -1;

  // Requests the host carries out once: a BGM, a music fade; -1 none.
  std::int32_t bgm_request = -1;
  std::int32_t fade_request = -1;

  // The system-file save flow.
  bool save_running = false;
  std::int32_t save_state = 0;
  std::int32_t save_sub_step = 0;
  std::int32_t save_message_type = 0;
  std::int32_t save_result = 0;  // 1 cancelled, 2 saved
  CONFIGFILE save_scratch;

  // Resets every field and sets the sequence running.
  void start();
  // One tick: 0 while running; at the end 1 when the game mode is below 3,
  // else 2. live is the live system record, whose clear flags the host keeps
  // equal to event flag bank 16 word 0.
  std::int32_t tick(std::uint32_t pressed, const ClearInfo& info, CONFIGFILE& live,
                    const std::filesystem::path& saves);

  // Steps of the sequence, public for their tests.
  void compute_results(const ClearInfo& info, CONFIGFILE& live);
  // The system-file save, one call per tick; it publishes its message type.
  void save_step(std::uint32_t pressed, CONFIGFILE& live, const std::filesystem::path& saves);
  void display_step(std::uint32_t pressed, const ClearInfo& info, const CONFIGFILE& live);

  // The notice shown this tick (message -1: none).
  std::int32_t notice_message() const { return shown_notice_message; }
  float notice_x() const { return shown_notice_x; }
  float notice_y() const { return shown_notice_y; }
  std::int32_t notice_alpha() const { return shown_notice_alpha; }

 private:
  void queue_notice(std::int32_t message, float x, float y);
  void enter_display();
};

}  // namespace orvek
