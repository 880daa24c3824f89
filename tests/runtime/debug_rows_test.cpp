// The thirty debug rows on a host without a data tree: their order, the item
// rows on copies that only a success writes back, the lists that follow the
// game, the rows that close the menu, the video rows through the settings
// store and the renderer row with its holder.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/texture_overrides.h"
#include "fixtures/bytes.h"
#include "host_support.h"
#include "menus/item_tables.h"
#include "runtime/quick_save.h"
#include "runtime/renderer_selection.h"

namespace {

using namespace orvek;

// The row's current list.
std::vector<DebugChoice> row_list(const Host& h, const std::string& id) {
  // The row is found by id, so a test need not know its position. The list is asked for anew on
  // each call, so a test can change the host and read the same row again.
  for (std::uint32_t i = 0; i < h.debug_menu->rows.size(); ++i)
    if (h.debug_menu->rows[i].id == id) return h.debug_menu->choices(i);
  // An unknown id throws instead of giving an empty list, so a misspelt id cannot pass for a row
  // that offers nothing.
  throw std::logic_error("no row " + id);
}

// OK on row `id` with `value`: the status line afterwards.
std::string apply_row(Host& h, const std::string& id, std::uint32_t value) {
  // The order matters: apply takes no argument and acts on what select_value has just chosen. The
  // menu need not be open, and a refusal comes back as a status text beginning with "Error: ".
  h.debug_menu->select_value(id, value);
  h.debug_menu->apply();
  return h.debug_menu->status;
}

// The first item ids whose attribute row says weapon, and one that says
// neither weapon nor file and takes one cell.
std::vector<std::uint32_t> weapon_ids() {
  // The ids come out in ascending order and without id 0. The equip list test relies on this order
  // when it compares its first weapon with weapon_ids()[0].
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 1; id <= 145; ++id)
    if (item_attributes[id].flags & kItemWeapon) ids.push_back(id);
  return ids;
}
// Stacking items are passed over as well, so one more of the item cannot go into a cell that
// already holds it. Tests that give this item to a full bank depend on that.
std::uint32_t plain_item() {
  for (std::uint32_t id = 1; id <= 145; ++id) {
    const std::uint16_t f = item_attributes[id].flags;
    if (!(f & (kItemWeapon | kItemTwoCells | kItemStacks)) && file_item_bits(id) == 0) return id;
  }
  throw std::logic_error("no plain item");
}

// Every cell 1 to 11 of the current bank holds one plain item.
void fill_bank(ItemWork& items) {
  // Cell 0 is not an item but the number of the equipped cell, and 0 there means nothing is
  // equipped. The items start at cell 1.
  std::uint32_t* bank = items.current_bank();
  bank[0] = 0;
  // An item word has the id in its upper 16 bits. The shift binds tighter than the or, so id 5
  // would give 0x00050001.
  for (std::uint32_t cell = 1; cell <= 11; ++cell) bank[cell] = plain_item() << 16 | 1;
  // Eleven used cells are more than the eight that the bag row accepts without the bag, so the bag
  // has to be there for this state to be consistent.
  items.side_pack = 1;
}

// Positions count as well as names here: other tests read rows[1] as equip and rows[7] as hp, so a
// row inserted before those breaks them too.
TEST(DebugRows, ThirtyRowsInOrderAndASecondRegistrationFails) {
  auto host = hosttest::records_host();
  std::vector<std::string> ids;
  for (const DebugAction& row : host->debug_menu->rows) ids.push_back(row.id);
  const std::vector<std::string> expected{
      "character",  "equip",         "room",        "spawn",        "computer",  "give_count",
      "give",       "hp",            "side_pack",   "enemy_ai",     "enemy_attacks", "player_ai",
      "wireframe",  "third_person",  "texture_mods", "snapshot_save", "snapshot_load", "video",
      "framerate",  "upscaler",      "framegen",    "sharpness",    "postfx",    "widescreen",
      "fullscreen", "renderer",      "player2",     "player2_door", "player2_model", "resume"};
  EXPECT_EQ(ids, expected);
  // The second row has a usable list, selection and action, which leaves the repeated id as the
  // reason for the refusal.
  DebugAction again("hp", "Health / HP", "", [] { return std::vector<DebugChoice>{{1, "1"}}; }, [] { return 1u; },
                    [](std::uint32_t) { return std::string(); });
  try {
    host->debug_menu->add_action(std::move(again));
    FAIL() << "a second hp row was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "duplicate debug action: hp");
  }
}

