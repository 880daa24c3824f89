#pragma once
// The hooks every room load binds on the interpreter, the world and the
// status screen. Each hook captures the host and reaches the current World
// and EventVm through the host's holders at every call, so a hook bound at
// one load keeps working after the next; without the holder it needs, a hook
// does nothing and answers false, 0 or none.
#include <cstdint>

#include "events/event_flags.h"
#include "menus/game_message.h"
#include "sound/game_sound.h"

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

// The interpreter's hooks, on the host's current interpreter.
void bind_event_vm_hooks(Host& host);

// The message with the operand of every number placeholder (0xFF03 followed
// by 0xFFFF) replaced by value; the end code is never taken as an operand.
GameMessage fill_message_number(GameMessage text, std::uint32_t value);

// The played time of stream 0 or 1 in hundredths of a second, truncated; 0
// for another stream or a rate of 0.
std::uint32_t stream_hundredths(const GameSound& sound, std::uint32_t stream);

// The status screen's progress code from flag bank 1: 0 when word 12 has
// 0x40, 1 when word 1 has 0x100000, 2 when word 9 has 0x400000, 4 when word 7
// has its sign bit, 6 when word 4 has 0x200, else 7 (first match wins).
std::uint32_t status_progress_code(const EventFlags& flags);

}  // namespace orvek
