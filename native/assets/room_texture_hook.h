#pragma once
// The one process-wide hook through which the room texture loading reports
// what it met (a missing override, a texture it could not use). The host
// binds it at every room load; an unbound hook drops the report.
#include <functional>

namespace orvek {

using RoomTextureHook = std::function<void(const char* text)>;

// Installs the hook, replacing the previous one (an empty one unbinds).
void bind_room_texture_hook(RoomTextureHook hook);

// Hands the text to the bound hook, if any.
void report_room_texture(const char* text);

}  // namespace orvek