TEST(DebugRows, EquipTakesOffAddsAMissingWeaponAndRefusesAFullBank) {
  const std::vector<std::uint32_t> weapons = weapon_ids();
  // Two different weapons are needed: weapons[1] is added to the empty bank, and weapons[0] is
  // later asked for when the bank is full and does not hold it.
  ASSERT_GE(weapons.size(), 2u);
  auto host = hosttest::records_host();
  Host& h = *host;
  // This pointer is read again after rows have run. A successful row therefore has to write its
  // copy back into this same storage, or the checks below would read stale cells.
  std::uint32_t* bank = h.item_work.current_bank();
  for (std::uint32_t cell = 0; cell < 16; ++cell) bank[cell] = 0;
  h.item_work.weapon = 0;
  EXPECT_EQ(apply_row(h, "equip", 0), "Ausruestung abgelegt");
  EXPECT_EQ(bank[0], 0u);

  // A missing weapon is added and equipped; the shown value is its id.
  const std::uint32_t weapon = weapons[1];
  EXPECT_EQ(apply_row(h, "equip", weapon), "Ausruestung angewendet");
  ASSERT_GE(bank[0], 1u);
  // bank[0] names the equipped cell, so bank[bank[0]] is that cell's item word. If the weapon went
  // into cell 1, this reads bank[1].
  EXPECT_EQ(item_word_id(bank[bank[0]]), weapon);
  EXPECT_EQ(h.item_work.weapon, item_weapon_kind(bank[bank[0]], 0));
  // The equip row reports the item id of the equipped weapon, not its cell number, because the ids
  // are the values in its list.
  EXPECT_EQ(h.debug_menu->rows[1].selection(), weapon);

  // A full bank: the error, and nothing of the item state changes.
  fill_bank(h.item_work);
  // The whole item state is copied before the refused request, so that a half-finished change to
  // the cells or to the weapon would show.
  const ItemWork before = h.item_work;
  EXPECT_EQ(apply_row(h, "equip", weapons[0]), "Error: Inventar voll");
  EXPECT_EQ(h.item_work.itm, before.itm);
  EXPECT_EQ(h.item_work.weapon, before.weapon);
}

TEST(DebugRows, GiveAddsFilesAndItemsAndAFullBankChangesNothing) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // Values from 256 up are files, numbered from value - 256. So 256 sets bit 0 and 257 sets bit 1
  // of the file flags, and together they give the 3 checked below.
  EXPECT_EQ(apply_row(h, "give", 256), "File added to FILE");
  EXPECT_EQ(apply_row(h, "give", 257), "File added to FILE");
  EXPECT_EQ(h.item_work.file_flags() & 3u, 3u) << "files 0 and 1 obtained";

  const std::uint32_t item = plain_item();
  // Quantity and item are two separate rows: the count is set first, then give adds the item.
  EXPECT_EQ(apply_row(h, "give_count", 1), "Item quantity set");
  EXPECT_EQ(apply_row(h, "give", item), "Item added");
  EXPECT_TRUE(item_has(h.item_work, item));

  fill_bank(h.item_work);
  const ItemWork before = h.item_work;
  EXPECT_EQ(apply_row(h, "give", item), "Error: Inventory full or invalid item/file entry");
  EXPECT_EQ(h.item_work.itm, before.itm);

  // The list: items that stand for no file, then the 24 files.
  const std::vector<DebugChoice> list = row_list(h, "give");
  ASSERT_GE(list.size(), 24u);
  // The files are the last 24 entries, so they are counted from the end, however many items come
  // before them. They run from 256 to 256 + 23 = 279.
  EXPECT_EQ(list[list.size() - 24].value, 256u);
  EXPECT_EQ(list[list.size() - 24].label, "FILE 0 ");
  EXPECT_EQ(list.back().value, 279u);
  for (const DebugChoice& c : list)
    if (c.value < 256) EXPECT_EQ(file_item_bits(c.value), 0u) << c.value;
  // The label shows the flags in lower-case hex without leading zeros, so flags of 0x12 would end
  // it in "[0x12]". A 16-bit value needs at most four digits, which fits the buffer easily.
  char flags[16];
  std::snprintf(flags, sizeof flags, "%x", item_attributes[list[0].value].flags);
  EXPECT_EQ(list[0].label, std::to_string(list[0].value) + "  [0x" + flags + "]");
}

