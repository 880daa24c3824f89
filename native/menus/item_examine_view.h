#pragma once
// The examine view of the status screen: the chosen item shown as a 3D model
// that the player turns. Confirming checks whether the item is held at one
// of the angles its inspection class lists; that may show a message, ask
// whether to change the item, or change it at once (open a box, take
// something out, complete a mechanism), with a short animation (opening,
// zooming out, switching the model, zooming in) that ends with the new item
// in the same bag cell. Also here: the constant tables of the view and the
// posing of an item's model for it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/pose.h"
#include "assets/vector.h"
#include "menus/item_model_objects.h"
#include "menus/item_work.h"

namespace orvek {

// One row of the display orientation table: the rest angles in degrees and
// the inspection class (0..40).
struct ItemDisplayRow {
  std::int16_t x, y, z;
  std::uint8_t inspection_class;
};

// One row of the inspection classes.
struct InspectionClass {
  std::uint8_t hide_mask;       // bit 0 the root, bits 1..7 objects in depth-first order
  std::uint8_t opening_kind;    // 0 none, 1..3
  std::uint8_t hoseipos;        // index into item_hoseipos_table
  std::uint8_t reset_root;      // the root and its first child stand at the origin
  std::uint8_t zones;           // low nibble first row of the zone table, high nibble rows
  std::uint8_t first_result;    // first entry of the examination results
  std::uint8_t transformation;  // index into the transformation table
  std::uint8_t unused;
};

struct ItemTransformation {
  std::uint16_t result;   // the item it becomes, 0 none
  std::uint16_t message;  // shown after the change, 0 none
  std::uint16_t model;    // the model shown for the class, 0 the item's own
};

extern const std::array<ItemDisplayRow, 156> display_orientation;
extern const std::array<InspectionClass, 41> inspection_classes;
extern const std::array<NJS_VECTOR, 10> item_hoseipos_table;
// By transformation index 0..15 (0: nothing).
extern const std::array<ItemTransformation, 16> transformation_table;
// Low 12 bits a message; 0x1000 ask the change question, 0x2000 change at once.
extern const std::array<std::uint16_t, 14> examination_results;

// The rest angles (16-bit units) of item 0..155; another throws "invalid
// display item".
std::array<std::int32_t, 3> item_display_orientation(std::int32_t item);
// The model an item is shown with; ids above 155 throw "invalid inspection
// item" here and in the next three.
std::uint32_t item_model_id(std::uint32_t id);
NJS_VECTOR item_hoseipos(std::uint32_t id);
// Whether the item's model is one of the long ones (drawn smaller).
bool item_long_model(std::uint32_t id);
// The scale that fits a model of the given extent into the view; a zero
// extent throws "item model has no measurable extent".
float item_model_scale(std::uint32_t id, const NJS_VECTOR& extent);
// The angles (16-bit units) whose rotation built about Z, then Y, then X is
// the transpose (the inverse) of the rotation about X by x, then Y by y,
// then Z by z.
std::array<std::int32_t, 3> euler_from_rotations(std::int32_t x, std::int32_t y, std::int32_t z);
// The view matrix of the model: the view angles (about Z, X, Y), then the
// spin about X, Y and Z.
std::array<float, 16> item_model_matrix(const std::array<std::int32_t, 3>& view,
                                        const std::array<std::int32_t, 3>& spin);
// Marks kItemObjectHidden in node_flags (one entry per object) for the
// objects the hide mask names: bit 0 the root, bits 1.. the objects from the
// root's first child on in depth-first order. Every object is visited at
// most once, however the links run, and no deeper than 256 levels.
void item_mark_hidden(const ItemModelObjects& model, std::uint32_t mask, std::vector<std::uint32_t>& node_flags);
// The pose of item id's model at animation progress `progress`: hidden parts
// and, while it opens, its moving parts. Writes into `instance` (whose
// vectors keep their capacity) and returns it.
ModelInstance& pose_item_model(const ItemModelObjects& objects, std::uint32_t id, std::int32_t progress,
                               ModelInstance& instance);
ModelInstance pose_item_model(const ItemModelObjects& objects, std::uint32_t id, std::int32_t progress);

class ItemInspection {
 public:
  struct State {
    std::int32_t mode = 2;  // 2 resting, 6 question, 4 opening, 5 zooming out, 1 zooming in, 7 done with item 85
    std::int32_t shown_item = 0;
    std::int32_t item = 0;
    std::int32_t transformation = 0;  // the item being changed, then its transformation index
    std::int32_t result_item = 0;
    std::int32_t message = 0;
    std::int32_t cell = 0;
    std::int32_t opening_kind = 0;
    std::int32_t opening_phase = 0;
    std::int32_t opening_ticks = 0;
    std::int32_t ticks_left = 0;
    std::int32_t progress = 0;
    float zoom = 12.0f;
    float zoom_offset = 0.0f;
    NJS_VECTOR offset{};
    std::int32_t message_pending = 0;
    std::array<std::int32_t, 3> angles{};
    std::int32_t angles_changed = 0;
  };

  ItemInspection();
  // A fresh state; a cell holding item 30 first becomes item 13 x6.
  void reset(ItemWork& items);
  // Confirm while looking at the item of bag cell `cell` at the view angles.
  // Throws "invalid examination slot" for a cell not 1..11 or empty and
  // "invalid examination item" for an id above 155.
  void examine(ItemWork& items, std::uint32_t cell, std::int32_t x, std::int32_t y, std::int32_t z);
  // The answer to the change question (only while it is asked).
  void answer(bool yes);
  // One tick of the animation.
  void update(ItemWork& items);

  // Modes 1, 4 and 5: a change is under way.
  bool active() const { return state_->mode == 1 || state_->mode == 4 || state_->mode == 5; }
  std::int32_t mode() const { return state_->mode; }
  // The file to register and open after the change (2 after item 85), 24 none.
  std::int32_t file_after() const { return state_->mode == 7 ? 2 : 24; }
  float camera_distance() const { return 20.0f - state_->zoom + state_->zoom_offset; }
  float rest_distance() const { return 8.0f; }
  const NJS_VECTOR& offset() const { return state_->offset; }
  std::array<std::int32_t, 3> spin() const;
  // The angles to apply (empty of changes afterwards); whether new ones were stored.
  std::array<std::int32_t, 3> take_angles(bool* changed = nullptr);
  std::int32_t take_message();
  bool message_pending() const { return state_->message_pending != 0; }
  std::int32_t item() const { return state_->item; }
  std::int32_t shown_item() const { return state_->shown_item; }
  std::int32_t open_ticks() const { return state_->opening_ticks; }
  std::int32_t progress() const { return state_->progress; }
  const State& state() const { return *state_; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvek
