// The typewriter screen over the sample tree's pictures, font and messages:
// every phase's picture judged by typewriter_check.py (PIL, ImageMagick AE 0)
// from the same pictures and font pages: a green line of game mode 1 in slot
// 12, the bar on the fifth row for slot 15, player 1's save line while it
// types, the damaged mark, the arrows' blink, the dialogs and notes, and the
// drawing's errors; the pictures load once and must be three.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/find_program.h"
#include "fixtures/menu_data.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_save_room.h"
#include "menus/menu_resources.h"
#include "menus/typewriter_screen.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// The same constant goes to the checker as `background` in cases.json, so changing it here changes
// both sides of the comparison together.
constexpr std::uint32_t kTypewriterTestBack = 0xFF123456u;  // under the screen, which paints every pixel

// googletest builds a new fixture for each test, so the picture file that one test removes, or the
// textures it empties, do not reach another test.
struct TypewriterScreen : ::testing::Test {
  fixtures::TempDir dir;
  MenuResources resources;
  void SetUp() override {
    fixtures::write_menu_tree(dir.path());
    resources.load(dir.path(), "");
  }
};

// A screen whose slot 2 is in use (player 0, save room 4, 12 saves), slot 3
// damaged, slot 12 in use in game mode 1 and slot 15 by player 1.
TypewriterState typewriter_sample_screen() {
  TypewriterState t;
  t.active = true;
  // Slot numbers count from 1 and array indices from 0: slot 12 lies in slots[11], so a cursor of
  // 11 selects it.
  for (std::uint32_t i = 0; i < kSaveSlots; ++i) t.slots[i].slot = i + 1;
  // Takes the slot number, not the index, and fills only the fields the cases vary; the rest of
  // the summary keeps its defaults.
  const auto used = [&](std::uint32_t slot, std::uint32_t player, std::uint32_t room, std::uint32_t count,
                        std::uint32_t mode) {
    SaveSlotSummary& s = t.slots[slot - 1];
    s.present = true;
    s.player = player;
    s.save_room = room;
    s.save_count = count;
    s.game_mode = mode;
  };
  used(2, 0, 4, 12, 0);
  // Written with the index directly, so this 2 is slot 3, while the 2 given to used() above is
  // slot 2.
  t.slots[2].damaged = true;
  used(12, 0, 7, 5, 1);
  // A count of 99 must still draw; 100 is the value the error cases expect to be refused.
  used(15, 1, 18, 99, 2);
  return t;
}

// Strings are put between the quotes as they are, without escaping, so case names, paths and error
// texts must hold no quote or backslash. The message number is asked for only while the screen is
// active; otherwise 0 is written.
std::string typewriter_case_json(const std::string& name, const std::string& png, const std::string& error,
                                 const TypewriterState& t) {
  std::ostringstream o;
  o << "{\"name\": \"" << name << "\", \"png\": \"" << png << "\", \"error\": \"" << error << "\", \"mode\": " << t.mode
    << ", \"phase\": " << t.phase << ", \"cursor\": " << t.cursor << ", \"top\": " << t.top << ", \"wait\": " << t.wait
    << ", \"choice\": " << t.choice << ", \"shown\": " << t.shown
    << ", \"message\": " << (t.active ? typewriter_message_no(t) : 0) << ", \"slots\": [";
  for (std::size_t i = 0; i < t.slots.size(); ++i) {
    const SaveSlotSummary& s = t.slots[i];
    o << (i ? ", " : "") << "{\"slot\": " << s.slot << ", \"present\": " << (s.present ? "true" : "false")
      << ", \"damaged\": " << (s.damaged ? "true" : "false") << ", \"player\": " << s.player
      << ", \"save_count\": " << s.save_count << ", \"save_room\": " << s.save_room << ", \"game_mode\": " << s.game_mode
      << "}";
  }
  o << "]}";
  return o.str();
}