// Give and equip bring a copy of the status screen up to date with the
// copied items and keep it only when they succeed: a screen closing behind
// its gate counts one tick on success and none on a refusal.
TEST(DebugRows, GiveAndEquipKeepTheirScreenCopyOnlyOnSuccess) {
  auto host = hosttest::records_host();
  Host& h = *host;
  StatusScreen& screen = h.status_screen;
  screen.open = 1;
  screen.gate_in_use = 1;
  screen.gate_confirmed = 0;
  screen.gate.state = 2;
  screen.gate_close_pending = 1;
  // The counter is the witness for kept copies: it reads 1 after the give and 2 after the equip,
  // and the refused give must leave it at 2.
  screen.gate.counter = 0;
  EXPECT_EQ(apply_row(h, "give", 256), "File added to FILE");
  EXPECT_EQ(screen.gate.counter, 1);
  EXPECT_EQ(apply_row(h, "equip", 0), "Ausruestung abgelegt");
  EXPECT_EQ(screen.gate.counter, 2);
  // The bank is filled only now, since the two requests before it have to succeed for the counter
  // to move.
  fill_bank(h.item_work);
  EXPECT_EQ(apply_row(h, "give", plain_item()), "Error: Inventory full or invalid item/file entry");
  EXPECT_EQ(screen.gate.counter, 2);
}

TEST(DebugRows, HealthAndBagRows) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // The list runs from 1 to hp_initial, here 160 entries. The current value 0 is not among them,
  // so the row shows the lowest entry, 1, instead.
  h.item_work.hp_initial = 160;
  h.item_work.hp = 0;
  const std::vector<DebugChoice> hp = row_list(h, "hp");
  ASSERT_EQ(hp.size(), 160u);
  EXPECT_EQ(hp.front().label, "1");
  EXPECT_EQ(hp.back().value, 160u);
  EXPECT_EQ(h.debug_menu->rows[7].selection(), 1u) << "HP 0 shows 1";
  EXPECT_EQ(apply_row(h, "hp", 77), "HP set");
  EXPECT_EQ(h.item_work.hp, 77);

  // Nine cells in use: the bag stays at 10.
  std::uint32_t* bank = h.item_work.current_bank();
  for (std::uint32_t cell = 0; cell < 16; ++cell) bank[cell] = 0;
  // Cell 1 stays empty on purpose. Cells 2 to 10 are nine used cells, one too many to give up the
  // bag.
  for (std::uint32_t cell = 2; cell <= 10; ++cell) bank[cell] = plain_item() << 16 | 1;
  h.item_work.side_pack = 1;
  EXPECT_EQ(apply_row(h, "side_pack", 0), "Error: More than 8 slots occupied");
  EXPECT_EQ(h.item_work.side_pack, 1);
  // Eight items are left, in cells 2 to 9. The request now succeeds although cell 9 is in use, so
  // the limit is on the number of used cells and not on the highest one.
  bank[10] = 0;
  EXPECT_EQ(apply_row(h, "side_pack", 0), "Bag set");
  EXPECT_EQ(h.item_work.side_pack, 0);
}

TEST(DebugRows, TheBagRowMovesTheEventFlags) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // The flags are read through event_vm, so a room is entered first. The same row also works
  // without a room, as HealthAndBagRows shows, but there only the item state is checked.
  hosttest::enter_sample_room(h, 0);
  // Character 1 selects bit 6 + 1 = 7 of bank 1, counted from the top, which is the mask
  // 0x01000000. Bit 4 of bank 11 is 0x08000000.
  h.item_work.player = 1;
  // With no items in the bank, the later request to take the bag away cannot be refused for too
  // many used cells.
  for (std::uint32_t cell = 0; cell < 16; ++cell) h.item_work.current_bank()[cell] = 0;
  EXPECT_EQ(apply_row(h, "side_pack", 1), "Bag set");
  // Bits count from the top of the word: bank 1 bit 6 + character, bank 11 bit 4.
  EXPECT_NE(h.event_vm->flags.word0(1) & (0x80000000u >> 7), 0u);
  EXPECT_NE(h.event_vm->flags.word0(11) & (0x80000000u >> 4), 0u);
  EXPECT_EQ(h.item_work.side_pack, 1);
  EXPECT_EQ(apply_row(h, "side_pack", 0), "Bag set");
  EXPECT_EQ(h.event_vm->flags.word0(1) & (0x80000000u >> 7), 0u);
  EXPECT_EQ(h.event_vm->flags.word0(11) & (0x80000000u >> 4), 0u);
  EXPECT_EQ(h.item_work.side_pack, 0);
}

