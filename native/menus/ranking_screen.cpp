/*
 * Draws the ranking screen from the save state, which it only reads. render_ranking_screen()
 * paints back to front: black, the system message, then, if results are shown, the wallpaper, the
 * result rows, the fade and last the notice. The rows depend on the game mode and are built from
 * messages, counts, times and rank letters placed at fixed positions. Wallpapers are the one thing
 * kept between frames, in the menu resources.
 */
#include "menus/ranking_screen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"

namespace orvek {

namespace {

constexpr std::uint32_t kRankingBlack = 0xFF000000u;
constexpr std::uint32_t kRankingWallpaperColour = 0xFF808080u;
constexpr std::uint16_t kRankingColon = 26;
constexpr std::uint16_t kRankingApostrophe = 7;
constexpr std::uint16_t kRankingDoubleQuote = 2;
constexpr std::uint16_t kRankingDigit0 = 16;
constexpr std::uint16_t kRankingLetterA = 33;

// Takes one digit, 0 to 9; 7 gives glyph 23. Callers split and limit their numbers first.
std::uint16_t ranking_digit(std::int32_t d) { return static_cast<std::uint16_t>(kRankingDigit0 + d); }

// The wallpaper of the ending, loaded on first use and kept; a failed load
// keeps nothing, so the next frame tries again.
const std::vector<SceneTexture>& ranking_wallpaper(MenuResources& resources, const SystemSaveState& state) {
  // The half of the game picks the archive and the ending message picks the entry, so each pair
  // has its own cached wallpaper.
  const std::pair<std::uint8_t, std::uint32_t> key{static_cast<std::uint8_t>(state.second_half ? 1 : 0),
                                                   static_cast<std::uint32_t>(state.ending_message)};
  if (const auto found = resources.wallpapers.find(key); found != resources.wallpapers.end()) return found->second;
  const std::string archive = key.first == 0 ? "ITEM1" : "ITEM2";
  const std::string number = archive_entry_name(key.second);
  std::vector<SceneTexture> textures =
      load_texture_bundle_file(resources.data_root / "archives" / archive / (number + ".bin"), resources.data_root,
                               resources.mods_root, std::filesystem::path("ranking") / (archive + "-" + number));
  // Checked before the textures are stored, so the drawing can use entries 0 and 1 of any cached
  // wallpaper without a test.
  if (textures.size() < 2)
    throw std::runtime_error("ranking wallpaper requires original " + archive + "/" + number + " textures (2)");
  return resources.wallpapers[key] = std::move(textures);
}

// The system-data message of this tick, each line centred.
void ranking_system_message(const MenuResources& resources, MenuCanvas& canvas, std::int32_t type) {
  const GameMessage text = system_save_message(type);
  float y = system_save_message_top(type);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    float width = 0;
    while (end < text.size() && text[end] != kMessageNewLine && text[end] != kMessageEnd) {
      const std::uint16_t code = text[end];
      // Widths are summed at full size and scaled afterwards. Codes that are neither a glyph nor a
      // space add nothing.
      width += code < glyph_width_table.size() ? glyph_width_table[code] : code == kMessageSpace ? 14 : 0;
      ++end;
    }
    width *= 0.75f;
    GameMessage line(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end));
    line.push_back(kMessageEnd);
    draw_glyph_run(resources, canvas, line, 320.0f - width / 2, y, 0xFFFFFFFFu, 0.75f, 0.75f, 0.75f, 0, false);
    y += 22.5f;
    if (end >= text.size() || text[end] == kMessageEnd) break;
    // Steps over the line break. Two breaks in a row make an empty line, which still moves y down.
    start = end + 1;
  }
}

// Two digits of a count 0..99.
void ranking_count(const MenuResources& resources, MenuCanvas& canvas, std::int32_t count, float y,
                   std::uint32_t colour) {
  // The clamp keeps both digits in range: 123 shows as 99 and 5 as 05.
  const std::int32_t n = std::clamp(count, 0, 99);
  draw_single_glyph(resources, canvas, ranking_digit(n / 10), 544, y, colour);
  draw_single_glyph(resources, canvas, ranking_digit(n % 10), 572, y, colour);
}

