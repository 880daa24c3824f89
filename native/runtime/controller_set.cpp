// The device side of PlayerInput: game controllers opened through SDL's game
// controller API with per-player slots, hot-plug, window focus, key, button
// and axis events, rumble, and the controller listing.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <system_error>
#include <iostream>
#include <string>

#include "runtime/player_input.h"
#include "runtime/sdl_check.h"

namespace orvek {

// Keeps PlayerInput's picture of keyboard and controllers in step with SDL, with controllers keyed
// by joystick instance id. The constructor opens what is already attached, and handle_event then
// applies hot-plug, focus, key, button and axis events. Controller state arrives in two ways:
// poll_controller takes a full snapshot when a device opens, is remapped or the window regains
// focus, while a button or axis event changes one entry. Both end in update_held, which gets true
// for input and removal events and false after snapshots and a new configuration. SDL must be
// initialized before a PlayerInput is built and still be running when it is destroyed.
void poll_controller(ControllerState& controller) {
  for (int axis = 0; axis < controller_axis_count; ++axis)
    controller.axes[axis] = SDL_GameControllerGetAxis(controller.handle, static_cast<SDL_GameControllerAxis>(axis));
  for (int button = 0; button < controller_button_count; ++button)
    controller.buttons[button] =
        SDL_GameControllerGetButton(controller.handle, static_cast<SDL_GameControllerButton>(button)) ? 1 : 0;
}

PlayerInput::PlayerInput(InputConfig config_in, bool keyboard, std::int32_t slot_filter)
    : config(std::move(config_in)), keyboard_enabled(keyboard ? 1 : 0), controller_slot(slot_filter) {
  // SDL also queues an added event for devices present at startup, so a controller opened here can
  // be announced again later; open_device ignores the second report.
  const int devices = SDL_NumJoysticks();
  for (int index = 0; index < devices; ++index) open_device(index);
  update_held(false);
}

// The map owns the open handles: each is closed either here or when its removal event erases the
// entry.
PlayerInput::~PlayerInput() {
  for (auto& [id, controller] : controllers) SDL_GameControllerClose(controller.handle);
}

void PlayerInput::poll_controllers() {
  for (auto& [id, controller] : controllers) poll_controller(controller);
}

// Takes a device index, which is only a position in SDL's current device list and shifts as
// devices come and go. The map therefore uses the instance id, which stays with a device while it
// is connected and which later events carry.
void PlayerInput::open_device(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  if (controllers.contains(SDL_JoystickGetDeviceInstanceID(device_index))) return;
  SDL_GameController* handle = SDL_GameControllerOpen(device_index);
  // A controller that cannot be opened is reported and skipped; the map and the slots stay as they
  // were.
  if (handle == nullptr) {
    std::cerr << "Controller unavailable: " << SDL_GetError() << '\n';
    return;
  }
  // Slots of removed controllers are reused: the smallest number no open controller holds.
  std::int32_t slot = 0;
  // With slots 0 and 2 in use, 0 is found, 1 is not, and the new controller gets slot 1. The whole
  // map is searched again for each candidate, so the order of its entries does not matter.
  while (std::any_of(controllers.begin(), controllers.end(),
                     [slot](const auto& entry) { return entry.second.slot == slot; }))
    ++slot;
  ControllerState state;
  state.handle = handle;
  state.slot = slot;
  // Buttons already down at the moment of connection send no new event, so they are read before
  // update_held runs.
  poll_controller(state);
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
  controllers.emplace(id, state);
  const char* name = SDL_GameControllerName(handle);
  std::cout << "Controller connected: " << (name ? name : "") << '\n';
  update_held(false);
}

// Leaves the controllers' stored buttons and axes alone, since poll_controllers refreshes them
// when focus returns. Keys have no such refresh here and are set again only by key events.
void PlayerInput::clear_edges_and_held() {
  keys.fill(0);
  held.fill(0);
  pressed_latch.fill(0);
  repeat_counter.fill(0);
}

void PlayerInput::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event SDL puts a device index in the field; for the removed and remapped events
      // the same field holds an instance id.
      open_device(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers.find(event.cdevice.which); it != controllers.end()) {
        SDL_GameControllerClose(it->second.handle);
        controllers.erase(it);
        std::cout << "Controller disconnected\n";
      }
      // Runs after the entry is gone, so whatever that controller was holding no longer counts.
      update_held(true);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused = 0;
        clear_edges_and_held();
        return;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        focused = 1;
        // Button and axis events were dropped while the window had no focus, so the stored state
        // may be stale until it is read afresh.
        poll_controllers();
        update_held(false);
        return;
      }
      return;
    default:
      break;
  }
  // Device and focus events are dealt with above, so controllers can come and go without focus. A
  // remap event is below and is dropped, but the poll on regaining focus makes up for it.
  if (!focused) return;

  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's own key repeat is discarded, so a held key counts as one press.
      if (event.type == SDL_KEYDOWN && event.key.repeat != 0) return;
      const int scancode = event.key.keysym.scancode;
      // Scancode 0 is SDL's unknown key, and the upper bound keeps the index inside the keys
      // array.
      if (scancode < 1 || scancode >= key_count) return;
      if (keyboard_enabled) controller_active = 0;
      keys[scancode] = event.type == SDL_KEYDOWN ? 1 : 0;
      update_held(true);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = controllers.find(event.cbutton.which);
      if (it == controllers.end() || event.cbutton.button >= controller_button_count) return;
      // The slot filter decides only whether this controller becomes the active device; its button
      // state is stored either way.
      if (passes_slot_filter(it->second)) controller_active = 1;
      it->second.buttons[event.cbutton.button] = event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
      update_held(true);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = controllers.find(event.caxis.which);
      if (it == controllers.end() || event.caxis.axis >= controller_axis_count) return;
      // Widened to int before std::abs, because the magnitude of -32768 does not fit in 16 bits.
      const int value = event.caxis.value;
      // A trigger counts by its raw value, a stick by the magnitude.
      const bool trigger =
          event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      const float magnitude = static_cast<float>(trigger ? value : std::abs(value));
      // With a deadzone of 0.25 the limit is 8191.75, so a reading of 8192 makes the controller
      // active and 8191 does not. The raw value is stored in both cases.
      if (magnitude > config.deadzone * 32767.0f && passes_slot_filter(it->second)) controller_active = 1;
      it->second.axes[event.caxis.axis] = static_cast<std::int16_t>(value);
      update_held(true);
      return;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
      if (auto it = controllers.find(event.cdevice.which); it != controllers.end()) {
        poll_controller(it->second);
        update_held(false);
      }
      return;
    default:
      return;
  }
}

