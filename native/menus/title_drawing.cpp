/*
 * Paints the title screen from the TitleDrawState that TitleMenu::step leaves behind, without
 * changing the menu. The layers go back to front: black or the background, then the press-start
 * row or the five menu rows with their shadows, then the full-screen fades over all of it.
 */
#include <algorithm>
#include <string_view>

#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/title_menu.h"

namespace orvek {

namespace {

constexpr std::int32_t kTitleSheet = 2;
constexpr std::int32_t kTitleRowX = 64;
constexpr std::int32_t kTitleRowWidth = 513;
constexpr std::int32_t kTitleRowHeight = 33;
constexpr std::int32_t kTitleShadow = 3;
constexpr std::uint32_t kTitleUnselected = 0x7F7F7F;

// An alpha of the draw state as the byte of a colour.
std::uint32_t title_alpha(float alpha) {
  // Clamped because a fading item's alpha is blink plus pulse, which could leave the byte's range
  // and spill into other bits.
  return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(alpha), 0, 255)) << 24;
}

}  // namespace

void TitleMenu::draw_title(MenuCanvas& canvas, MenuResources& resources) const {
  if (draw.mode == 0) {
    canvas.fill_rect(0, 0, canvas.width, canvas.height, 0xFF000000u);
  } else {
    resources.draw_title_background(canvas);
  }
  // Modes 2 and 3 are the ones that dereference the sheet, so the others leave it null.
  const SceneTexture* sheet = draw.mode >= 2 ? &resources.title_texture(kTitleSheet) : nullptr;
  if (draw.mode == 2)
    canvas.blit_scaled(*sheet, 64, 304, 512, 32, 0, 32, 512, 32, title_alpha(draw.blink) | 0xFFFFFFu);

  if (draw.mode == 3) {
    const std::uint32_t shadow = title_alpha(draw.blink);
    const std::uint32_t alpha = draw.menu_fading ? title_alpha(draw.item_alpha) : 0xFF000000u;
    const auto colour_of = [&](std::int32_t item) {
      // The cursor counts all five rows: 0 to 2 are cut from the sheet, 3 and 4 are the texts
      // below.
      return alpha | (item == title_cursor ? draw.item_colour & 0xFFFFFFu : kTitleUnselected);
    };
    for (std::int32_t item = 0; item < 3; ++item) {
      const std::int32_t y = 240 + 32 * item;
      const std::int32_t sy = 64 + 32 * item;
      canvas.blit_scaled(*sheet, kTitleRowX + kTitleShadow, y + kTitleShadow, kTitleRowWidth, kTitleRowHeight, 0, sy,
                         kTitleRowWidth, kTitleRowHeight, shadow);
      canvas.blit_scaled(*sheet, kTitleRowX, y, kTitleRowWidth, kTitleRowHeight, 0, sy, kTitleRowWidth,
                         kTitleRowHeight, colour_of(item));
    }
    constexpr std::string_view texts[] = {"MULTIPLAYER", "QUIT"};
    for (std::int32_t k = 0; k < 2; ++k) {
      // Centres the text in the row: one 113 pixels wide starts at 64 + 400 / 2 = 264.
      const std::int32_t x = kTitleRowX + (kTitleRowWidth - ascii_text_width(texts[k], 1.0f)) / 2;
      const std::int32_t y = 336 + 32 * k;
      draw_text_scaled(resources, canvas, texts[k], x + kTitleShadow, y + kTitleShadow, 1.0f, shadow, 1.0f);
      draw_text_scaled(resources, canvas, texts[k], x, y, 1.0f, colour_of(3 + k), 1.0f);
    }
  }

  // The white flash, the black fade and the dimming, in this order.
  const MenuFade overlays[] = {{0xFFFFFFu, draw.flash},
                               {0x000000u, draw.black ? static_cast<std::uint32_t>(draw.black_level * 255) : 0u},
                               {0x00000Fu, static_cast<std::uint32_t>(draw.dimming * 255)}};
  canvas.fade_toward_each(overlays);
}

}  // namespace orvek
