#pragma once
// The ranking screen: what the game clear shows in place of the game view,
// redrawn whole every presented frame from its state. The system-data
// messages while the system file is saved, then the ending's wallpaper with
// the results (rank letters, times and counts), the fade, and the unlock
// notice of the moment.
#include <cstdint>

#include "menus/menu_resources.h"
#include "session/system_save.h"

namespace orvek {

void render_ranking_screen(MenuResources& resources, MenuCanvas& canvas, const SystemSaveState& state);

// One rank letter (A for 1 ... F for 32). Throws "DispRank: rank outside
// AllRanking values" for any other value.
void DispRank(const MenuResources& resources, MenuCanvas& canvas, float x, float y, std::uint32_t colour,
              std::int32_t rank);

// Fields of a shown time.
inline constexpr std::uint32_t kRankingHours = 8;
inline constexpr std::uint32_t kRankingMinutes = 4;
inline constexpr std::uint32_t kRankingSeconds = 2;
inline constexpr std::uint32_t kRankingHundredths = 1;

// A time in sixtieths of a second as digits from (x, y): the timed mode
// (game mode 3) shows at most 59'59"99, the others at most 99:59:59.
void draw_ranking_time(const MenuResources& resources, MenuCanvas& canvas, float x, float y, std::int32_t time,
                       std::uint32_t colour, std::uint32_t fields, std::int32_t game_mode);

// Message n of the system table, whole, at scale 1.
void draw_ranking_message(const MenuResources& resources, MenuCanvas& canvas, std::uint32_t n, float x, float y,
                          std::uint32_t colour);

// One glyph of the plain pages at (x, y).
void draw_single_glyph(const MenuResources& resources, MenuCanvas& canvas, std::uint16_t code, float x, float y,
                       std::uint32_t colour);

// A wallpaper texture over (x, y, width, height), texture coordinates (0, 0)
// to (u, v), in the grey vertex colour.
void draw_wallpaper_texture(MenuCanvas& canvas, const SceneTexture& texture, float x, float y, float width,
                            float height, float u, float v);

}  // namespace orvek
