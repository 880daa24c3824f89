/*
 * Runs the folder model of the file menu as a small state machine and builds its matrices and file
 * tabs. open starts a fresh state; each update accepts input only while phase is 0, then plays one
 * step of the running movement. State 8 turns between the three folders and, on confirm, moves the
 * other two aside and opens the lid. State 9 steps through the obtained files and, on back, undoes
 * both movements in reverse order. Results wait in the state until the take_ methods collect them,
 * and build_scene only reads it.
 */
#include "menus/file_folder.h"

#include <cmath>
#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/matrix.h"
#include "assets/scene.h"

namespace orvek {

namespace {

constexpr std::int16_t kFolderOpenStep = 0x071C;
constexpr std::int16_t kFolderTurnStep = 0x0AAA;
constexpr std::uint32_t kFolderTabCurrent = 0xFFC0C0C0;
constexpr std::uint32_t kFolderTabOther = 0xFF808080;
// Objects 1, 2 and 3 of the model are folders 0, 2 and 1.
constexpr std::int32_t kFolderOfObject[4] = {-1, 0, 2, 1};

std::int32_t folder_angle16(std::int32_t a) { return a & 0xFFFF; }

// A full turn is 0x10000, so the folders rest a third of a turn apart: folder 0 at 0x8000, folder
// 1 at 0xD555 (0x5555 - 0x8000, wrapped to 16 bits) and folder 2 at 0x2AAA.
std::int32_t folder_rest_angle(std::int32_t folder) { return folder_angle16(folder * 0x5555 - 0x8000); }

void folder_fill(std::array<std::int16_t, 16>& table, std::int16_t value, int count) {
  table.fill(0);
  for (int i = 0; i < count; ++i) table[std::size_t(i)] = value;
}

// One step of a step table per call; true once the table has ended (16
// steps or its first 0).
template <typename Apply>
bool folder_run_steps(const std::array<std::int16_t, 16>& table, std::int32_t& step, Apply apply) {
  // The last step and the true result come in the same call: with six entries the sixth call
  // applies entry 5, then finds the 0 at index 6. An empty table gives true at once without
  // calling apply.
  if (step < 16 && table[std::size_t(step)] != 0) {
    apply(std::int32_t(table[std::size_t(step)]));
    ++step;
  }
  return step >= 16 || table[std::size_t(step)] == 0;
}

bool folder_obtained(const ItemWork& items, std::int32_t folder, std::int32_t file) {
  // Each folder owns eight bits of the word, so folder 1, file 3 is bit 11. The range test keeps
  // the shift within the 32 bits.
  const std::int32_t f = folder * 8 + file;
  return f >= 0 && f < 32 && ((items.itm[kFileFlagsWord] >> f) & 1) != 0;
}

}  // namespace

FileFolder::FileFolder() : state_(std::make_shared<State>()) {}

void FileFolder::open(ItemWork& items, bool with_file_11, bool confirm_held) {
  state_ = std::make_shared<State>();
  State& s = *state_;
  items.file_flags() |= with_file_11 ? 0x801u : 1u;
  if (confirm_held) s.flags_b |= kFolderConfirmHeld;
  for (FolderAngle& a : s.angles) {
    a.fixed = 0x8000;
    a.turn = folder_rest_angle(s.folder);
  }
  s.flags_a |= kFolderOthersHidden;
  s.state = 8;
  next_obtained(items, +1);
}

// Keeps the current file if it is obtained, otherwise walks by `step` around the eight slots. In
// an empty folder it ends on the starting file again and returns false.
bool FileFolder::next_obtained(const ItemWork& items, std::int32_t step) {
  State& s = *state_;
  if (folder_obtained(items, s.folder, s.file)) return true;
  const std::int32_t start = s.file;
  do {
    s.file = ((s.file + step) % 8 + 8) % 8;
    if (folder_obtained(items, s.folder, s.file)) return true;
  } while (s.file != start);
  return false;
}

void FileFolder::select(std::int32_t folder, std::int32_t file) {
  State& s = *state_;
  s.folder = ((folder % 3) + 3) % 3;
  s.file = ((file % 8) + 8) % 8;
  for (FolderAngle& a : s.angles) a.turn = folder_rest_angle(s.folder);
}

// The angles are in model object order (folders 0, 2, 1), so for folder 1 the other two are a[0]
// and a[1]. They turn in opposite directions, and rotate(-d) undoes rotate(d) exactly as long as
// the folder is the same.
void FileFolder::rotate(std::int32_t d) {
  std::array<FolderAngle, 3>& a = state_->angles;
  const auto turn = [&](std::size_t i, std::int32_t by) { a[i].turn = folder_angle16(a[i].turn + by); };
  switch (state_->folder) {
    case 0: turn(1, d); turn(2, -d); break;
    case 1: turn(0, d); turn(1, -d); break;
    default: turn(0, -d); turn(2, d); break;
  }
}

void FileFolder::update(ItemWork& items, std::uint32_t input) {
  State& s = *state_;
  ++s.ticks;
  // Reset on each update, so an arrow's 1.0 lasts only for the update that took the input.
  s.arrows = {0.7f, 0.7f};
  const bool confirm = (input & kFolderConfirm) || (s.flags_b & kFolderConfirmHeld);
  const auto begin_phase = [&](std::int32_t phase) {
    s.phase = phase;
    s.step = 0;
  };
  if (s.state == 8) {
    if (s.phase == 0 && !s.turning) {
      if (confirm) {
        // A folder without obtained files stays closed and gives no cue.
        if (next_obtained(items, +1)) {
          begin_phase(2);
          s.cue = 3;
          folder_fill(s.open_steps, kFolderOpenStep, 6);
          s.flags_b |= kFolderOpened;
        } else {
          s.flags_b &= ~kFolderOpened;
        }
      } else if (input & kFolderBack) {
        s.flags_b |= kFolderViewClosed;
        s.closed = 1;
        s.cue = 0;
      } else if (input & (kFolderNext | kFolderPrevious)) {
        const bool next = (input & kFolderNext) != 0;
        s.arrows[next ? 1 : 0] = 1.0f;
        s.folder = next ? (s.folder + 1) % 3 : (s.folder + 2) % 3;
        s.file = 0;
        s.turning = 1;
        folder_fill(s.turn_steps, next ? kFolderTurnStep : std::int16_t(-kFolderTurnStep), 16);
        begin_phase(1);
        s.cue = 6;
      }
    }
    switch (s.phase) {
      case 1:
        if (folder_run_steps(s.turn_steps, s.step, [&](std::int32_t d) {
              for (FolderAngle& a : s.angles) a.turn = folder_angle16(a.turn + d);
            })) {
          for (FolderAngle& a : s.angles) a.turn = folder_rest_angle(s.folder);
          s.turning = 0;
          begin_phase(0);
          s.turn_steps.fill(0);
        }
        break;
      case 2:
        // Six steps of 0x071C add up to 0x2AA8, about a sixth of a turn. The update that takes the
        // confirm already plays the first one, so this phase and the lid's six steps end in the
        // twelfth update.
        if (folder_run_steps(s.open_steps, s.step, [&](std::int32_t d) { rotate(d); })) {
          folder_fill(s.open_steps, kFolderOpenStep, 6);
          s.flags_a |= kFolderOthersHidden;
          begin_phase(3);
        }
        break;
      case 3:
        if (folder_run_steps(s.open_steps, s.step, [&](std::int32_t d) { s.lid -= d; })) {
          s.open_steps.fill(0);
          begin_phase(0);
          s.state = 9;
          next_obtained(items, +1);
        }
        break;
      default: break;
    }
    return;
  }
  if (s.state != 9) return;
  if (s.phase == 0 && !(s.flags_a & kFolderReading)) {
    if (confirm && folder_obtained(items, s.folder, s.file)) {
      s.flags_b |= kFolderFileOpened;
      s.cue = 3;
      s.view_words = {0, 0};
      s.opened = 1;
      s.flags_a |= kFolderOthersHidden | kFolderReading;
    } else if (input & kFolderBack) {
      s.cue = 0;
      folder_fill(s.open_steps, kFolderOpenStep, 6);
      begin_phase(1);
    } else if (input & (kFolderPreviousFile | kFolderNextFile)) {
      const std::int32_t step = (input & kFolderPreviousFile) ? -1 : 1;
      const std::int32_t start = s.file;
      do {
        // Adding 8 keeps the index from going negative: previous from file 0 gives 7. With only
        // files 0 and 3 obtained, next from 3 passes 4 to 7 and stops at 0. Arriving back at
        // `start` means there is no other file, hence no cue.
        s.file = (s.file + step + 8) % 8;
      } while (s.file != start && !folder_obtained(items, s.folder, s.file));
      if (s.file != start) s.cue = 3;
    }
  }
  switch (s.phase) {
    case 1:
      // Adds the same six steps that opening subtracted, so the lid returns exactly to its earlier
      // angle.
      if (folder_run_steps(s.open_steps, s.step, [&](std::int32_t d) { s.lid += d; })) {
        folder_fill(s.open_steps, kFolderOpenStep, 6);
        s.flags_a &= ~kFolderOthersHidden;
        begin_phase(2);
      }
      break;
    case 2:
      if (folder_run_steps(s.open_steps, s.step, [&](std::int32_t d) { rotate(-d); })) {
        s.open_steps.fill(0);
        s.state = 8;
        begin_phase(0);
      }
      break;
    default: break;
  }
}

bool FileFolder::take_opened() {
  const bool was = state_->opened != 0;
  state_->opened = 0;
  return was;
}

bool FileFolder::take_closed() {
  const bool was = state_->closed != 0;
  state_->closed = 0;
  return was;
}

// Hands out a cue once, -1 meaning none. A cue not taken in time can be overwritten by a later
// update.
std::int32_t FileFolder::take_cue() {
  const std::int32_t cue = state_->cue;
  state_->cue = -1;
  return cue;
}

void FileFolder::build_scene(const ItemModelObjects& model, const ItemWork& items, FileFolderScene& scene) const {
  const State& s = *state_;
  // The checks come before the first write, so a throw here leaves the caller's scene as it was.
  if (model.objects.size() != 4) throw std::runtime_error("file folder hierarchy does not contain three folders");
  for (const ItemModelObject& o : model.objects)
    for (float v : o.position)
      if (!std::isfinite(v)) throw_nonfinite_coordinate();
  scene.triangle_count = 0;
  scene.object_matrix[0] = kIdentityMatrix16;
  scene.object_flags[0] = model.objects[0].flags;
  for (std::size_t k = 1; k <= 3; ++k) {
    const ItemModelObject& o = model.objects[k];
    const std::int32_t folder = kFolderOfObject[k];
    const bool current = folder == s.folder;
    float* m = scene.object_matrix[k].data();
    matrix_unit(m);
    matrix_rotate_x(m, s.angles[k - 1].fixed);
    matrix_rotate_y(m, s.angles[k - 1].turn);
    matrix_translate(m, o.position[0], o.position[1], o.position[2]);
    if (current) matrix_rotate_y(m, s.lid);
    const bool hidden = !current && (s.flags_a & kFolderOthersHidden);
    scene.object_flags[k] = o.flags | (hidden ? kItemObjectHidden : 0u);
    if (hidden) continue;
    float tab[16];
    matrix_unit(tab);
    // The tabs take only the folder's place from m, not its fixed and turn rotations. Those of the
    // current folder add the lid angle so that they move with it.
    matrix_translate(tab, m[12], m[13], m[14]);
    if (current) matrix_rotate_y(tab, s.lid);
    for (std::int32_t j = 0; j < 8; ++j) {
      if (!folder_obtained(items, folder, j)) continue;
      // Slots are 0.35 apart and tabs 0.2 high, and a missing file leaves its slot empty: file 0
      // spans 1.2 to 1.4, file 2 spans 0.5 to 0.7.
      const float v = 1.2f - 0.35f * float(j), w = 0.04f - 0.02f * float(j);
      const NJS_VECTOR corner[4] = {{0, v, w}, {0, v + 0.2f, w}, {1.2f, v + 0.2f, w}, {1.2f, v, w}};
      NJS_VECTOR placed[4];
      for (int c = 0; c < 4; ++c) njCalcPoint(tab, corner[c], placed[c]);
      const std::uint32_t colour = current && j == s.file ? kFolderTabCurrent : kFolderTabOther;
      scene.triangles[scene.triangle_count++] = {{placed[0], placed[1], placed[2]}, colour};
      scene.triangles[scene.triangle_count++] = {{placed[0], placed[2], placed[3]}, colour};
    }
  }
}

FileFolderScene FileFolder::build_scene(const ItemModelObjects& model, const ItemWork& items) const {
  FileFolderScene scene;
  build_scene(model, items, scene);
  return scene;
}

namespace {

template <std::size_t N>
void folder_push_records(const std::array<MenuDrawRecord, N>& records, std::vector<MenuDrawRecord>& list) {
  for (const MenuDrawRecord& r : records) {
    // Either value ends the array early and the records after it are ignored. Without one, all N
    // are appended to what the list already holds.
    if (r.kind == -1 || r.kind == 255) return;
    list.push_back(r);
  }
}

}  // namespace

void push_draw_records_8(const std::array<MenuDrawRecord, 8>& records, std::vector<MenuDrawRecord>& list) {
  folder_push_records(records, list);
}

void push_draw_records_16(const std::array<MenuDrawRecord, 16>& records, std::vector<MenuDrawRecord>& list) {
  folder_push_records(records, list);
}

}  // namespace orvek