TEST(DebugRows, ListsThatFollowTheGame) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // No presentation stage: the four stage lists hold one "Not available".
  for (const char* id : {"upscaler", "framegen", "sharpness", "postfx"}) {
    // The list is never empty here: a single entry with value 0 keeps the row selectable while
    // there is nothing to choose.
    const std::vector<DebugChoice> list = row_list(h, id);
    ASSERT_EQ(list.size(), 1u) << id;
    EXPECT_EQ(list[0].value, 0u) << id;
    EXPECT_EQ(list[0].label, "Not available") << id;
  }
  // The same row answers differently once capabilities are set: sharpness goes from one entry to
  // four. Entry 1 carries the name of level 1, so position and level agree there.
  h.video_settings->set_capabilities(true, false, false, 1, -1);
  EXPECT_EQ(row_list(h, "sharpness").size(), 4u);
  EXPECT_EQ(row_list(h, "sharpness")[1].label, sharpness_name(1));
  // Without a room the door list only follows Player 1.
  const std::vector<DebugChoice> doors = row_list(h, "player2_door");
  ASSERT_EQ(doors.size(), 1u);
  // This is -1 as an unsigned value, which keeps "no door of its own" apart from door 0.
  EXPECT_EQ(doors[0].value, 0xFFFFFFFFu);
  EXPECT_EQ(doors[0].label, "Follow Player 1");
  // The equip list without names: "None", then weapons by id.
  h.menu_resources.reset();
  const std::vector<DebugChoice> equip = row_list(h, "equip");
  EXPECT_EQ(equip[0].label, "None");
  // The extra entry is "None", whose value 0 takes the weapon off.
  EXPECT_EQ(equip.size(), weapon_ids().size() + 1);
  EXPECT_EQ(equip[1].label, std::to_string(weapon_ids()[0]));
  EXPECT_EQ(row_list(h, "give_count").size(), 999u);
}

TEST(DebugRows, TerminalAndResumeCloseTheMenuAndSwitchesReachTheWorld) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // Rows can be applied to a closed menu, so it is opened here. Otherwise the checks that a row
  // closes it would prove nothing.
  h.debug_menu->toggle();
  // A refused request leaves the menu open, so the error in the status line can still be read.
  // Only the accepted request further down closes it.
  EXPECT_EQ(apply_row(h, "computer", 3), "Error: No room loaded");
  EXPECT_TRUE(h.debug_menu->open);
  hosttest::enter_sample_room(h, 0);
  EXPECT_EQ(apply_row(h, "computer", 3), "Terminal requested: com_num 3");
  EXPECT_FALSE(h.debug_menu->open);
  EXPECT_EQ(h.event_vm->com_num, 3u);
  // The mask 0x400000 is 0x80000000 >> 9, so the request sets bit 9 of bank 10, counted from the
  // top.
  EXPECT_NE(h.event_vm->flags.word0(10) & 0x400000u, 0u);

  // The terminal request closed the menu, so this toggle opens it again for resume, which closes
  // it with an empty status.
  h.debug_menu->toggle();
  EXPECT_EQ(apply_row(h, "resume", 0), "");
  EXPECT_FALSE(h.debug_menu->open);

  // The enemy switches are kept in the World, which is why these rows come after the room has been
  // entered.
  EXPECT_EQ(apply_row(h, "enemy_ai", 0), "Enemy AI: aus");
  EXPECT_EQ(h.world->enemy_ai, 0);
  EXPECT_EQ(apply_row(h, "enemy_attacks", 0), "Enemy attacks: off");
  EXPECT_EQ(h.world->enemy_attacks, 0);
  // The decision and the output get values that are not idle, so the checks show that switching
  // off also clears what the AI last decided: the text returns to "idle", the target to -1 and
  // engaged to 0.
  h.switches.player_ai = true;
  h.ai_decision.text = "fight";
  h.ai_decision.target = 4;
  h.ai_output.engaged = 1;
  EXPECT_EQ(apply_row(h, "player_ai", 0), "Player AI: off");
  EXPECT_EQ(h.ai_decision.text, "idle");
  EXPECT_EQ(h.ai_decision.target, -1);
  EXPECT_EQ(h.ai_output.engaged, 0);
  EXPECT_EQ(apply_row(h, "wireframe", 1), "Rendering set");
  EXPECT_TRUE(h.wireframe);
}

