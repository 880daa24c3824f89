// Bytes as a system message file: taken by the menu resources (their item
// names bound), messages of both tables read with message_by_index, expanded
// to plain text, drawn with draw_message and draw_glyph_run on a 640 x 480
// canvas and shown in a message window stepped through its pages and choices.
// Every call returns or throws std::runtime_error (std::out_of_range for none
// of them); the item names' bound keeps every text short, so that an input
// that names names thousands of times still ends within the fuzzer's timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "menus/game_message.h"
#include "menus/menu_canvas.h"
#include "menus/menu_resources.h"
#include "menus/message_window.h"

namespace {

using namespace orvek;

// Four 256 x 256 font pages with every cell inked, so that every glyph draws.
MenuResources& fuzz_resources() {
  static MenuResources* resources = [] {
    auto* r = new MenuResources;
    SceneTexture page;
    page.width = page.height = 256;
    page.pixels = make_texture_pixels(TexturePixels(256 * 256, 0xC0FFFFFFu));
    r->font_pages.assign(4, page);
    r->grey_pages = r->font_pages;
    return r;
  }();
  return *resources;
}

std::vector<std::uint32_t>& fuzz_canvas() {
  static std::vector<std::uint32_t> pixels(640 * 480);
  return pixels;
}

void show(const MenuResources& resources, const GameMessage& message) {
  MenuCanvas canvas(640, 480, fuzz_canvas().data());
  try {
    (void)message_text(message);
  } catch (const std::runtime_error&) {
  }
  try {
    draw_message(resources, canvas, message, 10, 10, 1.0f, 0xFFFFFFFFu, true, 1, 1.0f);
  } catch (const std::runtime_error&) {
  }
  try {
    draw_glyph_run(resources, canvas, message, 10.5f, 200.25f, 0xFFFFFFFFu, 0.8f, 0.8f, 1.0f, 40, true);
  } catch (const std::runtime_error&) {
  }
  MessageWindow window;
  try {
    window.set_message(message, 0);
    window.fast = 1;
    for (int tick = 0; tick < 120 && window.open; ++tick) {
      window.confirm = tick % 7 == 6;
      window.move = tick % 5 == 4 ? 1 : 0;
      window.step();
      // What the window shows, now and then (a drawing costs its glyphs).
      if (tick % 40 == 0)
        draw_message(resources, canvas, window.visible, 68, 374, 1.0f, 0xFFFFFFFFu, true, window.cursor_at, 1.0f);
    }
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MenuResources& resources = fuzz_resources();
  try {
    resources.load_message_file(Bytes(data, data + size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (const std::uint64_t base : {kItemNameTable, resources.system_table}) {
    for (std::uint32_t i = 0; i < 4; ++i) {
      GameMessage message;
      try {
        message = message_by_index(resources.message_file, base, i);
      } catch (const std::runtime_error&) {
        break;
      }
      if (message.empty() || message.back() != kMessageEnd || message.size() > kMaxMessageCodes) std::abort();
      show(resources, message);
      if (base == kItemNameTable) {
        try {
          (void)resources.item_name_text(i);
        } catch (const std::runtime_error&) {
        }
      }
    }
  }
  return 0;
}
