/*
 * Shows one bag item for inspection: it works out the model, size, rest angles and pose, and runs
 * the steps by which an examined item turns into another. An id leads through display_orientation
 * to an inspection class, whose row picks the hidden parts, offset, angle zones and
 * transformation. examine tests the viewing angles against the zones and sets a message, a
 * question or an immediate change. answer settles the question, and update, called once a tick,
 * then goes through opening (mode 4), shrinking (5) and growing back (1) before it writes the new
 * item to the cell. All of these share one State, which examine and reset replace.
 */
#include "menus/item_examine_view.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/wrapping.h"
#include "menus/item_tables.h"

namespace orvek {

namespace {

// The result indexes inspection_classes, so a new class needs a row there as well. Class 0 is all
// zeros: nothing hidden, no zones, no transformation.
constexpr std::uint8_t inspection_class_of(std::uint32_t id) {
  switch (id) {
    case 21: return 1;
    case 22: return 2;
    case 23: return 3;
    case 44: return 4;
    case 46: return 5;
    case 108: return 6;
    case 60: return 7;
    case 89: return 8;
    case 18: return 9;
    case 118: return 10;
    case 79: return 11;
    case 122: return 12;
    case 123: return 13;
    case 124: return 14;
    case 105: return 15;
    case 85: case 101: return 16;
    case 35: return 17;
    case 19: return 18;
    case 30: return 19;
    case 83: return 20;
    case 128: return 21;
    case 63: return 22;
    case 129: return 23;
    case 43: return 24;
    case 45: return 25;
    case 107: return 26;
    case 126: return 27;
    case 116: return 28;
    case 119: return 29;
    case 73: return 30;
    case 53: return 31;
    case 72: return 32;
    case 106: return 33;
    case 33: return 34;
    case 34: return 35;
    case 142: return 36;
    case 113: return 37;
    case 114: return 38;
    case 66: return 39;
    case 42: return 40;
    default: return 0;
  }
}

// The rest angles. Weapons lie barrel to the side (270/0/180), the mixed
// recovery items tilted towards the viewer (322/54/143), the pictures and
// papers face it (10/10/0); the other rows are this view's own choice:
// the remaining weapons like the first ones, ammunition and the plain
// recovery items turned a little, everything else lying slightly tilted.
constexpr ItemDisplayRow display_row(std::uint32_t id) {
  const std::uint8_t c = inspection_class_of(id);
  if (id == 0) return {0, 0, 0, c};
  if ((id >= 1 && id <= 6) || id == 9 || id == 10) return {270, 0, 180, c};
  if (id >= 24 && id <= 29) return {322, 54, 143, c};
  if ((id >= 132 && id <= 135) || id == 137 || id == 140 || id == 141 || id >= 145) return {10, 10, 0, c};
  switch (id) {
    case 7: case 8: case 11: case 32: case 33: case 34: case 55: case 131: case 142: return {270, 0, 180, c};
    case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 30: case 36: case 37: case 38: case 40:
    case 42: case 143:
      return {300, 30, 0, c};
    case 20: case 21: case 22: case 23: return {322, 54, 143, c};
    default: return {330, 20, 0, c};
  }
}

constexpr std::array<ItemDisplayRow, 156> build_display_orientation() {
  std::array<ItemDisplayRow, 156> rows{};
  for (std::uint32_t id = 0; id < rows.size(); ++id) rows[id] = display_row(id);
  return rows;
}

// Tolerance and centre of the x, y and z angle, by zone row 1..13.
struct InspectionZone {
  // Angles count 65536 to a turn, so 16384 is a quarter. A tolerance of 0 leaves the axis
  // untested, and a row of zeros passes at any angle.
  std::int32_t tolerance[3];
  std::int32_t centre[3];
};
constexpr InspectionZone kInspectionZones[14] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}},
    {{6188, 6188, 0}, {0, 0, 0}},
    {{5460, 5460, 0}, {0, 0, 0}},
    {{10239, 10239, 0}, {16384, 0, 0}},
    {{2047, 2047, 0}, {-16384, 0, 0}},
    {{0, 0, 0}, {0, 0, 0}},
    {{8191, 8191, 0}, {16384, 0, 0}},
    {{0, 8191, 0}, {0, -16384, 0}},
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 4095, 0}, {0, 16384, 0}},
    {{6188, 0, 0}, {16384, 0, 0}},
    {{6188, 0, 0}, {-16384, 0, 0}},
    {{6188, 0, 0}, {16384, 0, 0}},
};