TEST(DebugRows, VideoRowsStoreSaveAndApply) {
  fixtures::TempDir dir;
  auto host = hosttest::records_host();
  Host& h = *host;
  // The store is replaced before the hook is set, because the hook belongs to the store object and
  // would be lost with the old one.
  h.video_settings = std::make_unique<VideoSettingsStore>(dir / "video.ini");
  std::vector<VideoSettings> applied;
  h.video_settings->apply_hook = [&](const VideoSettings& s) { applied.push_back(s); };
  EXPECT_EQ(apply_row(h, "video", 1), "Graphics: " + quality_label(*h.video_settings));
  EXPECT_EQ(h.video_settings->settings.quality, 1);
  EXPECT_EQ(apply_row(h, "widescreen", 1), "Widescreen: 16:9 (widescreen)");
  EXPECT_EQ(apply_row(h, "fullscreen", 0), "Window");
  EXPECT_EQ(apply_row(h, "sharpness", 0), "Sharpen: " + sharpness_label(*h.video_settings));
  // Four rows were applied, and each must reach the hook exactly once. The last call must carry
  // the settings as they stand after all four changes.
  ASSERT_EQ(applied.size(), 4u);
  EXPECT_EQ(applied.back(), h.video_settings->settings);
  EXPECT_EQ(read_video_settings(dir / "video.ini"), h.video_settings->settings) << "each row saves";
}

// Each of the six numbered video rows stores its own field, saves, hands the
// settings to the apply hook and reports its prefix and the new value's label.
TEST(DebugRows, EachNumberedVideoRowSetsItsOwnField) {
  fixtures::TempDir dir;
  auto host = hosttest::records_host();
  Host& h = *host;
  h.video_settings = std::make_unique<VideoSettingsStore>(dir / "video.ini");
  // Without capabilities the upscaler, framegen, sharpness and postfx rows offer nothing but "Not
  // available", so the values in the table below would not be in their lists.
  h.video_settings->set_capabilities(true, true, true, 1, -1);
  std::size_t applied = 0;
  h.video_settings->apply_hook = [&](const VideoSettings&) { ++applied; };
  const struct {
    const char* id;
    std::uint32_t value;
    // A pointer to member lets one loop read and write a different field for each row. It fits
    // because the six fields share the type std::int32_t.
    std::int32_t VideoSettings::*field;
    const char* prefix;
    std::string (*label)(const VideoSettingsStore&);
  } rows[] = {
      {"video", 3, &VideoSettings::quality, "Graphics: ", quality_label},
      {"framerate", 2, &VideoSettings::frame_rate, "Frame rate: ", frame_rate_label},
      {"upscaler", 1, &VideoSettings::upscaler, "Upscaler: ", upscaler_label},
      {"framegen", 1, &VideoSettings::frame_generation, "Frame generation: ", frame_generation_label},
      {"sharpness", 3, &VideoSettings::sharpness, "Sharpen: ", sharpness_label},
      {"postfx", 2, &VideoSettings::post_process, "CRT filter: ", post_process_label},
  };
  for (const auto& r : rows) {
    // Changes pile up from row to row, so the expected result starts from a copy taken just before
    // this row and not from the defaults.
    const VideoSettings before = h.video_settings->settings;
    // The new value must differ from the current one, or a row that stores nothing would pass. A
    // changed default can trip this check, and the table then needs another value.
    ASSERT_NE(before.*r.field, static_cast<std::int32_t>(r.value)) << r.id;
    const std::size_t hooks = applied;
    EXPECT_EQ(apply_row(h, r.id, r.value), r.prefix + r.label(*h.video_settings)) << r.id;
    VideoSettings expected = before;
    expected.*r.field = static_cast<std::int32_t>(r.value);
    EXPECT_EQ(h.video_settings->settings, expected) << r.id << ": only its own field moves";
    EXPECT_EQ(applied, hooks + 1) << r.id;
    EXPECT_EQ(read_video_settings(dir / "video.ini"), expected) << r.id;
  }
}