void ranking_results(const MenuResources& resources, MenuCanvas& canvas, const SystemSaveState& state) {
  // Clamped before the shift, since the alpha must fit the top byte of the colour. The same alpha
  // goes into each colour below, so the rows fade in and out together.
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(state.results_alpha_copy, 0, 255)) << 24;
  const std::uint32_t white = a | 0xFFFFFF, green = a | 0x20FF20;
  // Modes 0 and 3 have their own layouts; with another mode only the wallpaper shows.
  if (state.game_mode == 0) {
    draw_ranking_message(resources, canvas, 265, 64, 64, white);
    draw_ranking_message(resources, canvas, 269, 32, 175, white);
    draw_ranking_message(resources, canvas, 270, 32, 240, white);
    draw_ranking_message(resources, canvas, 271, 32, 304, white);
    draw_ranking_message(resources, canvas, 272, 32, 368, white);
    DispRank(resources, canvas, 576, 175, white, state.rank);
    draw_ranking_time(resources, canvas, 416, 240, state.clear_time, white,
                      kRankingHours | kRankingMinutes | kRankingSeconds, 0);
    ranking_count(resources, canvas, state.save_count, 304, white);
    ranking_count(resources, canvas, state.retry_count, 368, white);
  } else if (state.game_mode == 3) {
    draw_ranking_message(resources, canvas, 264, 121, 64, white);
    draw_ranking_message(resources, canvas, 266, 40, 128, white);
    draw_ranking_message(resources, canvas, 268, 119, 224, white);
    draw_ranking_message(resources, canvas, 269, 78, 328, white);
    draw_ranking_message(resources, canvas, 267, 360, 128, green);
    draw_ranking_message(resources, canvas, 268, 439, 224, green);
    draw_ranking_message(resources, canvas, 269, 398, 328, green);
    constexpr std::uint32_t timed = kRankingMinutes | kRankingSeconds | kRankingHundredths;
    // Any record_kind but 0 turns this time red, while only kind 2 also turns the right-hand time
    // red.
    draw_ranking_time(resources, canvas, 88, 264, state.clear_time,
                      a | (state.record_kind != 0 ? 0xFF2020u : 0xFFFFFFu), timed, 3);
    draw_ranking_time(resources, canvas, 408, 264, state.shown_time,
                      a | (state.record_kind == 2 ? 0xFF2020u : 0x20FF20u), timed, 3);
    if (!state.flag75) DispRank(resources, canvas, 149, 368, white, state.rank);
    // Without a ranked best time the letter is left out.
    if (state.best_time_rank != kNoRank) DispRank(resources, canvas, 469, 368, green, state.best_time_rank);
  }
}

// Darkens the canvas by the fade of the previous tick.
void ranking_fade(MenuCanvas& canvas, float fade) {
  // Drops the fraction and keeps the low byte: 0 leaves the canvas alone and 255 makes it black.
  const std::uint32_t b = static_cast<std::uint32_t>(static_cast<std::int32_t>(fade)) & 0xFF;
  if (b == 0) return;
  // Turns the fade into a weight out of 128. A fade of 127 keeps 64, so a channel of 255 becomes
  // (255 * 64 + 64) >> 7 = 128; a fade of 255 keeps 0.
  const std::uint32_t keep = 128 - ((b + 1) >> 1);
  const auto channel = [keep](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * keep + 64) >> 7); };
  const std::size_t count = static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = canvas.pixels[i];
    canvas.pixels[i] =
        0xFF000000u | channel((p >> 16) & 0xFF) << 16 | channel((p >> 8) & 0xFF) << 8 | channel(p & 0xFF);
  }
}

}  // namespace

void draw_single_glyph(const MenuResources& resources, MenuCanvas& canvas, std::uint16_t code, float x, float y,
                       std::uint32_t colour) {
  const GameMessage codes = {code, kMessageEnd};
  draw_glyph_run(resources, canvas, codes, x, y, colour, 1, 1, 1, 0, false);
}

void draw_ranking_message(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, float x, float y,
                          std::uint32_t colour) {
  draw_glyph_run(resources, canvas, resources.message(n), x, y, colour, 1, 1, 1, 0, false);
}

// u and v are the share of the texture that is shown, counted from its top left corner, so 0.5 for
// u uses the left half. The corners go top left, top right, bottom left, bottom right.
void draw_wallpaper_texture(MenuCanvas& canvas, const SceneTexture& texture, float x, float y, float width,
                            float height, float u, float v) {
  const QuadVertex quad[4] = {{x, y, 0, 0, kRankingWallpaperColour, 0, 0},
                              {x + width, y, u, 0, kRankingWallpaperColour, 0, 0},
                              {x, y + height, 0, v, kRankingWallpaperColour, 0, 0},
                              {x + width, y + height, u, v, kRankingWallpaperColour, 0, 0}};
  canvas.draw_quad(texture, quad);
}