bool inspection_zone_passes(const InspectionZone& zone, const std::int32_t angles[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (zone.tolerance[axis] == 0) continue;
    // Cutting the difference to 16 signed bits measures the short way round: angle 65000 against
    // centre 0 is off by -536, not 65000, and 49152 matches centre -16384 exactly.
    const std::int32_t off = std::int16_t(std::uint16_t(angles[axis] - zone.centre[axis]));
    if (std::abs(off) > zone.tolerance[axis]) return false;
  }
  return true;
}

// Does not check the id; callers make sure it is at most 155 before they get here.
const InspectionClass& inspection_class_for(std::uint32_t id) {
  return inspection_classes[display_orientation[id].inspection_class];
}

void inspection_check_id(std::uint32_t id) {
  if (id > 155) throw std::runtime_error("invalid inspection item");
}

std::int32_t inspection_angle16(std::int32_t a) { return a & 0xFFFF; }

// Hides the objects whose bits the mask names, in depth-first order from
// `first`; every object is visited at most once, however the links run.
void mark_hidden_parts(const std::vector<ItemModelObject>& objects, std::int32_t first, std::uint32_t& mask,
                       std::uint32_t& bit, std::int32_t depth, std::bitset<4096>& visited,
                       std::vector<std::uint32_t>& flags) {
  // mask and bit are references shared by the whole walk, so the bits number the objects in
  // visiting order across all levels. The walk ends as soon as every named bit has been used.
  for (std::int32_t o = first; o != kNoItemObject; o = objects[std::size_t(o)].sibling) {
    if (mask == 0 || depth > 256 || visited[std::size_t(o)]) return;
    visited[std::size_t(o)] = true;
    if (mask & bit) {
      flags[std::size_t(o)] |= kItemObjectHidden;
      mask &= ~bit;
    }
    // Moves on before the child is entered, so the child gets the next bit and the sibling follows
    // after the whole subtree.
    bit <<= 1;
    mark_hidden_parts(objects, objects[std::size_t(o)].child, mask, bit, depth + 1, visited, flags);
  }
}

// The object n first-child steps down from the root, or none.
std::int32_t inspection_descend(const std::vector<ItemModelObject>& objects, std::int32_t n) {
  std::int32_t o = 0;
  for (std::int32_t i = 0; i < n && o != kNoItemObject; ++i) o = objects[std::size_t(o)].child;
  return o;
}

}  // namespace

const std::array<ItemDisplayRow, 156> display_orientation = build_display_orientation();