TEST(DebugRows, TheRendererRowTriesAFactoryOnceAndTellsTheStoreStatus) {
  fixtures::TempDir dir;
  auto host = hosttest::records_host();
  Host& h = *host;
  // Without a holder in h.renderers the row can only say that it is not ready. This has to be
  // checked before the holder is attached below.
  EXPECT_EQ(apply_row(h, "renderer", 4), "Renderer: not ready yet");
  h.video_settings = std::make_unique<VideoSettingsStore>(dir / "video.ini");
  RendererHolder holder;
  int calls = 0;
  // Row value 4 is kRenderBackendD3d12, whose factory has index 3. The factory reports failure by
  // returning null and putting its reason in error, and that reason appears in the status.
  holder.factory[3] = [&](std::string& error) -> std::shared_ptr<GpuRaster> {
    ++calls;
    error = "d3d12.dll not available";
    return nullptr;
  };
  h.renderers = &holder;
  EXPECT_EQ(apply_row(h, "renderer", 4), "Renderer: software (d3d12.dll not available) (Saved)");
  // The second request gives the same words although the factory does not run again, so the holder
  // must have kept the error text.
  EXPECT_EQ(apply_row(h, "renderer", 4), "Renderer: software (d3d12.dll not available) (Saved)");
  EXPECT_EQ(calls, 1) << "a failed factory is not tried again";
  // The requested backend is what gets saved, even though the software renderer is the one
  // running.
  EXPECT_EQ(read_video_settings(dir / "video.ini").renderer, kRenderBackendD3d12);
  EXPECT_EQ(apply_row(h, "renderer", 1), "Renderer: software (Saved)");
  EXPECT_EQ(h.video_settings->settings.renderer, kRenderBackendSoftware);
  // An unsaved store adds nothing.
  h.video_settings = std::make_unique<VideoSettingsStore>("");
  EXPECT_EQ(apply_row(h, "renderer", 1), "Renderer: software");
}

// A backend that only describes itself.
class NamedRaster final : public GpuRaster {
 public:
  bool render(const GpuFrame&, const ShadowWorkCallback&, std::vector<std::uint32_t>&, std::vector<float>&) override {
    return false;
  }
  // select_renderer returns this text once the backend is in use, which is how the tests tell it
  // from a software fallback.
  std::string description() const override { return "OpenGL fake"; }
  std::uint32_t draw_count() const override { return 0; }
  std::uint32_t composite_count() const override { return 0; }
  GpuTimings& timings() override { return timings_; }

 private:
  // timings() returns a reference, so the object has to live as long as the backend itself.
  GpuTimings timings_;
};

