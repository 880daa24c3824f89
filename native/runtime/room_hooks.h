#pragma once
// The hooks every room load binds on the interpreter, the world and the status screen.
//
// Not built yet: each step notes "<step>: not built yet" once among the
// host's gaps and does nothing (answering false or the value it was given).
#include <cstdint>

namespace orvek {

struct Host;

// The room texture hook into the world's gap set.
void bind_room_texture_hook(Host& host);

// The world's partner spawn hook.
void bind_partner_spawn_hook(Host& host);

// The world's two weapon flag hooks.
void bind_weapon_flag_hooks(Host& host);

// The world's fade start and fade state hooks.
void bind_world_fade_hooks(Host& host);

// The world's pad consume hook.
void bind_pad_consume_hook(Host& host);

// The five status-screen hooks.
void bind_status_screen_hooks(Host& host);

// The interpreter's hooks.
void bind_event_vm_hooks(Host& host);

}  // namespace orvek