// The fifth value packs the zones: the low four bits are the first zone row and the upper ones the
// number of rows. The sixth is the first entry in examination_results, and the seventh the row in
// transformation_table.
const std::array<InspectionClass, 41> inspection_classes = {{
    {0, 0, 0, 0, 0, 0, 0, 0},       {4, 0, 0, 0, 0, 0, 0, 0},       {4, 0, 0, 0, 0, 0, 0, 0},
    {4, 0, 0, 0, 0, 0, 0, 0},       {4, 0, 0, 0, 0, 0, 0, 0},       {4, 0, 0, 1, 0, 0, 0, 0},
    {4, 0, 0, 1, 0, 0, 0, 0},       {4, 0, 0, 1, 0, 0, 0, 0},       {12, 0, 0, 1, 0, 0, 0, 0},
    {4, 0, 0, 0, 0, 0, 14, 0},      {60, 0, 0, 0, 0, 0, 11, 0},     {60, 0, 0, 0, 0, 0, 13, 0},
    {28, 0, 5, 0, 0, 0, 13, 0},     {20, 0, 5, 0, 0, 0, 13, 0},     {16, 0, 5, 0, 0, 0, 13, 0},
    {12, 0, 0, 1, 0, 0, 15, 0},     {28, 0, 0, 1, 0, 0, 0, 0},      {48, 0, 0, 0, 0, 0, 0, 0},
    {28, 0, 2, 0, 0, 0, 0, 0},      {28, 0, 0, 0, 0, 0, 0, 0},      {0, 1, 0, 0, 0x13, 3, 8, 0},
    {0, 2, 1, 0, 0x12, 2, 6, 0},    {0, 2, 1, 0, 0x12, 2, 4, 0},    {0, 2, 1, 0, 0x12, 2, 5, 0},
    {0, 0, 6, 0, 0x11, 1, 1, 0},    {0, 0, 7, 0, 0x11, 1, 2, 0},    {0, 0, 8, 0, 0x11, 1, 3, 0},
    {0, 0, 0, 0, 0x14, 4, 10, 0},   {0, 0, 0, 0, 0x15, 5, 9, 0},    {0, 0, 5, 0, 0x16, 6, 11, 0},
    {0, 0, 0, 0, 0x17, 7, 0, 0},    {0, 0, 0, 0, 0x18, 8, 0, 0},    {0, 0, 0, 0, 0x19, 9, 0, 0},
    {0, 3, 0, 0, 0x1A, 10, 15, 0},  {0, 0, 3, 0, 0, 0, 0, 0},       {0, 0, 3, 0, 0, 0, 0, 0},
    {0, 0, 3, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0x2B, 11, 0, 0},   {0, 0, 0, 0, 0x1D, 13, 0, 0},
    {0, 0, 5, 0, 0, 0, 0, 0},       {0, 0, 9, 0, 0, 0, 0, 0},
}};

const std::array<NJS_VECTOR, 10> item_hoseipos_table = {{
    {0, 0, 0},
    {0, -0.15f, 0},
    {-0.4f, 0, 0.09f},
    {0, -0.43f, 0},
    {0.13f, 0.04f, 0.37f},
    {0.21f, 0, 0},
    {0, 0.12f, 0},
    {0, -0.1f, 0},
    {0.05f, 0.12f, -0.28f},
    {0.13f, 0.07f, 0.19f},
}};

// Each row gives the resulting item, the message and the model to show. Items before and after a
// change can share a row: 106 becomes 105 with message 169, and both show model 106. A row whose
// result is 0 serves here just to lend a model.
const std::array<ItemTransformation, 16> transformation_table = {{
    {0, 0, 0},
    {44, 171, 44},
    {46, 172, 46},
    {108, 173, 108},
    {19, 162, 19},
    {30, 163, 30},
    {35, 164, 35},
    {59, 168, 59},
    {85, 165, 85},
    {60, 167, 60},
    {89, 166, 89},
    {118, 170, 119},
    {101, 196, 101},
    {0, 0, 66},
    {0, 0, 36},
    {105, 169, 106},
}};

constexpr std::uint16_t kAskChange = 0x1000;
constexpr std::uint16_t kChangeAtOnce = 0x2000;

// The low 12 bits are the message and the two flags say whether to ask first or change at once.
// Entries run parallel to the zone rows of a class, counted from its first result.
const std::array<std::uint16_t, 14> examination_results = {
    0,          187 | kAskChange, 181 | kAskChange, 182 | kAskChange, 183 | kAskChange, 184 | kAskChange,
    119 | kAskChange, 194,        189,              72,               kChangeAtOnce,    145,
    146,        190,
};