// Ranks are powers of two, and each doubling moves one letter on: 1 is A, 2 is B, 4 is C. A value
// such as 3 or 0 never matches and throws once the search reaches kNoRank.
void DispRank(const MenuResources& resources, MenuCanvas& canvas, float x, float y, std::uint32_t colour,
              std::int32_t rank) {
  std::uint16_t letter = kRankingLetterA;
  for (std::int32_t value = 1; value != rank; value *= 2, ++letter)
    if (value >= kNoRank) throw std::runtime_error("DispRank: rank outside AllRanking values");
  draw_single_glyph(resources, canvas, letter, x, y, colour);
}

// Writes the fields asked for from left to right, moving x past each one, so a field that is left
// out takes no room. Time is in sixtieths of a second: 223530 splits into 1 hour, 2 minutes, 5
// seconds and 50 hundredths.
void draw_ranking_time(const MenuResources& resources, MenuCanvas& canvas, float x, float y, std::int32_t time,
                       std::uint32_t colour, std::uint32_t fields, std::int32_t game_mode) {
  std::int32_t h = time / 216000, m = time / 3600 % 60, s = time / 60 % 60;
  std::int32_t c = time % 60 * 10 / 6;
  if (game_mode == 3) {
    h = 0;
    // Mode 3 shows no hours, so from one hour up the time stays at 59'59"99 and does not wrap
    // round to small values.
    if (time >= 216000) m = 59, s = 59, c = 99;
  } else if (h >= 100) {
    // Two digits are all the hours have room for, so longer times stay at 99:59:59.
    h = 99, m = 59, s = 59;
  }
  const auto glyph = [&](std::uint16_t code, float at) { draw_single_glyph(resources, canvas, code, at, y, colour); };
  const bool hours = (fields & kRankingHours) != 0;
  if (hours) {
    glyph(ranking_digit(h / 10), x);
    glyph(ranking_digit(h % 10), x + 20);
    glyph(kRankingColon, x + 40);
    x += 54;
  }
  if (fields & kRankingMinutes) {
    // Leading minutes drop a zero in the tens, but the units keep their place. After hours the
    // zero is needed, as in 1:02.
    if (hours || m / 10 != 0) glyph(ranking_digit(m / 10), x);
    glyph(ranking_digit(m % 10), x + 20);
    glyph(hours ? kRankingColon : kRankingApostrophe, x + 40);
    x += 40 + 14;
  }
  if (fields & kRankingSeconds) {
    glyph(ranking_digit(s / 10), x);
    glyph(ranking_digit(s % 10), x + 20);
    x += 40;
    // The double quote belongs to the style without hours; after hours the seconds end the text
    // bare.
    if (!hours) {
      glyph(kRankingDoubleQuote, x);
      x += 14;
    }
  }
  if (fields & kRankingHundredths) {
    glyph(ranking_digit(c / 10), x);
    glyph(ranking_digit(c % 10), x + 20);
  }
}

void render_ranking_screen(MenuResources& resources, MenuCanvas& canvas, const SystemSaveState& state) {
  // Clears the whole canvas first, so nothing of the previous frame remains when no results are
  // shown.
  canvas.fill_rect(0, 0, canvas.width, canvas.height, kRankingBlack);
  if (state.system_message_type >= 0) ranking_system_message(resources, canvas, state.system_message_type);
  if (!state.results_shown) return;
  const std::vector<SceneTexture>& wallpaper = ranking_wallpaper(resources, state);
  // The two textures join at x 512 to fill 640 by 480. The second is drawn 128 wide from the left
  // half of its image.
  draw_wallpaper_texture(canvas, wallpaper[0], 0, 0, 512, 480, 1.0f, 0.93f);
  draw_wallpaper_texture(canvas, wallpaper[1], 512, 0, 128, 480, 0.5f, 0.93f);
  ranking_results(resources, canvas, state);
  // Comes after the wallpaper and rows, which it darkens, and before the notice, which therefore
  // keeps its full brightness during a fade.
  ranking_fade(canvas, state.previous_fade_value);
  // A negative message number means there is no notice; the test also keeps it from being cast to
  // a huge unsigned index.
  if (state.notice_message() >= 0) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(state.notice_alpha(), 0, 255));
    draw_ranking_message(resources, canvas, static_cast<std::uint32_t>(state.notice_message()), state.notice_x(),
                         state.notice_y(), alpha << 24 | 0xFFFFFF);
  }
}

}  // namespace orvek
