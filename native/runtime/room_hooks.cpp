#include "runtime/room_hooks.h"

#include "runtime/host.h"

namespace orvek {

void bind_room_texture_hook(Host& host) {
  host.not_built.note("bind_room_texture_hook");
}

void bind_partner_spawn_hook(Host& host) {
  host.not_built.note("bind_partner_spawn_hook");
}

void bind_weapon_flag_hooks(Host& host) {
  host.not_built.note("bind_weapon_flag_hooks");
}

void bind_world_fade_hooks(Host& host) {
  host.not_built.note("bind_world_fade_hooks");
}

void bind_pad_consume_hook(Host& host) {
  host.not_built.note("bind_pad_consume_hook");
}

void bind_status_screen_hooks(Host& host) {
  host.not_built.note("bind_status_screen_hooks");
}

void bind_event_vm_hooks(Host& host) {
  host.not_built.note("bind_event_vm_hooks");
}

}  // namespace orvek