TEST_F(TypewriterScreen, EveryPhaseMatchesItsReference) {
  const auto compare = fixtures::find_program("compare");
  if (!compare) GTEST_SKIP() << "ImageMagick is not installed";
  const std::vector<fixtures::BundleImage> images = fixtures::sample_typewriter_images();
  std::ostringstream pictures;
  // The sample images are written out as PNG files for the checker, and their paths are listed in
  // bundle order, which ties each path to its picture number.
  for (std::size_t k = 0; k < images.size(); ++k) {
    const fs::path png = dir / ("picture" + std::to_string(k) + ".png");
    fixtures::write_png(png, images[k].width, images[k].height, images[k].argb);
    pictures << (k ? ", " : "") << "\"" << png.string() << "\"";
  }

  std::ostringstream cases;
  int n = 0;
  // Each case starts from a fresh sample screen, so `set` names only what differs from it and no
  // case depends on the one before.
  const auto add = [&](const std::string& name, const std::function<void(TypewriterState&)>& set) {
    TypewriterState t = typewriter_sample_screen();
    set(t);
    // A new buffer per case: a pixel the screen fails to paint keeps the background colour instead
    // of showing the previous case's picture.
    std::vector<std::uint32_t> px(640 * 480, kTypewriterTestBack);
    MenuCanvas canvas(640, 480, px.data());
    std::string error;
    // A runtime_error becomes part of the case, and the picture is saved as far as it was drawn.
    // The out_of_range of array::at is a logic_error and would pass this handler and fail the
    // test, so the window past the list is tried in TheErrorsOfTheDrawing instead.
    try {
      render_typewriter_screen(resources, canvas, t);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    const std::string png = (dir / (std::to_string(n) + ".png")).string();
    fixtures::write_png(png, 640, 480, px);
    // The counter moves on only here, after the file name was built from it: the first case is
    // 0.png with no comma before it, the second 1.png with one.
    cases << (n++ ? ", " : "") << typewriter_case_json(name, png, error, t);
  };
  add("the list, arrows shown", [](TypewriterState&) {});
  // The bar's row is the cursor less the top: 11 - 7 = 4, the fifth row counted from 1. The next
  // case gives 14 - 10 = 4, the same row at another place in the list.
  add("slot 12 of game mode 1, arrows hidden", [](TypewriterState& t) {
    t.cursor = 11;
    t.top = 7;
    t.wait = 25;
  });
  add("the bar on slot 15", [](TypewriterState& t) {
    t.cursor = 14;
    t.top = 10;
    t.wait = 19;
  });
  // Neighbouring counts such as 2 and 3, or 27 and 28, show a change that falls between two steps
  // of the typing. Cursor 14 is slot 15, the one slot of the sample that belongs to player 1.
  for (const std::int32_t shown : {2, 3, 7, 8, 10, 11, 12, 13, 14, 20, 27, 28}) {
    add("player 1 typing at " + std::to_string(shown), [shown](TypewriterState& t) {
      t.phase = kTypewriterTyping;
      t.cursor = 14;
      t.top = 10;
      t.shown = shown;
    });
  }
  add("player 0 typing at 9", [](TypewriterState& t) {
    t.phase = kTypewriterTyping;
    t.cursor = 1;
    t.shown = 9;
  });
  // Each mode adds nine cases: two slots by two choices for the confirm dialog, then five further
  // phases. Cursor 0 is slot 1, which the sample leaves at its defaults; cursor 1 is slot 2, which
  // is in use.
  for (const std::int32_t mode : {kTypewriterSaveMode, kTypewriterLoadMode}) {
    const std::string screen = mode == kTypewriterSaveMode ? "save: " : "load: ";
    for (const std::int32_t cursor : {0, 1}) {
      for (const std::int32_t choice : {0, 1}) {
        add(screen + "confirm slot " + std::to_string(cursor + 1) + ", choice " + std::to_string(choice),
            [=](TypewriterState& t) {
              t.mode = mode;
              t.phase = kTypewriterConfirmPhase;
              t.cursor = cursor;
              t.choice = choice;
            });
      }
    }
    for (const std::int32_t phase : {kTypewriterNoSave, kTypewriterIo, kTypewriterSuccess, kTypewriterError,
                                     kTypewriterExit}) {
      add(screen + "phase " + std::to_string(phase), [=](TypewriterState& t) {
        t.mode = mode;
        t.phase = phase;
        t.cursor = 1;
      });
    }
  }
  for (const std::int32_t choice : {0, 1})
    add("special save, choice " + std::to_string(choice), [choice](TypewriterState& t) {
      t.phase = kTypewriterSpecialSave;
      t.choice = choice;
    });
  // In these three initialisers the seventh, eighth and ninth values are the save count, the game
  // mode and the save room. They are positional, so a field added to or moved within
  // SaveSlotSummary changes their meaning. The cases are there for their error text, which goes
  // into the JSON with the picture.
  add("game mode 3", [](TypewriterState& t) { t.slots[0] = {1, true, "", 0, 0, 0, 0, 3, 4, false, false}; });
  add("100 saves", [](TypewriterState& t) { t.slots[0] = {1, true, "", 0, 0, 0, 100, 0, 4, false, false}; });
  add("typing without a save room", [](TypewriterState& t) {
    t.slots[0] = {1, true, "", 0, 0, 0, 1, 0, 0, false, false};
    t.phase = kTypewriterTyping;
    t.shown = 20;
  });

  const std::string script = std::string(ORVEK_SOURCE_DIR) + "/tests/menus/typewriter_check.py";
  std::ostringstream json;
  json << "{\"tree\": \"" << dir.path().string() << "\", \"compare\": \"" << *compare
       << "\", \"background\": " << kTypewriterTestBack << ", \"pictures\": ["
       << pictures.str() << "], \"cases\": [" << cases.str() << "]}";
  fixtures::write_text_file(dir / "cases.json", json.str());
  const fixtures::ProgramResult judged = fixtures::run_program("/usr/bin/python3", {script, (dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  // Exit status 0 alone would not show that the whole list was judged, so the count must match
  // too. The calls above add 3 + 12 + 1 + 18 + 2 + 3 = 39 cases, and the script has to print "39
  // cases, 0 differ".
  EXPECT_NE(judged.out.find(std::to_string(n) + " cases, 0 differ"), std::string::npos) << judged.out;
}

TEST_F(TypewriterScreen, TheErrorsOfTheDrawing) {
  std::vector<std::uint32_t> px(640 * 480);
  MenuCanvas canvas(640, 480, px.data());
  const struct {
    const char* row;
    std::function<void(TypewriterState&)> set;
    const char* error;
  } rows[] = {
      {"game mode 3", [](TypewriterState& t) { t.slots[1].game_mode = 3; },
       "typewriter: original file-name colour for game mode is unresolved"},
      {"100 saves", [](TypewriterState& t) { t.slots[1].save_count = 100; },
       "typewriter: save count outside original MesNumTbl"},
      {"typing without a save room",
       [](TypewriterState& t) {
         // The room is cleared in slots[1], so the cursor must be 1 as well for the typing to
         // concern that slot.
         t.slots[1].save_room = 0;
         t.phase = kTypewriterTyping;
         t.cursor = 1;
       },
       "typewriter: missing Type_Space save room"},
      {"a window past the list", [](TypewriterState& t) { t.top = 11; }, "array::at"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    TypewriterState t = typewriter_sample_screen();
    r.set(t);
    const std::string error = fixtures::error_of([&] { render_typewriter_screen(resources, canvas, t); });
    // A part of the text is enough because the last row holds just a fragment of the standard
    // library's own message. If nothing is thrown, the fragment is not found and the row fails.
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

TEST_F(TypewriterScreen, ThePicturesLoadOnceAndMustBeThree) {
  std::vector<std::uint32_t> px(640 * 480);
  MenuCanvas canvas(640, 480, px.data());
  const TypewriterState t = typewriter_sample_screen();
  render_typewriter_screen(resources, canvas, t);
  ASSERT_EQ(resources.screen_textures.size(), 3u);
  // With the file gone, the next draw can succeed only from the textures already held; a second
  // read would throw and fail the test.
  fs::remove(dir / kTypewriterPicturePath);
  render_typewriter_screen(resources, canvas, t);  // kept from the first use
  // A reload of the textures empties them; a bundle of two pictures is refused.
  std::vector<fixtures::BundleImage> two = fixtures::sample_typewriter_images();
  two.pop_back();
  fixtures::write_file(dir / kTypewriterPicturePath, fixtures::stage_bundle(two));
  // Needed before the two-picture bundle can be noticed: while the three textures are held, a draw
  // does not go back to the file. Emptying them makes the next draw load it and refuse it.
  resources.load_font_atlas();
  EXPECT_TRUE(resources.screen_textures.empty());
  EXPECT_EQ(fixtures::error_of([&] { render_typewriter_screen(resources, canvas, t); }),
            "typewriter requires original ITEM1/0144 textures (3)");
}

}  // namespace
