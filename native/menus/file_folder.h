#pragma once
// The Files view of the status screen: the 24 files as tabs in three
// folders of eight that turn like a carousel. The player turns to a folder,
// opens it (the other two folders turn aside and hide, the cover opens),
// moves between the obtained files and chooses one to read. FileFolder is
// the view's state and animation; the status screen feeds it input bits,
// plays its cues, reads its state and opens the reading view when a file
// was chosen. build_scene lays the folder model and the tabs out in 3D.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/vector.h"
#include "menus/item_model_objects.h"
#include "menus/item_work.h"

namespace orvek {

// Input bits of FileFolder::update.
inline constexpr std::uint32_t kFolderPreviousFile = 0x0001;
inline constexpr std::uint32_t kFolderNextFile = 0x0002;
inline constexpr std::uint32_t kFolderNext = 0x0004;
inline constexpr std::uint32_t kFolderPrevious = 0x0008;
inline constexpr std::uint32_t kFolderConfirm = 0x0800;
inline constexpr std::uint32_t kFolderBack = 0x1000;

// flags_a and flags_b bits.
inline constexpr std::uint32_t kFolderOthersHidden = 0x20;      // flags_a
inline constexpr std::uint32_t kFolderReading = 0x40;           // flags_a
inline constexpr std::uint32_t kFolderFileOpened = 0x40;        // flags_b
inline constexpr std::uint32_t kFolderViewClosed = 0x20000;     // flags_b
inline constexpr std::uint32_t kFolderOpened = 0x20000000;      // flags_b
inline constexpr std::uint32_t kFolderConfirmHeld = 0x40000000;  // flags_b

// One tab or piece of the folder view: a triangle in the folder's space.
struct FileFolderTriangle {
  NJS_VECTOR p[3];
  std::uint32_t colour = 0;  // 0xAARRGGBB
};

// The folder view of one frame: each object's matrix (row vectors,
// translation in row 3) and flags (kItemObjectHidden: not drawn), and the
// tabs of the obtained files, two triangles each.
struct FileFolderScene {
  std::array<std::array<float, 16>, 4> object_matrix{};
  std::array<std::uint32_t, 4> object_flags{};
  std::array<FileFolderTriangle, 48> triangles{};
  std::uint32_t triangle_count = 0;
};

class FileFolder {
 public:
  struct FolderAngle {
    std::int32_t fixed = 0;  // about X
    std::int32_t turn = 0;   // about Y
  };
  struct State {
    std::int32_t file = 0;    // 0..7 within the folder
    std::int32_t folder = 0;  // 0..2
    std::int32_t turning = 0;
    std::int32_t step = 0;
    std::int32_t phase = 0;  // 0 idle, 1..3 animation steps
    std::int32_t lid = 0;    // the current folder's cover, 0 closed
    std::array<std::int32_t, 2> view_words{};
    std::uint32_t flags_a = 0;
    std::array<std::int16_t, 16> turn_steps{};
    std::array<std::int16_t, 16> open_steps{};
    std::uint32_t flags_b = 0;
    std::int32_t state = 8;  // 8 browsing folders, 9 choosing a file
    std::array<FolderAngle, 3> angles{};
    std::uint8_t opened = 0;
    std::uint8_t closed = 0;
    std::int32_t cue = -1;  // 3 select, 0 back, 6 folder turn
    std::int32_t ticks = 0;
    std::array<float, 2> arrows{0.7f, 0.7f};
    std::array<std::int32_t, 4> unread{8, 1, 2, 2};  // kept as the console record has them
  };

  FileFolder();
  // A fresh view on the items' files: file 0 (and file 11 with with_file_11)
  // become obtained; the cursor goes to the first obtained file of folder 0.
  void open(ItemWork& items, bool with_file_11, bool confirm_held);
  void update(ItemWork& items, std::uint32_t input);
  // With the current file obtained, true; otherwise the cursor moves by step
  // (within the folder) to an obtained file (true) or back to where it was.
  bool next_obtained(const ItemWork& items, std::int32_t step);
  // Places the cursor on file `file` (0..7) of folder `folder` (0..2), as
  // when the view opens on a file the world asks for; the turn angles follow.
  void select(std::int32_t folder, std::int32_t file);
  // The status screen has closed the reading view: the folder takes input again.
  void finish_reading() { state_->flags_a &= ~kFolderReading; }

  bool is_reading() const { return state_->state == 9; }
  std::int32_t file_index() const { return state_->folder * 8 + state_->file; }
  bool animating() const { return state_->phase != 0; }
  float arrow_level(std::uint32_t side) const { return state_->arrows[side & 1]; }
  bool take_opened();
  bool take_closed();
  std::int32_t take_cue();
  // Whether confirm last found no obtained file in the folder.
  bool folder_refused() const { return (state_->flags_b & kFolderOpened) == 0; }
  bool confirm_held() const { return (state_->flags_b & kFolderConfirmHeld) != 0; }
  const State& state() const { return *state_; }

  // The folder model (an item model of exactly four objects: the root and
  // the folders 0, 2, 1) laid out for this frame, with a tab for every
  // obtained file of the shown folders. Throws "file folder hierarchy does
  // not contain three folders" or "nonfinite asset coordinate".
  void build_scene(const ItemModelObjects& model, const ItemWork& items, FileFolderScene& scene) const;
  FileFolderScene build_scene(const ItemModelObjects& model, const ItemWork& items) const;

 private:
  void rotate(std::int32_t d);
  std::shared_ptr<State> state_;
};

// A 64-byte draw record of the menus' draw lists; kind -1 or 255 ends an array.
struct MenuDrawRecord {
  std::int32_t kind = -1;
  std::array<std::uint8_t, 60> data{};
};
static_assert(sizeof(MenuDrawRecord) == 64);

void push_draw_records_8(const std::array<MenuDrawRecord, 8>& records, std::vector<MenuDrawRecord>& list);
void push_draw_records_16(const std::array<MenuDrawRecord, 16>& records, std::vector<MenuDrawRecord>& list);

}  // namespace orvek