std::array<std::int32_t, 3> item_display_orientation(std::int32_t item) {
  if (item < 0 || item > 155) throw std::runtime_error("invalid display item");
  const ItemDisplayRow& row = display_orientation[std::size_t(item)];
  constexpr float kUnitsPerDegree = 182.04445f;
  // The angles go in negated because euler_from_rotations transposes its matrix, which inverts the
  // rotation; the two together give turns by the table's own angles in reverse order.
  return euler_from_rotations(std::int32_t(-row.x * kUnitsPerDegree), std::int32_t(-row.y * kUnitsPerDegree),
                              std::int32_t(-row.z * kUnitsPerDegree));
}

std::uint32_t item_model_id(std::uint32_t id) {
  inspection_check_id(id);
  const std::uint32_t model = transformation_table[inspection_class_for(id).transformation].model;
  // Model 0 in the row means that the item shows its own model.
  const std::uint32_t shown = model != 0 ? model : id;
  if (shown == 131) return 5;
  if (shown == 136) return 33;
  return shown;
}

NJS_VECTOR item_hoseipos(std::uint32_t id) {
  inspection_check_id(id);
  return item_hoseipos_table[inspection_class_for(id).hoseipos];
}

// Decides by the model shown, not by the item, so item 131 counts as model 5 and is not long.
bool item_long_model(std::uint32_t id) {
  switch (item_model_id(id)) {
    case 1: case 2: case 3: case 4: case 6: case 10: case 11: case 103: return true;
    default: return false;
  }
}

float item_model_scale(std::uint32_t id, const NJS_VECTOR& extent) {
  inspection_check_id(id);
  const float length = std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
  // Written as a negated comparison so that a NaN extent is refused as well as a zero one.
  if (!(length > 0.0f)) throw std::runtime_error("item model has no measurable extent");
  // Scales the diagonal to a fixed length: a long model with a diagonal of 2 gets 0.92.
  return (item_long_model(id) ? 1.84f : 1.52f) / length;
}

std::array<std::int32_t, 3> euler_from_rotations(std::int32_t x, std::int32_t y, std::int32_t z) {
  float m[16];
  matrix_unit(m);
  matrix_rotate_x(m, Angle(x));
  matrix_rotate_y(m, Angle(y));
  matrix_rotate_z(m, Angle(z));
  matrix_transpose(m);
  const auto at = [&](int r, int c) { return m[4 * r + c]; };
  constexpr double kUnitsPerRadian = 10430.381;
  const auto units = [&](double radians) { return inspection_angle16(std::int32_t(radians * kUnitsPerRadian)); };
  const float s = at(0, 2);
  // With y at a quarter turn, x and z turn about the same axis and cannot be told apart. x is set
  // to 0 and z takes the whole remaining turn.
  if (std::fabs(s) > 0.999999f) {
    return {0, s < 0 ? 0x4000 : 0xC000, units(std::atan2(-at(1, 0), at(1, 1)))};
  }
  // Rounding can push the value slightly past 1, for which asin would return NaN.
  const double minus_s = std::clamp(-double(s), -1.0, 1.0);
  return {units(std::atan2(at(1, 2), at(2, 2))), units(std::asin(minus_s)), units(std::atan2(at(0, 1), at(0, 0)))};
}

std::array<float, 16> item_model_matrix(const std::array<std::int32_t, 3>& view,
                                        const std::array<std::int32_t, 3>& spin) {
  std::array<float, 16> m;
  matrix_unit(m.data());
  // The view comes first and the spin is multiplied on after it; rotations do not commute, so
  // swapping them changes the picture.
  matrix_rotate_zxy(m.data(), Angle(view[0]), Angle(view[1]), Angle(view[2]));
  matrix_rotate_x(m.data(), Angle(spin[0]));
  matrix_rotate_y(m.data(), Angle(spin[1]));
  matrix_rotate_z(m.data(), Angle(spin[2]));
  return m;
}

