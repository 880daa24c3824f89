// The file tables and the file folder view: page messages, the file items,
// the folder's turn, opening and closing timelines, the file cursor, the
// one-shots and the folder model's errors.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "menus/file_folder.h"
#include "menus/file_tables.h"
#include "menus/item_tables.h"

namespace {

using namespace orvek;

// For file 0 the table entry file_pages holds 13, the index of the last page, while
// file_page_count returns 14. Page 14 is thus the first page refused, and file 24 the first file
// refused.
TEST(FileTables, PagesIconsAndFileItems) {
  EXPECT_EQ(file_page_message(0, 13), 293u);
  EXPECT_EQ(file_page_message(23, 6), 446u);
  EXPECT_EQ(file_page_message(12, 0), 368u);
  EXPECT_EQ(file_page_count(0), 14u);
  EXPECT_EQ(file_page_count(16), 10u);
  EXPECT_EQ(file_item_code(0), 159u);
  EXPECT_EQ(file_item_code(23), 152u);
  EXPECT_EQ(file_first_message[1], 14u);
  EXPECT_EQ(file_pages[0], 13u);
  EXPECT_EQ(fixtures::error_of([] { file_page_message(0, 14); }), "file page outside its original page count");
  EXPECT_EQ(fixtures::error_of([] { file_page_message(24, 0); }), "file outside table");
  EXPECT_EQ(fixtures::error_of([] { file_page_count(24); }), "file outside table");
  EXPECT_EQ(fixtures::error_of([] { file_item_code(24); }), "file outside table");
  // Bit n names file n, so item 48 can stand for files 8, 15 or 16. The two further arguments of
  // file_for_room_item settle which one is meant, here 16. An item tied to no file, such as 85,
  // gives no bits.
  EXPECT_EQ(file_item_bits(48), (1u << 8) | (1u << 15) | (1u << 16));
  EXPECT_EQ(file_item_bits(85), 0u);
  EXPECT_EQ(file_for_room_item(48, 9, 4), 16);
  EXPECT_EQ(file_for_room_item(49, 0, 9), 3);
}

// Bit n of the flags marks file n as obtained, so 1 | 1u << 3 | 1u << 5 gives files 0, 3 and 5.
ItemWork folder_items(std::uint32_t files) {
  ItemWork items;
  items.file_flags() = files;
  return items;
}

// The input reaches the first of the n ticks and the others run idle, so a key counts as one press
// and cannot act again once an animation ends.
void folder_ticks(FileFolder& folder, ItemWork& items, int n, std::uint32_t input = 0) {
  for (int i = 0; i < n; ++i) folder.update(items, i == 0 ? input : 0);
}

// 0x5555 is a third of the 0x10000 units in a full turn, so folder 0 rests at 0x8000, folder 1 at
// 0xD555 and folder 2 at 0x2AAA. The mask brings the negative values of folders 0 and 1 back into
// 16 bits.
constexpr std::int32_t folder_rest(std::int32_t folder) { return (folder * 0x5555 - 0x8000) & 0xFFFF; }

TEST(FileFolder, OpensOnTheFirstObtainedFile) {
  ItemWork items = folder_items(0);
  FileFolder folder;
  EXPECT_EQ(folder.state().state, 8);
  EXPECT_EQ(folder.state().cue, -1);
  EXPECT_EQ(folder.state().unread, (std::array<std::int32_t, 4>{8, 1, 2, 2}));
  // No file is obtained yet, but after this call bits 0 and 11 are set in the caller's own flags
  // (0x801), which gives the cursor file 0 to rest on.
  folder.open(items, true, false);
  EXPECT_EQ(items.file_flags(), 0x801u);
  EXPECT_EQ(folder.file_index(), 0);
  EXPECT_EQ(folder.state().flags_a, kFolderOthersHidden);
  for (const auto& a : folder.state().angles) {
    EXPECT_EQ(a.fixed, 0x8000);
    EXPECT_EQ(a.turn, folder_rest(0));
  }
  FileFolder held;
  held.open(items, false, true);
  EXPECT_TRUE(held.confirm_held());
}

// Next folder from folder 2 goes to folder 0, file 0: sixteen ticks of turn,
// ending exactly at the folder's rest angle.
TEST(FileFolder, TheFolderTurn) {
  ItemWork items = folder_items(1 | 1u << 19);
  FileFolder folder;
  folder.open(items, false, false);
  folder.select(2, 3);
  folder.update(items, kFolderNext);
  EXPECT_EQ(folder.state().folder, 0);
  EXPECT_EQ(folder.state().file, 0);
  // Taking a cue also clears it, so the second call returns -1, the value for no cue.
  EXPECT_EQ(folder.take_cue(), 6);
  EXPECT_EQ(folder.take_cue(), -1);
  EXPECT_FLOAT_EQ(folder.arrow_level(1), 1.0f);
  EXPECT_FLOAT_EQ(folder.arrow_level(0), 0.7f);
  // The tick that receives the key already makes the first step: 0x2AAA + 0x0AAA = 0x3554.
  EXPECT_EQ(folder.state().angles[0].turn, (folder_rest(2) + 0x0AAA) & 0xFFFF);
  // With the key's own tick these make fifteen of the sixteen, so the turn must still be running.
  folder_ticks(folder, items, 14);
  EXPECT_TRUE(folder.animating());
  EXPECT_EQ(folder.state().angles[1].turn, (folder_rest(2) + 15 * 0x0AAA) & 0xFFFF);
  folder.update(items, kFolderNext);  // ignored while turning
  EXPECT_FALSE(folder.animating());
  EXPECT_FLOAT_EQ(folder.arrow_level(1), 0.7f);
  for (const auto& a : folder.state().angles) EXPECT_EQ(a.turn, folder_rest(0));
  EXPECT_EQ(folder.state().turning, 0);
  // Previous folder from 0 is folder 2.
  folder.update(items, kFolderPrevious);
  EXPECT_EQ(folder.state().folder, 2);
  folder_ticks(folder, items, 15);
  for (const auto& a : folder.state().angles) EXPECT_EQ(a.turn, folder_rest(2));
}

TEST(FileFolder, OpenReadAndCloseTimelines) {
  ItemWork items = folder_items(1 | 1u << 3 | 1u << 5);
  FileFolder folder;
  folder.open(items, false, false);
  // This tick is the first of the six that turn the folders aside, which is why five idle ticks
  // follow before phase 3 is expected.
  folder.update(items, kFolderConfirm);
  EXPECT_EQ(folder.take_cue(), 3);
  EXPECT_FALSE(folder.folder_refused());
  // Six ticks turn the other folders aside, six open the cover.
  folder_ticks(folder, items, 5);
  EXPECT_EQ(folder.state().phase, 3);
  // The two other folders swing in opposite directions, each by 6 * 1820 = 10920 units, about 60
  // degrees.
  EXPECT_EQ(folder.state().angles[1].turn, (folder_rest(0) + 6 * 1820) & 0xFFFF);
  EXPECT_EQ(folder.state().angles[2].turn, (folder_rest(0) - 6 * 1820) & 0xFFFF);
  folder_ticks(folder, items, 5);
  EXPECT_FALSE(folder.is_reading());
  // This is the sixth tick of the cover and the twelfth since the key. Reading must not be
  // reported a tick earlier, while the cover still moves.
  folder.update(items, 0);
  EXPECT_TRUE(folder.is_reading());
  EXPECT_EQ(folder.state().lid, -6 * 1820);

  // The cursor walks the obtained files of the folder.
  const struct {
    std::uint32_t key;
    std::int32_t file;
  } walk[] = {{kFolderNextFile, 3}, {kFolderNextFile, 5}, {kFolderNextFile, 0}, {kFolderPreviousFile, 5}};
  // The cursor skips files 1, 2 and 4, which are not obtained, and wraps at both ends: after 5
  // comes 0, and before 0 comes 5.
  for (const auto& w : walk) {
    folder.update(items, w.key);
    EXPECT_EQ(folder.state().file, w.file);
    EXPECT_EQ(folder.take_cue(), 3);
  }
  folder.update(items, kFolderConfirm);
  EXPECT_TRUE(folder.take_opened());
  EXPECT_FALSE(folder.take_opened());
  EXPECT_EQ(folder.state().flags_a, kFolderOthersHidden | kFolderReading);
  folder.update(items, kFolderBack);  // nothing while reading
  EXPECT_EQ(folder.state().phase, 0);
  // Until this call Back has no effect. It must come before the next Back, or the cover would stay
  // open.
  folder.finish_reading();

  // Back: six ticks close the cover, six turn the folders back.
  folder.update(items, kFolderBack);
  EXPECT_EQ(folder.take_cue(), 0);
  folder_ticks(folder, items, 5);
  EXPECT_EQ(folder.state().lid, 0);
  // The other folders have to be shown again before they turn back, so the hidden flag goes as
  // soon as the cover is shut.
  EXPECT_EQ(folder.state().flags_a & kFolderOthersHidden, 0u);
  folder_ticks(folder, items, 6);
  EXPECT_EQ(folder.state().state, 8);
  for (const auto& a : folder.state().angles) EXPECT_EQ(a.turn, folder_rest(0));
  // Back inside an open folder returned to the resting state 8. Pressed again at rest, it closes
  // the whole view.
  folder.update(items, kFolderBack);
  EXPECT_TRUE(folder.take_closed());
  EXPECT_EQ(folder.state().flags_b & kFolderViewClosed, kFolderViewClosed);
}

TEST(FileFolder, AFolderWithoutFilesStaysClosed) {
  ItemWork items = folder_items(1);
  FileFolder folder;
  folder.open(items, false, false);
  folder.update(items, kFolderConfirm);
  EXPECT_FALSE(folder.folder_refused());
  // Folder 0 holds file 0, so the confirm above was accepted. Opening again returns to rest, from
  // where the next key can turn to folder 1, which holds nothing.
  folder.open(items, false, false);
  folder.update(items, kFolderNext);
  folder_ticks(folder, items, 15);
  folder.update(items, kFolderConfirm);
  EXPECT_TRUE(folder.folder_refused());
  EXPECT_EQ(folder.state().state, 8);
  EXPECT_EQ(folder.state().phase, 0);
}

TEST(FileFolder, TheModelMustHoldThreeFolders) {
  init_sine_table();
  ItemWork items = folder_items(1);
  FileFolder folder;
  folder.open(items, false, false);
  ItemModelObjects model;
  // Three objects are one too few: with four, objects 1 to 3 serve as the folders.
  model.objects.resize(3);
  EXPECT_EQ(fixtures::error_of([&] { folder.build_scene(model, items); }), "file folder hierarchy does not contain three folders");
  model.objects.resize(4);
  // Object 2 ends up hidden in the scene below, yet its coordinates are still checked.
  model.objects[2].position[1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(fixtures::error_of([&] { folder.build_scene(model, items); }), "nonfinite asset coordinate");
  model.objects[2].position[1] = 0;
  const FileFolderScene scene = folder.build_scene(model, items);
  EXPECT_EQ(scene.triangle_count, 2u);  // file 0's tab
  EXPECT_EQ(scene.triangles[0].colour, 0xFFC0C0C0u);
  // Folder 0 is the chosen one, so object 1 stays visible and the objects of the two other folders
  // are hidden.
  EXPECT_EQ(scene.object_flags, (std::array<std::uint32_t, 4>{0, 0, kItemObjectHidden, kItemObjectHidden}));
}

TEST(FileFolder, DrawRecordsUpToTheEndMark) {
  std::array<MenuDrawRecord, 8> eight{};
  for (std::int32_t i = 0; i < 8; ++i) eight[std::size_t(i)].kind = i;
  // Kind 255 ends the list, so the records at 0, 1 and 2 are taken and the four after the mark are
  // left out.
  eight[3].kind = 255;
  std::array<MenuDrawRecord, 16> sixteen{};
  for (auto& r : sixteen) r.kind = 2;
  std::vector<MenuDrawRecord> list;
  push_draw_records_8(eight, list);
  EXPECT_EQ(list.size(), 3u);
  // The call appends to the list without clearing it. No end mark is present, so all sixteen
  // records join the three already there: 3 + 16 = 19.
  push_draw_records_16(sixteen, list);
  EXPECT_EQ(list.size(), 19u);
  // A kind of -1 ends the list as well. In the first record it means that nothing is appended.
  sixteen[0].kind = -1;
  push_draw_records_16(sixteen, list);
  EXPECT_EQ(list.size(), 19u);
}

}  // namespace