void PlayerInput::rumble(std::uint32_t low_frequency, std::uint32_t high_frequency, std::uint32_t duration_ms) {
  // Clamped before narrowing: 70000 becomes 65535, where a bare cast would wrap it to 4464.
  const auto low = static_cast<Uint16>(std::min<std::uint32_t>(low_frequency, 65535));
  const auto high = static_cast<Uint16>(std::min<std::uint32_t>(high_frequency, 65535));
  for (auto& [id, controller] : controllers)
    if (passes_slot_filter(controller)) SDL_GameControllerRumble(controller.handle, low, high, duration_ms);
}

// Latches and repeat counts built up under the old bindings are dropped, while the key and
// controller states stay, so held is worked out anew from what is physically down.
void PlayerInput::set_config(const InputConfig& new_config) {
  config = new_config;
  pressed_latch.fill(0);
  repeat_counter.fill(0);
  update_held(false);
}

void set_controller_hints() {
  // Asked for on every platform; it has no effect where there is no XInput.
  SDL_SetHint("SDL_XINPUT_ENABLED", "1");
}

void add_controller_mappings(const std::filesystem::path& mapping_file) {
  // SDL expects UTF-8 file names on every platform, whereas the path's native encoding may differ.
  const std::u8string utf8 = mapping_file.u8string();
  const std::string name(utf8.begin(), utf8.end());
  SDL_RWops* source = SDL_RWFromFile(name.c_str(), "rb");
  sdl_check(source != nullptr);
  // The 1 hands the stream to SDL, which closes it on success and failure alike. The result is the
  // number of mappings added, so a file that adds none still passes.
  sdl_check(SDL_GameControllerAddMappingsFromRW(source, 1) >= 0);
}

void print_controller_list(const InputConfig& config, std::ostream& out) {
  // A temporary PlayerInput does the opening, so the first number counts controllers that really
  // opened, and its connection messages go to std::cout rather than to out.
  PlayerInput input(config, true, -1);
  const int devices = SDL_NumJoysticks();
  out << input.controllers.size() << " mapped controller(s), " << devices << " joystick device(s)\n";
  for (int index = 0; index < devices; ++index) {
    const char* name = SDL_JoystickNameForIndex(index);
    out << index << ": " << (name ? name : "") << " ("
        << (SDL_IsGameController(index) ? "gamepad mapped" : "mapping required") << ")\n";
  }
}

void print_input_devices(const PlayerInput& player1, const std::filesystem::path& controls_file, std::ostream& out) {
  std::error_code ec;
  out << "Input: keyboard and " << player1.controllers.size() << " controller(s); ";
  // The error_code overload does not throw; a path that cannot be queried is reported as built-in
  // defaults.
  if (!controls_file.empty() && std::filesystem::exists(controls_file, ec))
    out << controls_file << '\n';
  else
    out << "built-in defaults\n";
}

// The order matters: the hint is set before SDL starts, and the mappings are added before the
// listing, because SDL_IsGameController accepts only devices that have a mapping. The quit guard
// is declared before SDL_Init so that SDL_Quit runs on every way out of the scope.
int list_controllers(const InputConfig& config, const std::filesystem::path& mapping_file, std::ostream& out) {
  SDL_SetMainReady();
  set_controller_hints();
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } quit_on_exit;
  sdl_check(SDL_Init(SDL_INIT_GAMECONTROLLER) == 0);
  if (!mapping_file.empty()) add_controller_mappings(mapping_file);
  print_controller_list(config, out);
  return 0;
}

}  // namespace orvek