void item_mark_hidden(const ItemModelObjects& model, std::uint32_t mask, std::vector<std::uint32_t>& node_flags) {
  const std::vector<ItemModelObject>& objects = model.objects;
  if (objects.empty()) return;
  // 4096 is the size of the visited set, and the flags are indexed by object, so both lengths have
  // to agree.
  if (objects.size() > 4096 || node_flags.size() != objects.size())
    throw std::runtime_error("invalid item model object count");
  // Bit 0 is the root and is handled here, so the walk starts at its first child with bit 1. Mask
  // 4 therefore hides the third object in depth-first order, and mask 12 the third and fourth.
  if (mask & 1) node_flags[0] |= kItemObjectHidden;
  mask &= ~1u;
  std::uint32_t bit = 2;
  std::bitset<4096> visited;
  visited[0] = true;
  if (mask != 0) mark_hidden_parts(objects, objects[0].child, mask, bit, 1, visited, node_flags);
}

ModelInstance& pose_item_model(const ItemModelObjects& model, std::uint32_t id, std::int32_t progress,
                               ModelInstance& instance) {
  inspection_check_id(id);
  const std::vector<ItemModelObject>& objects = model.objects;
  const InspectionClass& c = inspection_class_for(id);
  instance.world = kIdentityMatrix16;
  // The instance may be reused, so old poses are dropped; an early return then leaves the list
  // empty and carries no pose over from the last item.
  instance.poses.clear();
  instance.node_flags.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) instance.node_flags[i] = objects[i].flags & ~3u;
  if (objects.empty()) return instance;

  item_mark_hidden(model, c.hide_mask, instance.node_flags);

  // Poses are filled in only if something differs from the model's own: an opening in progress,
  // item 55 or a class that resets the root.
  if (progress == 0 && id != 55 && !c.reset_root) return instance;
  instance.poses.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ModelPose& pose = instance.poses[i];
    for (int k = 0; k < 3; ++k) {
      pose.position[k] = objects[i].position[k];
      pose.angle[k] = objects[i].angle[k];
    }
  }
  const auto pose_of = [&](std::int32_t o) -> ModelPose* {
    return o == kNoItemObject ? nullptr : &instance.poses[std::size_t(o)];
  };
  if (c.reset_root) {
    for (ModelPose* p : {pose_of(0), pose_of(objects[0].child)})
      if (p) std::fill(std::begin(p->position), std::end(p->position), 0.0f);
  }
  if (id == 55) {
    if (ModelPose* p = pose_of(inspection_descend(objects, 2))) p->angle[2] = 29127;
  }
  if (progress != 0 && c.opening_kind != 0) {
    const std::int32_t d = c.opening_kind;
    // Number of first-child steps from the root to the part that opens, which depends on the
    // item's model.
    const std::int32_t n = id == 128 ? 5 : (id == 63 && d == 2) ? 4 : 3;
    // 23 steps of 1456 units make 33488, just over half a turn. update ends the opening on the
    // same tick, the first at which ticks times 1456 reaches 32753.
    const std::int32_t turned = std::min(progress, 23);
    const int axis = d == 3 ? 2 : 0;
    // The asset's angles are any 32-bit words; the turn wraps as the console's does.
    if (ModelPose* p = pose_of(inspection_descend(objects, n))) p->angle[axis] = wrap_add(p->angle[axis], wrap_mul(turned, 1456));
    // Turns the root's child back by half as much, so the opening is shared between both sides
    // instead of swinging one part alone.
    if (ModelPose* p = pose_of(objects[0].child)) p->angle[axis] = wrap_sub(p->angle[axis], wrap_mul(turned, 728));
  }
  return instance;
}

ModelInstance pose_item_model(const ItemModelObjects& objects, std::uint32_t id, std::int32_t progress) {
  ModelInstance instance;
  pose_item_model(objects, id, progress, instance);
  return instance;
}

