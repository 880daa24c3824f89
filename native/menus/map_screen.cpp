// The map screen's lifecycle: a showing's reset, the event flags it keeps
// for the player and the carried items, the tick (state machine, view, light,
// palette, tasks), the task pool and the transitions between states.
#include "menus/map_screen.h"

#include <stdexcept>
#include <utility>

#include "assets/matrix.h"
#include "bridge/back_color.h"
#include "menus/item_work.h"

namespace orvek {

namespace {

// Drives one showing of the map from reset to the close. Each tick build_view stores the request,
// steps the state machine, then builds the view and light and walks the active tasks, so a task
// works with that tick's state and camera. A state that must wait leaves a kind 2 task holding a
// condition and a next state, and sets status to a value that does not start it again. Tasks live
// in a fixed pool linked by slot index, so reset_tasks must run before a spawn.
constexpr std::uint32_t kMapPlayerBank = 8, kMapItemBank = 9;
constexpr std::uint32_t kMapFlagSet = 0, kMapFlagClear = 1;
constexpr std::int32_t kMapActiveHead = 0, kMapFreeHead = 1;

}  // namespace

MapScreenState::MapScreenState() {
  matrix_unit(view.data());
  matrix_unit(model.data());
  reset_tasks();
}

// Both lists are closed rings of indices, so linking and unlinking need no end checks. The loop
// chains the neighbours, then the ends are joined: 1, 2, ... 25, back to 1.
void MapScreenState::reset_tasks() {
  tasks.assign(kMapTaskSlots, MapTask{});
  for (std::int32_t k = 0; k < kMapTaskSlots; ++k) {
    tasks[static_cast<std::size_t>(k)].prev = k - 1;
    tasks[static_cast<std::size_t>(k)].next = k + 1;
  }
  // Slot 0 heads the empty active list; slot 1 the free list of slots 2..25.
  tasks[kMapActiveHead].prev = tasks[kMapActiveHead].next = kMapActiveHead;
  tasks[kMapFreeHead].prev = kMapTaskSlots - 1;
  tasks[kMapFreeHead].next = 2;
  tasks[2].prev = kMapFreeHead;
  tasks[kMapTaskSlots - 1].next = kMapFreeHead;
}

// The whole state is replaced before r is read, so r must not refer to this object's own request.
void MapScreenState::reset(std::int32_t new_mode, const MapScreenRequest& r) {
  set_back_color(0);
  MapScreenState fresh;
  fresh.hooks = std::move(hooks);
  fresh.map_generation = map_generation + 1;
  fresh.object_generation = object_generation + 1;
  fresh.not_built = std::move(not_built);
  fresh.rendered = rendered;
  // The list keeps its room from one showing to the next.
  fresh.draw_list = std::move(draw_list);
  fresh.draw_list.clear();
  *this = std::move(fresh);

  request = r;
  mode = new_mode;
  // Mode 0 gives 1, mode 1 gives 2 and mode 2 gives 4; other modes whose low five bits exceed 2
  // leave no bit. The mask with 31 keeps the shift in range.
  flags = (1u << (new_mode & 31)) & 7u;
  stage = static_cast<std::int32_t>(r.stage);
  // Stage 3, room 7 gives key 307.
  player_room_key = stage * 100 + static_cast<std::int32_t>(r.room);
  zoom_max = zoom_min = distance = target_distance = 600.0f;
  angles = {-0x4000, 0, 0};
  if (new_mode == 1) {
    event_map = static_cast<std::int32_t>(r.map_words[1]);
    event_floor = static_cast<std::int32_t>(r.map_words[2]);
    event_room_key = event_map * 100 + static_cast<std::int32_t>(r.map_words[3]);
  }
  reset_tasks();
  sync_map_flags();
  archive = r.archive;
  if (new_mode != 2 && hooks.system_sound) hooks.system_sound(0, 3);
}

void MapScreenState::sync_map_flags() {
  if (!hooks.apply_flag) throw std::runtime_error("map screen needs the native flag owner");
  for (std::uint32_t bit = 1; bit <= 3; ++bit) hooks.apply_flag(kMapPlayerBank, bit, kMapFlagClear);
  const std::uint32_t player = request.player;
  // Players 0, 1 and 2 set bits 1, 2 and 3; player 3 shares bit 3 with player 2, and higher ids
  // fall back to bit 1.
  const std::uint32_t character = player <= 2 ? player : player == 3 ? 2 : 0;
  hooks.apply_flag(kMapPlayerBank, character + 1, kMapFlagSet);
  // All flags are cleared before one is set because rows 0 and 1 share flag 96: clearing row by
  // row would let a missing item 86 erase the flag set for item 59.
  for (const std::uint8_t flag : kMapItemFlags) hooks.apply_flag(kMapItemBank, flag, kMapFlagClear);
  if (!hooks.inventory) throw std::runtime_error("map screen needs the native inventory owner");
  const std::array<std::uint32_t, 16> words = hooks.inventory();
  for (std::size_t row = 0; row < kMapItemNumbers.size(); ++row) {
    for (const std::uint32_t w : words) {
      if (item_word_id(w) == kMapItemNumbers[row]) {
        hooks.apply_flag(kMapItemBank, kMapItemFlags[row], kMapFlagSet);
        break;
      }
    }
  }
}

void MapScreenState::set_options() { result_taken = 1; }

// Distance, angles and centre enter negated because the matrix moves the world, not the camera.
// The order of the calls matters.
void MapScreenState::update_view_matrix() {
  float* m = view.data();
  matrix_unit(m);
  matrix_rotate_x(m, 0x8000);
  matrix_translate(m, 0, 0, -distance);
  matrix_rotate_z(m, -angles[2]);
  matrix_rotate_x(m, -angles[0]);
  matrix_rotate_y(m, -angles[1]);
  matrix_translate(m, -centre[0], -centre[1], -centre[2]);
}

// Returns -1 when all 24 usable slots are taken. The new task goes to the front of the active
// list, so one spawned during the tick's walk first runs on the next tick.
std::int32_t MapScreenState::spawn_task(std::int32_t kind, std::int32_t value) {
  const std::int32_t slot = tasks[kMapFreeHead].next;
  if (slot == kMapFreeHead) return -1;
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  tasks[static_cast<std::size_t>(t.prev)].next = t.next;
  tasks[static_cast<std::size_t>(t.next)].prev = t.prev;
  const std::int32_t first = tasks[kMapActiveHead].next;
  // This wipes the links too, so the slot must already be out of the free ring.
  t = MapTask{};
  t.prev = kMapActiveHead;
  t.next = first;
  tasks[static_cast<std::size_t>(first)].prev = slot;
  tasks[kMapActiveHead].next = slot;
  t.kind = kind;
  t.value = value;
  t.alive = 1;
  return slot;
}

void MapScreenState::free_task(std::int32_t slot) {
  // The two list heads can't be freed, and the alive test below makes a second free harmless;
  // unlinking twice would corrupt the rings.
  if (slot < 2 || slot >= kMapTaskSlots) return;
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  if (!t.alive) return;
  t.alive = 0;
  t.kind = -1;
  tasks[static_cast<std::size_t>(t.prev)].next = t.next;
  tasks[static_cast<std::size_t>(t.next)].prev = t.prev;
  const std::int32_t first = tasks[kMapFreeHead].next;
  t.prev = kMapFreeHead;
  t.next = first;
  tasks[static_cast<std::size_t>(first)].prev = slot;
  // The freed slot is the next one handed out, so a kept slot number may soon name another task.
  tasks[kMapFreeHead].next = slot;
}

void MapScreenState::start_transition(std::int32_t condition, std::int32_t next_state, std::int32_t value) {
  const std::int32_t slot = spawn_task(2, value);
  if (slot < 0) return;
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  t.direction = condition;
  t.target = next_state;
}

// The result is inverted against the name: nonzero means keep waiting.
std::int32_t MapScreenState::transition_done(std::int32_t condition, MapTask& task) {
  switch (condition) {
    case 0:
      return (request.state_flags & 0x8) ? 1 : 0;
    case 1: {
      // The first call reads the file. With data it returns 1 and the next call reports the
      // condition met; an empty entry returns 0 at once.
      if (task.step != 0) return 0;
      task.step = 1;
      load_step = 0;
      const auto file = static_cast<std::uint32_t>(task.value);
      requested_files.push_back(file);
      if (!hooks.archive_entry) throw std::runtime_error("map screen needs the archive reader");
      stage_data = hooks.archive_entry(static_cast<std::uint32_t>(archive), file);
      // The floor chunks found in the file read before no longer describe
      // the load buffer.
      has_stage_model = has_stage_textures = false;
      stage_model = stage_model_length = stage_textures = stage_texture_length = 0;
      load_step = stage_data.empty() ? 1 : 2;
      return stage_data.empty() ? 0 : 1;
    }
    case 2:
      return browse_transition(task);
    case 3:
      return room_transition(task);
    case 4:
      if (hooks.fade_running) return hooks.fade_running() ? 1 : 0;
      return (request.control_flags & 0x2) ? 1 : 0;
    default:
      // An unknown condition is never met.
      return 1;
  }
}

void MapScreenState::run_state() {
  switch (status) {
    case 0:
      if (hooks.fade) hooks.fade(request.fade_colour, 8.0f);
      spawn_task(0, 0);
      spawn_task(1, 0);
      start_transition(0, 1, 0);
      status = kMapWaiting;
      build_navigation();
      break;
    case 1:
      set_back_color(0);
      start_transition(1, 2, static_cast<std::int32_t>(request.player));
      status = kMapWaiting;
      break;
    case 2:
      parse_map_file();
      if (flags & kMapFileParsed) {
        spawn_arrow(0, 0);
        spawn_task(4, 0);
        spawn_task(5, 0);
      }
      if (mode == 1) {
        shown_map = event_map;
        room_key = event_room_key;
        shown_floor = event_floor;
      } else {
        shown_map = player_map;
        room_key = player_room_key;
        shown_floor = player_floor;
      }
      [[fallthrough]];
    case 3:
      // State 3 starts a floor load, so the marks of the floor before are dropped; kMapFileParsed
      // stays, as the character file is not read again.
      flags &= ~(kMapCameraSet | kMapRoomsLinked | kMapFloorTextures);
      displayed_floor = shown_floor;
      load_step = 0;
      // Map 2, floor 3 asks for file 5 + 12 + 3 = 20.
      start_transition(1, 4, 5 + 6 * shown_map + shown_floor);
      status = kMapWaiting;
      break;
    case 4:
      parse_floor_file();
      break;
    case 5:
      // States 5 and 6 name each other as the next state, which alternates floor browsing and the
      // room cursor. Status is not kMapWaiting here, so camera easing and the close buttons keep
      // working.
      start_transition(2, 6, 0);
      status = kMapBrowse;
      break;
    case 6:
      start_transition(3, 5, 0);
      status = kMapRooms;
      break;
    case kMapBrowse:
    case kMapRooms:
    case kMapNoMap:
      centre[0] += (target_centre[0] - centre[0]) * 0.5f;
      centre[2] += (target_centre[2] - centre[2]) * 0.5f;
      // Half the remaining gap is closed each tick: from 600 toward 200 it goes 400, 300, 250.
      distance += (target_distance - distance) * 0.5f;
      // pad still holds the previous tick's buttons, since build_view stores the new ones after
      // run_state.
      if (pad & 0x3000) {
        if (hooks.system_sound) hooks.system_sound(0, 0);
        if (hooks.fade) hooks.fade(0xFF000000u, 8.0f);
        status = kMapWaiting;
        start_transition(4, kMapFinished, 0);
        flags |= kMapClosing;
      }
      break;
    default:
      break;
  }
}

bool MapScreenState::build_view(const MapScreenRequest& r) {
  request = r;
  draw_list.clear();
  run_state();
  ++frame;
  // Once closing has begun, input stays zero until the next reset, so tasks see no buttons during
  // the fade.
  if (flags & kMapClosing) {
    pad = 0;
    zoom_out = zoom_in = 0;
  } else {
    pad = r.pad_pressed;
    zoom_out = r.zoom_out;
    zoom_in = r.zoom_in;
  }
  update_view_matrix();
  applied_vertical_scale = vertical_scale;
  const float a_sin = angle_sin(light_angles[0]), a_cos = angle_cos(light_angles[0]);
  const float b_sin = angle_sin(light_angles[1]), b_cos = angle_cos(light_angles[1]);
  // The squares sum to a_sin² + a_cos², so the direction has unit length.
  light_direction = {b_cos * a_sin, -a_cos, b_sin * a_sin};
  NJS_VECTOR turned;
  transform_vector(view.data(), {light_direction[0], light_direction[1], light_direction[2]}, turned);
  view_light = {turned.x, turned.y, turned.z};
  // With the defaults this is 0.6 / 0.001 = 600; vertical_scale must not be zero.
  for (std::size_t k = 0; k < 3; ++k) light_diffuse[k] = diffuse[k] / vertical_scale;
  light_ambient = ambient;
  update_palette();
  // Each task's successor is taken before it runs: a task may free itself.
  std::int32_t at = tasks[kMapActiveHead].next;
  // If a task frees its successor, the walk strays into the free ring, which never reaches slot 0.
  // The step limit ends it, and kind -1 keeps freed slots from running.
  for (std::int32_t steps = 0; at != kMapActiveHead && at >= 0 && steps < kMapTaskSlots; ++steps) {
    const std::int32_t next = tasks[static_cast<std::size_t>(at)].next;
    if (tasks[static_cast<std::size_t>(at)].kind >= 0) run_task(at);
    at = next;
  }
  // Tested after the tasks, so a finish they set counts in the same tick.
  return status != kMapFinished;
}

}  // namespace orvek
