/*
 * Connects the world, the event interpreter, the status screen and the room texture code to the
 * host by installing callbacks. The callbacks capture the host's address, so the host must stay in
 * place for as long as they can be called. They look up the world, sound, movie and combat objects
 * at the time of the call, so these may be replaced or missing in between. The hooks of the world
 * and of the interpreter are stored in those objects, which must therefore exist before their
 * binder runs; otherwise it returns without binding.
 */
#include "runtime/room_hooks.h"

#include "assets/room_texture_hook.h"
#include "bridge/event_cameras.h"
#include "events/screen_fade.h"
#include "events/swinging_objects.h"
#include "menus/item_edit.h"
#include "runtime/door_steps.h"
#include "runtime/event_commands.h"
#include "runtime/host.h"

namespace orvek {

namespace {

// Flag n of a bank: word n >> 5, mask 0x80000000 >> (n & 31).
bool flag_set(const EventVm& vm, std::uint32_t bank, std::uint32_t n) {
  // Flag 74, for example, is in word 2 with mask 0x80000000 >> 10 = 0x00200000.
  return (vm.flags.word(bank, event_flag_word(n)) & event_flag_mask(n)) != 0;
}

void set_flag(EventVm& vm, std::uint32_t bank, std::uint32_t n) {
  vm.flags.word(bank, event_flag_word(n)) |= event_flag_mask(n);
}

// The interpreter flag that the status screen tests and toggles.
constexpr std::uint32_t kStatusToggleFlag = 74;
// Set once item 0x91 was taken away by the status screen's use hook.
constexpr std::uint32_t kItemRemovedFlag = 480;
// The running bit of a room light's flag word.
constexpr std::uint32_t kRoomLightRunning = 0x2;
// The camera state bit an event area's request needs, and the request bit.
constexpr std::uint32_t kCameraAreaFollow = 0x400;
constexpr std::uint32_t kCameraAreaRequest = 0x10;

}  // namespace

// Works on its own copy of the text. An item-name code directly followed by the end code is a gap
// for the number: the end code is overwritten with the low 16 bits of the value.
GameMessage fill_message_number(GameMessage text, std::uint32_t value) {
  // Comparing i + 1 with the size keeps an empty text from wrapping below zero. The ++i in the
  // body steps past the number just written, so it is not itself read as a code.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == kMessageItemName && text[i + 1] == kMessageEnd) text[++i] = static_cast<std::uint16_t>(value);
  return text;
}

// Answers for streams 0 and 1 and gives 0 for other numbers. An elapsed count of 88200 at a rate
// of 44100 gives 200.
std::uint32_t stream_hundredths(const GameSound& sound, std::uint32_t stream) {
  if (stream > 1) return 0;
  const AudioSlot& slot = sound.audio_slots[stream];
  // A slot without a rate must leave here, before the division below.
  if (slot.stream_rate == 0) return 0;
  return static_cast<std::uint32_t>(slot.elapsed / slot.stream_rate * 100.0);
}

std::uint32_t status_progress_code(const EventFlags& flags) {
  // The tests run in order of priority and the first set flag decides: with this one set the
  // answer is 0, whatever the later ones hold. The codes 3 and 5 are not produced.
  if (flags.word(1, 12) & 0x40u) return 0;
  if (flags.word(1, 1) & 0x100000u) return 1;
  if (flags.word(1, 9) & 0x400000u) return 2;
  if (flags.word(1, 7) & 0x80000000u) return 4;
  if (flags.word(1, 4) & 0x200u) return 6;
  return 7;
}

void bind_room_texture_hook(Host& host) {
  // The argument is a callback and not a Host, so this calls the overload from the texture hook
  // header, not this function again. Reports are dropped while there is no world.
  bind_room_texture_hook([h = &host](const char* text) {
    if (h->world && text) h->world->report(text);
  });
}

void bind_partner_spawn_hook(Host& host) {
  if (!host.world) return;
  host.world->partner_spawn_hook = [h = &host](const DoorRequest& request) {
    return find_door_destination_spawn(*h, request);
  };
}

void bind_weapon_flag_hooks(Host& host) {
  if (!host.world) return;
  host.world->weapon_flag_hook = [h = &host] {
    // This hook can only raise its field to 1, while the one below sets its own field either way.
    if (h->combat) h->combat->hide_right_kind2_parts = 1;
  };
  host.world->weapon_flag_set_hook = [h = &host](bool value) {
    if (h->combat) h->combat->weapon_hidden = value ? 1 : 0;
  };
}

void bind_world_fade_hooks(Host& host) {
  if (!host.world) return;
  host.world->screen_fade = [h = &host](std::uint32_t target, std::int32_t frames) {
    if (h->event_vm) screen_fade_start(h->event_vm->flags.word0(kCbFlg), target, frames);
  };
  host.world->previous_fade_colour = [] {
    const ScreenFade& fade = screen_fade();
    // Packs the four targets with the first in the top byte: 0x11, 0x22, 0x33, 0x44 become
    // 0x11223344. Each must fit in eight bits or it would spill into its neighbour.
    return (fade.target[0] << 24) | (fade.target[1] << 16) | (fade.target[2] << 8) | fade.target[3];
  };
}

void bind_pad_consume_hook(Host& host) {
  if (!host.world) return;
  // Clears the given bits from the trigger word, so code that reads it later no longer sees those
  // presses. The held buttons in pad_mask are left alone.
  host.world->pad_consume_hook = [h = &host](std::uint32_t bits) { h->tick_state.pad_trigger &= ~bits; };
}

void bind_status_screen_hooks(Host& host) {
  StatusScreen& s = host.status_screen;
  s.status_kind = [h = &host]() -> std::uint32_t {
    // Without an interpreter the answer is 7, the same code that status_progress_code gives when
    // none of its flags is set.
    return h->event_vm ? status_progress_code(h->event_vm->flags) : 7;
  };
  s.file_flag = [h = &host] { return h->event_vm && (h->event_vm->flags.word0(16) & 0x1000u); };
  s.leave_file_zero = [h = &host](bool forced) {
    if (!h->event_vm) return;
    // An unforced call removes the item only while the flag is clear; a forced call skips this
    // test. Both set the flag, so a later unforced call does nothing.
    if (!forced && flag_set(*h->event_vm, 9, kItemRemovedFlag)) return;
    item_remove_0x91(h->item_work, true);
    set_flag(*h->event_vm, 9, kItemRemovedFlag);
  };
  s.fire_mode = [h = &host] { return h->event_vm && flag_set(*h->event_vm, 1, kStatusToggleFlag); };
  s.toggle_fire_mode = [h = &host] {
    if (h->event_vm) h->event_vm->apply_flag(1, kStatusToggleFlag, 2);
  };
}

// A hook that finds its world, sound or movie missing answers with false, zero or an empty
// optional, or does nothing, so the interpreter can keep running without them.
void bind_event_vm_hooks(Host& host) {
  if (!host.event_vm) return;
  EventVm& vm = *host.event_vm;
  Host* h = &host;
  // The world of this call, or null.
  auto world = [h]() { return h->world.get(); };

  vm.on_command = [h](const EventCommand& command) { return h->world && filter_event_command(*h, command); };
  vm.on_task_started = [world](std::uint32_t slot) {
    if (world()) world()->reset_task_record(slot);
  };
  vm.enemy_marked = [world](std::uint32_t n) {
    const WorldEntity* entity = world() ? world()->find_entity(kEntityCharacter, n) : nullptr;
    return entity && entity->enemy_set;
  };
  vm.enemy_hp = [world](std::uint32_t n) -> std::optional<std::int32_t> {
    const WorldEntity* entity = world() ? world()->find_entity(kEntityCharacter, n) : nullptr;
    // An empty optional tells a missing enemy apart from one whose hit points are 0.
    if (!entity) return std::nullopt;
    return entity->hp;
  };
  vm.set_enemy_hp = [world](std::uint32_t n, std::int32_t hp) {
    if (World* w = world()) w->set_enemy_hp(n, hp);
  };
  vm.keep_enemy = [world](std::uint32_t n) {
    if (World* w = world()) w->deactivate_npc(n);
  };
  vm.keep_item_model = [world](std::uint32_t n) {
    if (World* w = world()) w->deactivate_item(n);
  };
  // The item's row words: its flag word and its item number.
  vm.room_item_state = [world](std::uint32_t n, std::uint32_t& word, std::uint32_t& id) {
    const WorldEntity* item = world() ? world()->find_entity(kEntityItem, n) : nullptr;
    // On false the two output words are left untouched, so the caller must test the result before
    // using them.
    if (!item) return false;
    word = item->object_flags;
    id = static_cast<std::uint32_t>(item->identity);
    return true;
  };
  vm.player_action = [h, world](std::uint32_t word) {
    World* w = world();
    if (!w) return;
    // Unpacks the word from its low byte upwards: 0x04030201 gives controls 1, 2, 3, 4, and the
    // two lines below then copy 3 and 4 into the control state.
    for (int k = 0; k < 4; ++k) w->player_control[k] = static_cast<std::uint8_t>(word >> (8 * k));
    h->control_state.mode2 = static_cast<std::int32_t>(w->player_control[2]);
    h->control_state.mode3 = static_cast<std::int32_t>(w->player_control[3]);
    h->control_bypassed = false;
  };
  vm.current_camera = [world](std::uint32_t& camera, std::uint32_t& key) {
    const World* w = world();
    if (!w) return false;
    // Camera and key are written whenever there is a world, even when the result is false because
    // no event camera is on.
    camera = static_cast<std::uint32_t>(w->event_camera_index);
    key = w->cut_state.keyframe;
    return w->event_camera_on != 0;
  };
  vm.motion_frame = [h, world](std::uint32_t kind, std::uint32_t index) -> std::uint32_t {
    World* w = world();
    if (!w) return 0;
    // The player's frame is kept by the host, so it is answered before the entity lookup.
    // Characters with enemy work use its frame number, and other entities their motion clock.
    if (kind == kEntityPlayer) return static_cast<std::uint32_t>(h->animation_frame);
    const WorldEntity* entity = w->find_entity(kind, index);
    if (!entity) return 0;
    if (kind == kEntityCharacter && entity->has_enemy_work) return static_cast<std::uint32_t>(entity->enemy_work.frm_no);
    return static_cast<std::uint32_t>(entity->motion_clock);
  };
  vm.entity_position = [world](std::uint32_t kind, std::uint32_t index) -> std::optional<NJS_VECTOR> {
    World* w = world();
    return w ? w->entity_position(kind, index) : std::nullopt;
  };
  vm.enemy_node_position = [world](std::uint32_t n, std::uint32_t node) -> std::optional<NJS_VECTOR> {
    World* w = world();
    if (!w || !w->find_entity(kEntityCharacter, n)) return std::nullopt;
    // The entity is looked up first and the matrix has its own valid flag, so a bad node number
    // can still end in an empty optional. Elements 12 to 14 are the matrix's translation, which is
    // the node's position.
    const EntityMatrix at = w->entity_matrix(kEntityCharacter, n, node);
    if (!at.valid) return std::nullopt;
    return NJS_VECTOR{at.matrix.m[12], at.matrix.m[13], at.matrix.m[14]};
  };
  vm.place_item = [world](std::uint32_t index, NJS_VECTOR position) {
    if (World* w = world()) w->entity(kEntityItem, index).position = position;
  };

  vm.sound_playing = [h](std::uint32_t slot) { return h->game_sound && sound_slot_playing(*h->game_sound, slot); };
  vm.stream_progress = [h](std::uint32_t stream) -> std::uint32_t {
    return h->game_sound ? stream_hundredths(*h->game_sound, stream) : 0;
  };
  vm.fade_sound = [h](std::uint32_t slot) {
    if (h->game_sound) sound_host_fade(*h->game_sound, slot, 0);
  };
  vm.play_stream = [h](std::uint32_t n) {
    // The number is shifted by 16 within "ADV": n = 0 plays entry 16 and n = 3 plays entry 19.
    if (h->game_sound)
      sound_guarded(*h->game_sound, "sound_play_adx_stream",
                    [n](GameSound& s) { sound_play_adx_stream(s, 1, "ADV", n + 16, 1.0f, false, 0); });
  };
  vm.play_system_se = [h](std::uint32_t n) {
    if (h->game_sound) sound_play_system_se(*h->game_sound, static_cast<std::int32_t>(n));
  };
  vm.start_effect = [world](std::uint32_t id) {
    World* w = world();
    if (!w) return;
    // Starts with all fields zero; those that need another value are set below, among them a scale
    // of 1 and -1 in the four number fields.
    EF request{};
    request.flg = 1;
    request.id = static_cast<std::int32_t>(id);
    request.sx = request.sy = request.sz = 1.0f;
    request.lkono = request.tex_id = request.parent_slot = request.link_slot = -1;
    w->set_effect(request, 0, 0);
  };
  vm.message_text = [h](std::uint32_t message, std::uint32_t value) {
    // Without menu resources the text is a lone end code, so a reader still finds a terminated
    // message.
    if (!h->menu_resources) return GameMessage{kMessageEnd};
    return fill_message_number(h->menu_resources->message(message), value);
  };
  vm.examine_object = [world](std::uint32_t n) {
    World* w = world();
    return w && gkCheckExmAtariObj(*w, n);
  };
  vm.movie_playing = [h] { return h->movie && h->movie->playing != 0; };
  vm.movie_time = [h]() -> std::uint32_t {
    if (!h->movie || !h->movie->playing) return 0;
    // Scales by 100/30, so an elapsed value of 45 gives 150.
    return static_cast<std::uint32_t>(h->movie->elapsed * 100 / 30);
  };
  vm.pad_state = [h] { return std::pair{h->tick_state.pad_mask, h->tick_state.pad_trigger}; };
  vm.player_yaw = [h]() -> std::uint32_t { return h->player_spawn.word & 0xFFFFu; };
  vm.object_value = [world](std::uint32_t n, std::int32_t& value) {
    World* w = world();
    const WorldEntity* object = w ? w->find_entity(kEntityObject, n) : nullptr;
    if (!object) return false;
    value = object->state_word;
    return true;
  };
  vm.set_object_value = [world](std::uint32_t n, std::int32_t value) {
    if (World* w = world()) w->set_object_value(n, value);
  };
  vm.model_control = [world](std::uint32_t npc, std::uint32_t control, std::int32_t& value) {
    World* w = world();
    return w && w->model_control_of(npc, control, value);
  };
  vm.set_model_control = [world](std::uint32_t npc, std::uint32_t control, std::int32_t value) {
    if (World* w = world()) w->set_npc_model_control(npc, control, value);
  };
  vm.set_player_yaw = [h](std::uint32_t angle) {
    // The yaw is the low half of the spawn word and the high half is kept: word 0x00128000 with
    // angle 0x14000 becomes 0x00124000.
    h->player_spawn.word = (h->player_spawn.word & 0xFFFF0000u) | (angle & 0xFFFFu);
  };
  vm.on_door_request = [h](const DoorRequest& request) { return door_request_hook(*h, request); };

  vm.update_pt_flags = [world](std::uint32_t clear, std::uint32_t set) {
    // Clearing comes before setting, so a bit named in both masks ends up set: 0x6 with clear 0x2
    // and set 0x3 gives 0x7.
    if (World* w = world()) w->ts_flg = (w->ts_flg & ~clear) | set;
  };
  // The second room light stops running.
  vm.release_light = [world] {
    World* w = world();
    // The size test keeps rooms with fewer than two lights from being indexed past their end.
    if (w && w->room_lights.size() > 1) w->room_lights[1].flags &= ~kRoomLightRunning;
  };
  // An event area asks the camera to follow, unless an event camera holds it.
  vm.on_area_event = [world] {
    World* w = world();
    if (!w || w->event_camera_on || !(w->camera_words_at(kCameraStateWord) & kCameraAreaFollow)) return;
    // The request word is read and written back with the bit added, so requests already in it are
    // kept.
    w->set_camera_words_at(kCameraRequestWord, w->camera_words_at(kCameraRequestWord) | kCameraAreaRequest);
  };
  vm.end_camera_override = [world] {
    if (World* w = world()) w->end_camera_override();
  };
  vm.change_back_color = [world](std::uint32_t n) {
    if (World* w = world()) gkChangeBackColor(*w, n);
  };
  vm.set_event_camera = [world](std::uint32_t camera, std::uint32_t key) {
    if (World* w = world()) w->set_event_camera(camera, key, false);
  };
}

}  // namespace orvek