ItemInspection::ItemInspection() : state_(std::make_shared<State>()) {}

void ItemInspection::reset(ItemWork& items) {
  std::uint32_t* bank = items.current_bank();
  for (std::uint32_t cell = 1; cell <= 11; ++cell) {
    if (item_word_id(bank[cell]) != 30) continue;
    // Item 30 does not outlast the inspection: the first one found in the bank becomes item 13
    // with a count of 6.
    bank[cell] = 13u << 16 | 6;
    break;
  }
  state_ = std::make_shared<State>();
}

void ItemInspection::examine(ItemWork& items, std::uint32_t cell, std::int32_t x, std::int32_t y, std::int32_t z) {
  std::uint32_t* bank = items.current_bank();
  if (cell < 1 || cell > 11 || bank[cell] == 0) throw std::runtime_error("invalid examination slot");
  const std::uint32_t id = item_word_id(bank[cell]);
  if (id > 155) throw std::runtime_error("invalid examination item");
  // Built aside and stored at the end, so an error thrown on the way leaves the previous
  // inspection in place.
  auto s = std::make_shared<State>();
  s->cell = std::int32_t(cell);
  s->shown_item = s->item = std::int32_t(id);
  s->offset = item_hoseipos(id);
  const InspectionClass& c = inspection_class_for(id);
  const bool skips_zones = id == 19 || id == 33 || id == 34 || id == 136 || id == 142;
  const std::int32_t angles[3] = {x, y, z};
  std::int32_t result = -1;
  const std::uint32_t first_zone = c.zones & 0xF, zone_rows = c.zones >> 4;
  // The first zone that passes wins. Item 113 has zones 0x2B, two rows from row 11: x near 16384
  // gives entry 11 (message 145), x near -16384 gives entry 12 (message 146).
  for (std::uint32_t r = 0; r < zone_rows && !skips_zones; ++r) {
    const std::uint32_t zone = first_zone + r;
    const std::uint32_t entry = c.first_result + r;
    if (zone >= std::size(kInspectionZones) || entry >= examination_results.size()) break;
    if (inspection_zone_passes(kInspectionZones[zone], angles)) {
      result = examination_results[entry];
      break;
    }
  }
  if (result >= 0) {
    std::int32_t message = result & 0xFFF;
    bool ask = (result & kAskChange) != 0;
    // The change behind message 181 needs item 50 in the bag; without it message 188 appears and
    // nothing is asked.
    if (message == 181 && !item_has(items, 50)) {
      message = 188;
      ask = false;
    }
    if (id == 106) message = 0;
    if (message == 72) bank[cell] |= 0x80000000u;
    s->message = message;
    if (result & kChangeAtOnce) {
      // Holds the item id for now. update reads it at the end of mode 5 and puts the
      // transformation row in its place, which mode 1 relies on.
      s->transformation = std::int32_t(id);
      s->mode = 4;
      s->opening_kind = c.opening_kind;
      s->opening_phase = 0;
    } else if (ask) {
      s->mode = 6;
    }
  } else {
    // With no zone hit the message number is the item's own id, except for item 82 with a low
    // count byte of 0.
    s->message = id == 82 && (bank[cell] & 0xFF) == 0 ? 140 : std::int32_t(id);
  }
  if (s->message != 0) s->message_pending = 1;
  state_ = std::move(s);
}

void ItemInspection::answer(bool yes) {
  State& s = *state_;
  if (s.mode != 6) return;
  if (!yes) {
    s.mode = 2;
    return;
  }
  // An item id until mode 5 ends, as in examine.
  s.transformation = s.item;
  s.opening_kind = inspection_class_for(std::uint32_t(s.item)).opening_kind;
  if (s.opening_kind != 0) {
    s.mode = 4;
    s.opening_phase = 0;
  } else {
    s.mode = 5;
    s.ticks_left = 32;
    s.progress = 0;
  }
}

