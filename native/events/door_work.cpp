/*
 * Checks a door's parameter section, sets up the work from it and runs its procedures tick by
 * tick. door_parameter_variant picks one variant and checks that its records lie inside the
 * section; door_check_motion_nodes compares it with the model. door_work_start then fills the
 * work, binds a handler to each used slot and turns request flags into status bits. From there
 * door_work_tick calls the handlers, which work on that one shared DoorWork. Validation has to
 * come first, since the records reach the work as bare pointers.
 */
#include "events/door_work.h"

#include <bit>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/asset_view.h"
#include "assets/matrix.h"
#include "events/door_procedures.h"

namespace orvek {

// Parameter words are read with memcpy in the machine's byte order.
static_assert(std::endian::native == std::endian::little, "door parameters are little-endian");

namespace {

// A type is the index into its handler table and into the size table below, so a new procedure
// needs an entry at the same place in both. The null at 0 stands for an empty slot.
constexpr DoorHandler kFadeHandlers[] = {nullptr, door_fade};
constexpr DoorHandler kCameraHandlers[] = {
    nullptr,         door_camera_track,     door_camera_aim,  door_camera_drift,
    door_camera_hold, door_camera_fade_link, door_camera_ease, door_camera_track_delayed,
};
constexpr DoorHandler kMotionHandlers[] = {
    nullptr, door_swing, door_slide_nodes, door_swing_pair, door_lift, door_spin, door_hide, door_swing_alt,
};
constexpr DoorHandler kLightHandlers[] = {nullptr, door_light_fixed, door_light_sided};
constexpr DoorHandler kShakeHandlers[] = {nullptr, door_shake};

template <std::size_t N>
DoorHandler handler_of(const DoorHandler (&table)[N], int type) {
  return (type >= 0 && static_cast<std::size_t>(type) < N) ? table[type] : nullptr;
}

constexpr std::uint32_t kFadeSizes[] = {0, 52};
constexpr std::uint32_t kCameraSizes[] = {0, 80, 92, 148, 56, 92, 88, 80};
constexpr std::uint32_t kMotionSizes[] = {0, 80, 28, 64, 48, 52, 0, 80};
constexpr std::uint32_t kLightSizes[] = {0, 124, 248};
constexpr std::uint32_t kShakeSizes[] = {0, 20};

template <std::size_t N>
std::uint32_t size_of(const std::uint32_t (&table)[N], int type) {
  return (type >= 0 && static_cast<std::size_t>(type) < N) ? table[type] : 0;
}

// The built-in shake record: start delay 0, 768 repeats, sound choice 0
// (system sound 10), vibration pattern 13, interval 20.
constexpr std::uint8_t kBuiltinShake[20] = {0, 0, 0, 0, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 20, 0, 0, 0};

constexpr std::uint64_t kLightSetStride = 124;
constexpr std::uint64_t kLightSetHead = 16;
constexpr std::uint64_t kLightSize = 36;

}  // namespace

// Slots run in the order fade, camera, motion, light, shake, and the status is read again before
// each, so a handler can switch off a later slot within the same tick. Raising the finished bit
// does not cut the current tick short; it stops the next one, and time then stands still.
void door_work_tick(DoorWork& work) {
  if (work.status & (kDoorFinished | kDoorStopped)) return;
  if ((work.status & kDoorFlicker) && (work.flicker_state == 0 || work.flicker_state == 1)) {
    work.flicker_state = 1;
    work.ambient_offset[0] = work.ambient_offset[1] = work.ambient_offset[2] = 0.5f;
    // 1024 units a tick make a full turn of 65536 in 64 ticks. Negating an angle in the second
    // half leaves its cosine as it was. The first rate thus swings from 1.5 at time 0 to -0.5 at
    // time 32.
    std::int32_t w = wrap_mul(work.time, 1024);
    if (w & 0x8000) w = wrap_neg(w);
    work.light_rate[0] = angle_cos(w) + 0.5f;
    work.light_rate[1] = 0.5f;
    work.light_rate[2] = 0.5f;
  }
  if ((work.status & kDoorRunFade) && work.fade_handler) work.fade_handler(work);
  if ((work.status & kDoorRunCamera) && work.camera_handler) work.camera_handler(work);
  if ((work.status & kDoorRunMotion) && work.motion_handler) work.motion_handler(work);
  if ((work.status & kDoorRunLight) && work.light_handler) work.light_handler(work);
  if ((work.status & kDoorRunShake) && work.shake_handler) work.shake_handler(work);
  work.time = wrap_add(work.time, 1);
}

// Stores all five handlers before judging them, so the work is changed even when the result is
// false. Fade and camera are required; the other three may be type 0.
bool door_bind_procedures(DoorWork* work, int fade, int camera, int motion, int light, int shake) {
  if (!work) return false;
  work->fade_handler = handler_of(kFadeHandlers, fade);
  work->camera_handler = handler_of(kCameraHandlers, camera);
  work->motion_handler = handler_of(kMotionHandlers, motion);
  work->light_handler = handler_of(kLightHandlers, light);
  work->shake_handler = handler_of(kShakeHandlers, shake);
  if (!work->fade_handler || !work->camera_handler) return false;
  if (motion != 0 && !work->motion_handler) return false;
  if (light != 0 && !work->light_handler) return false;
  if (shake != 0 && !work->shake_handler) return false;
  return light < 3 && shake < 2;
}

DoorHandler door_camera_handler(int type) { return handler_of(kCameraHandlers, type); }

std::uint32_t door_procedure_size(DoorSlot slot, int type) {
  switch (slot) {
    case DoorSlot::kFade: return size_of(kFadeSizes, type);
    case DoorSlot::kCamera: return size_of(kCameraSizes, type);
    case DoorSlot::kMotion: return size_of(kMotionSizes, type);
    case DoorSlot::kLight: return size_of(kLightSizes, type);
    case DoorSlot::kShake: return size_of(kShakeSizes, type);
  }
  return 0;
}

// Returns the bytes needed from the start of the block, not the set's own size, and 0 when it does
// not fit. Set 2 starts at 124 however few lights set 1 has, so two lights in it need 124 + 16 + 2
// * 36 = 212. A negative count passes as no lights.
std::uint64_t door_light_set_size(const std::uint8_t* block, std::uint64_t length, int set) {
  if (set != 1 && set != 2) return 0;
  const std::uint64_t head = (set == 1) ? 0 : kLightSetStride;
  if (!block || length < head + kLightSetHead) return 0;
  const std::int32_t count = door_word(block + head, 3);
  if (count > 3) return 0;
  const std::uint64_t needed = head + kLightSetHead + (count > 0 ? std::uint64_t(count) * kLightSize : 0);
  return needed <= length ? needed : 0;
}

// Types 4, 5 and 6 hold the type of the next camera procedure in their last word, and its record
// follows directly; types 1, 2, 3 and 7 end the chain. Types 4, 6, 1 thus take 56 + 88 + 80 = 224
// bytes. A link to type 0 makes the chain invalid, and so does a tenth record when depth starts at
// 0.
bool door_camera_chain_valid(int type, const std::uint8_t* record, std::uint64_t length, int depth) {
  while (type != 0) {
    if (type > 7 || depth > 8) return false;
    const std::uint32_t size = door_procedure_size(DoorSlot::kCamera, type);
    // Tested before the link word is read and before length is reduced, which could otherwise
    // wrap.
    if (size == 0 || size > length || !record) return false;
    int next_word;
    switch (type) {
      case 4: next_word = 13; break;
      case 5: next_word = 22; break;
      case 6: next_word = 21; break;
      default: return true;
    }
    type = door_word(record, next_word);
    record += size;
    length -= size;
    ++depth;
  }
  return false;
}

bool door_clip_case(std::int32_t door, int camera_type, float& near_clip, float& far_clip) {
  near_clip = 2.0f;
  far_clip = 20000.0f;
  if (door == 1 && camera_type == 4) {
    near_clip = 10.0f;
    far_clip = 34.0f;
    return true;
  }
  return false;
}

void door_builtin_shake(DoorWork& work) {
  work.shake = 1;
  work.shake_handler = door_shake;
  work.shake_params = kBuiltinShake;
  work.shake_state = 0;
}

// An unknown mode is never met, and a NaN on either side meets only modes 2 and -2.
bool door_compare(float value, std::int32_t mode, float target) {
  switch (mode) {
    case 0: return value == target;
    case 1: return value <= target;
    case 2:
    case -2: return value != target;
    case -1: return value >= target;
    default: return false;
  }
}

DoorVariant door_parameter_variant(const std::uint8_t* params, std::uint64_t size, std::uint32_t request_flags) {
  const AssetView view(params, size);
  if (view.u8(0) != 'P' || view.u8(1) != 'M' || view.u8(2) != 'B' || view.u8(3) == 0)
    throw std::runtime_error("invalid door parameters");
  // Bits 7 and 8 of the flags choose the variant, and a number the section does not have falls
  // back to 0. Flags of 0x100 give variant 2, whose five type and offset pairs start at 4 + 2 * 20
  // = 44.
  std::uint32_t v = (request_flags >> 7) & 3;
  if (v >= view.u8(3)) v = 0;
  const std::uint64_t at = 4 + 20 * std::uint64_t(v);
  view.check(at, 20);
  DoorVariant variant;
  for (int slot = 0; slot < 5; ++slot) {
    const int type = view.u16(at + 4 * slot);
    const std::uint32_t offset = view.u16(at + 4 * slot + 2);
    // Has to come before the size lookup, which gives 0 for an unknown type and would let its
    // record pass unmeasured.
    if (type > kDoorHighestType[slot]) throw std::runtime_error("unsupported door procedure");
    if (offset % 4 != 0) throw std::runtime_error("unaligned door parameters");
    // A light block's length depends on the light counts inside it, so it is measured after the
    // loop.
    if (slot != static_cast<int>(DoorSlot::kLight))
      view.check(offset, door_procedure_size(static_cast<DoorSlot>(slot), type));
    variant.type[slot] = type;
    variant.offset[slot] = offset;
  }
  const int sets = variant.type[static_cast<int>(DoorSlot::kLight)];
  if (sets > 0) {
    const std::uint32_t offset = variant.offset[static_cast<int>(DoorSlot::kLight)];
    // Tested first because size - offset would wrap for an offset past the end. Type 2 needs both
    // sets to fit.
    bool fits = offset < size;
    for (int set = 1; fits && set <= sets; ++set) fits = door_light_set_size(params + offset, size - offset, set) != 0;
    if (!fits) throw std::runtime_error("door light block does not fit its parameter section");
  }
  const std::uint32_t camera = variant.offset[static_cast<int>(DoorSlot::kCamera)];
  if (variant.type[static_cast<int>(DoorSlot::kFade)] == 0 ||
      !door_camera_chain_valid(variant.type[static_cast<int>(DoorSlot::kCamera)], params + camera, size - camera, 0))
    throw std::runtime_error("invalid door camera/fade parameters");
  return variant;
}

void door_check_motion_nodes(const DoorVariant& variant, std::int64_t node_count) {
  const int motion = variant.type[static_cast<int>(DoorSlot::kMotion)];
  // The caller passes the model's own count, not that of the padded node vector, so a 3-node model
  // is refused for motion 4, 6 or 7.
  const std::int64_t needed = motion == 2 ? 51 : (motion == 4 || motion == 6 || motion == 7) ? 4 : 0;
  if (node_count < needed) throw std::runtime_error("door procedure does not match model nodes");
}

void door_work_start(DoorWork& work, std::uint32_t request_flags, DoorNode* nodes, std::int32_t node_count,
                     std::uint8_t* params, std::uint64_t size, const DoorVariant& variant) {
  work = DoorWork{};
  work.request_flags = request_flags;
  work.nodes = nodes;
  work.node_count = node_count;
  // A record offset lies inside the section for every slot that has a record.
  const auto record = [&](DoorSlot slot) -> std::uint8_t* {
    const std::uint32_t offset = variant.offset[static_cast<int>(slot)];
    return (variant.type[static_cast<int>(slot)] != 0 && offset <= size) ? params + offset : nullptr;
  };
  work.fade_params = record(DoorSlot::kFade);
  work.camera_params = record(DoorSlot::kCamera);
  work.motion_params = record(DoorSlot::kMotion);
  work.light_params = record(DoorSlot::kLight);
  work.shake_params = record(DoorSlot::kShake);
  work.light = variant.type[static_cast<int>(DoorSlot::kLight)];
  work.shake = variant.type[static_cast<int>(DoorSlot::kShake)];
  work.light_rate[0] = work.light_rate[1] = work.light_rate[2] = 1.0f;
  if (!door_bind_procedures(&work, variant.type[0], variant.type[1], variant.type[2], variant.type[3],
                            variant.type[4]))
    throw std::runtime_error("door packet selects an undefined procedure");

  std::uint32_t status = 0;
  if (request_flags & 0x01) status |= kDoorSideB;
  if (request_flags & 0x04) status |= kDoorSideB | kDoorMirrorTurn;
  if (request_flags & 0x10) status |= kDoorNegateOrbit | kDoorSecondLeaf;
  if (request_flags & 0x08) status |= kDoorDouble;
  // Double doors and second leaves need the nodes of a second leaf.
  if (node_count < 5) status &= ~(kDoorDouble | kDoorSecondLeaf);
  // Exclusive or lets a mirror request undo what the flags above have set, so it must follow them:
  // with flag 0x04 the mirror turn goes off again while side B stays on.
  if (request_flags & kDoorRequestMirror) {
    if (node_count < 5) {
      status ^= kDoorHalfTurn | kDoorMirrorTurn;
      status &= ~kDoorSecondLeaf;
    } else {
      status ^= kDoorHalfTurn | kDoorMirrorTurn | kDoorSecondLeaf;
    }
  }
  if (request_flags & 0x20) status |= kDoorFlicker;
  if (request_flags & 0x40) status |= kDoorBuiltinShake;
  status |= kDoorRunShake | kDoorStarted | kDoorRunFade | kDoorRunCamera | kDoorRunMotion | kDoorRunLight;
  work.status = status;
  // Comes after the binding, since it replaces the shake handler and record chosen by the packet.
  if (status & kDoorBuiltinShake) door_builtin_shake(work);
}

// Starts at the point, turns by a about y and then by b about x, and steps -d along z. With the
// point at the origin, both angles 0 and d 100, the result is (0, 0, -100).
NJS_VECTOR door_orbit(const NJS_VECTOR& point, std::int32_t a, std::int32_t b, float d) {
  float m[16];
  matrix_unit(m);
  m[12] = point.x;
  m[13] = point.y;
  m[14] = point.z;
  matrix_rotate_y(m, a);
  matrix_rotate_x(m, b);
  matrix_translate(m, 0.0f, 0.0f, -d);
  return {m[12], m[13], m[14]};
}

}  // namespace orvek