TEST(RendererSelection, ThePlatformGpuIsOpenGlHereAndEachFactoryRunsOnce) {
  RendererHolder holder;
  // Binding comes first, and then only the OpenGL factory is replaced. The Direct3D 12 factory
  // stays as bound, and its refusal is checked further down.
  bind_platform_renderers(holder);
  int opengl_calls = 0;
  // The factory holds this flag and the counter by reference. Copies of it in the later holders
  // therefore share both, and flipping the flag changes what all of them do.
  bool opengl_works = false;
  holder.factory[1] = [&](std::string& error) -> std::shared_ptr<GpuRaster> {
    ++opengl_calls;
    if (opengl_works) return std::make_shared<NamedRaster>();
    error = "no OpenGL 4.1 context";
    return nullptr;
  };
  SceneRaster raster(64, 48);
  // OpenGL refusing (no display, no 4.1 context): the default falls back to
  // software in OpenGL's words, and numbers outside the list are the default.
  EXPECT_EQ(select_renderer(holder, raster, kRenderBackendGpu), "software (no OpenGL 4.1 context)");
  EXPECT_EQ(select_renderer(holder, raster, 17), "software (no OpenGL 4.1 context)");
  EXPECT_EQ(select_renderer(holder, raster, kRenderBackendOpenGl), "software (no OpenGL 4.1 context)");
  EXPECT_EQ(opengl_calls, 1) << "the platform GPU and OpenGL share one backend, tried once";
  // One call settles both places: asking for the platform GPU tries the OpenGL factory at index 1
  // and records the outcome at index 0 as well.
  EXPECT_TRUE(holder.tried[0] && holder.tried[1]) << "index 0 keeps its own place";
  EXPECT_EQ(holder.error[0], "no OpenGL 4.1 context");
  EXPECT_EQ(raster.gpu, nullptr);
  // Direct3D 12 through this system's binding.
  EXPECT_EQ(select_renderer(holder, raster, kRenderBackendD3d12), "software (d3d12.dll not available)");

  // OpenGL first, then the default: one backend for both.
  RendererHolder working;
  // A new holder is needed, because the first one has already recorded OpenGL as tried and failed
  // and would not ask the factory again.
  bind_platform_renderers(working);
  working.factory[1] = holder.factory[1];
  opengl_works = true;
  EXPECT_EQ(select_renderer(working, raster, kRenderBackendOpenGl), "OpenGL fake");
  EXPECT_EQ(select_renderer(working, raster, kRenderBackendGpu), "OpenGL fake");
  // The counter still includes the failed call of the first holder, so 2 means a single call for
  // this holder across both requests.
  EXPECT_EQ(opengl_calls, 2) << "a working backend is kept";
  // Both places hold the same object, and the raster uses it too. Choosing software then takes it
  // off the raster, where a null gpu stands for the software renderer.
  EXPECT_EQ(working.made[0], working.made[1]);
  EXPECT_EQ(raster.gpu, working.made[0]);
  EXPECT_EQ(select_renderer(working, raster, kRenderBackendSoftware), "software");
  EXPECT_EQ(raster.gpu, nullptr);
  // The default first makes OpenGL's backend, which OpenGL then reuses.
  RendererHolder fresh;
  bind_platform_renderers(fresh);
  fresh.factory[1] = holder.factory[1];
  EXPECT_EQ(select_renderer(fresh, raster, kRenderBackendGpu), "OpenGL fake");
  EXPECT_EQ(select_renderer(fresh, raster, kRenderBackendOpenGl), "OpenGL fake");
  // One more call on top of the earlier two: the default made the backend and the OpenGL request
  // found it already there.
  EXPECT_EQ(opengl_calls, 3);
  EXPECT_EQ(fresh.made[1], fresh.made[0]);
}

TEST(DebugRows, TheRoomReloadWaitsForPlayAndAQuietMoment) {
  auto host = hosttest::records_host();
  Host& h = *host;
  h.menu_resources.reset();
  // The texture switch is global and outlives this host, so its value is kept and put back at the
  // end. A failed EXPECT does not leave the test, so the last line is still reached.
  const int before = texture_mods_enabled();
  EXPECT_EQ(apply_row(h, "texture_mods", 0), "Texture mods aus: applies from the next room");
  EXPECT_EQ(texture_mods_enabled(), 0);
  // With no room entered yet there is nothing to reload, and the answer is the same text that the
  // row appends to its own status.
  EXPECT_EQ(reload_room_in_place(h), "applies from the next room");
  hosttest::enter_sample_room(h, 0);
  const std::string busy = "applies from the next room (room cannot be reloaded now)";
  struct Case {
    const char* name;
    // Each case undoes exactly what it set, so the next one is refused for its own reason and not
    // for a leftover. The event case changes a single bit and keeps the rest of its word.
    std::function<void(Host&)> set, clear;
  };
  const Case cases[] = {
      {"door", [](Host& x) { x.door_active = true; }, [](Host& x) { x.door_active = false; }},
      {"status screen", [](Host& x) { x.status_screen.open = 1; }, [](Host& x) { x.status_screen.open = 0; }},
      {"event", [](Host& x) { x.event_vm->flags.word0(5) |= 4u; }, [](Host& x) { x.event_vm->flags.word0(5) &= ~4u; }},
      {"typewriter", [](Host& x) { x.typewriter.active = true; }, [](Host& x) { x.typewriter.active = false; }},
  };
  for (const Case& c : cases) {
    c.set(h);
    EXPECT_EQ(reload_room_in_place(h), busy) << c.name;
    c.clear(h);
  }
  // Nothing blocks the reload any more, but the menu is no longer in play. The answer therefore
  // lacks the part in brackets that a busy room adds.
  h.main_menu->screen = 0;
  EXPECT_EQ(reload_room_in_place(h), "applies from the next room") << "outside play";
  set_texture_mods_enabled(before);
}

}  // namespace