void ItemInspection::update(ItemWork& items) {
  State& s = *state_;
  switch (s.mode) {
    case 4: {
      // Kind 1 waits one extra tick: its phases run 2 then 3, while the others start in phase 1 on
      // the first tick and end in 2.
      const std::int32_t f = s.opening_kind == 1 ? 1 : 0;
      if (s.opening_phase == 0) {
        s.opening_phase = f + 1;
        if (f == 1) return;
      }
      if (s.opening_phase != f + 1) {
        s.mode = 5;
        s.ticks_left = 32;
        s.progress = 0;
        return;
      }
      ++s.opening_ticks;
      if (s.offset.y > -0.76f) s.offset.y = std::max(s.offset.y - 0.05f, -0.76f);
      if (s.opening_ticks * 1456 >= 32753) s.opening_phase = f + 2;
      return;
    }
    case 5: {
      // 32 ticks take the zoom back by 102.4, and mode 1 adds the same amount again, so the new
      // item ends at the old distance.
      s.zoom -= 3.2f;
      ++s.progress;
      if (--s.ticks_left > 0) return;
      const std::int32_t t = inspection_class_for(std::uint32_t(s.transformation)).transformation;
      s.transformation = t;
      const std::uint32_t result = transformation_table[std::size_t(t)].result;
      if (result > 155) throw std::runtime_error("original transformation result outside the item table");
      // The shown item is swapped here, between shrinking and growing, but the bag cell keeps the
      // old one until mode 1 is done.
      s.result_item = s.shown_item = s.item = std::int32_t(result);
      s.opening_ticks = 0;
      const std::uint32_t hoseipos = inspection_class_for(result).hoseipos;
      if (hoseipos > 9) throw std::runtime_error("hoseipos index outside the original table");
      s.offset = item_hoseipos_table[hoseipos];
      s.zoom_offset = 0;
      if (result == 105) s.angles = euler_from_rotations(50245, 51519, 1457);
      else if (result == 30) s.angles = euler_from_rotations(50245, 57709, 42235);
      else if (result == 35) s.angles = euler_from_rotations(21846, 0, 0);
      else s.angles = item_display_orientation(std::int32_t(result));
      s.angles_changed = 1;
      s.mode = 1;
      s.ticks_left = 32;
      s.progress = 0;
      return;
    }
    case 1: {
      s.zoom += 3.2f;
      ++s.progress;
      if (--s.ticks_left > 0) return;
      if (s.cell >= 1 && s.cell <= 11) {
        const std::uint32_t result = std::uint32_t(s.result_item);
        // The new item arrives with its full capacity as count; a result of 0 empties the cell.
        items.current_bank()[s.cell] = result == 0 ? 0u : result << 16 | item_attributes[result].capacity;
      }
      s.message = transformation_table[std::size_t(s.transformation)].message;
      if (s.message != 0) s.message_pending = 1;
      s.mode = s.result_item == 85 ? 7 : 2;
      return;
    }
    default: return;
  }
}

std::array<std::int32_t, 3> ItemInspection::spin() const {
  const State& s = *state_;
  if (s.mode != 1 && s.mode != 5) return {0, 0, 0};
  // Over 32 ticks this comes to nearly two turns about y and one about z, so the item is almost
  // back at its rest angles when the mode changes.
  return {0, inspection_angle16(s.progress * 4095), inspection_angle16(s.progress * 2047)};
}

// Reading clears the changed mark, so a swap is reported once; changed may be null if the caller
// does not need it.
std::array<std::int32_t, 3> ItemInspection::take_angles(bool* changed) {
  if (changed) *changed = state_->angles_changed != 0;
  state_->angles_changed = 0;
  return state_->angles;
}

// Clears the pending mark but keeps the number, so a later call returns the same message again.
std::int32_t ItemInspection::take_message() {
  state_->message_pending = 0;
  return state_->message;
}

}  // namespace orvek
