/*
 * Keeps the hook in a function-local static that starts out empty, so a report before the first
 * bind does nothing.
 */
#include "assets/room_texture_hook.h"

#include <utility>

namespace orvek {

namespace {

RoomTextureHook& room_texture_hook() {
  static RoomTextureHook hook;
  return hook;
}

}  // namespace

void bind_room_texture_hook(RoomTextureHook hook) { room_texture_hook() = std::move(hook); }

void report_room_texture(const char* text) {
  if (const RoomTextureHook& hook = room_texture_hook()) hook(text);
}

}  // namespace orvek
