#pragma once
// The status screen's panel animation: twelve panels that slide in when the
// screen opens and out when it closes, driven one step per tick by a small
// machine of flag bits. The status screen drives one; the item box screen
// drives its own with `reverse` set.
//
// Stand-in: the panel table, the panel motion, the bars and the fade come
// with the menus subsystem. Until then an animation keeps its flag bits as a
// started animation has them and ends on its first step (an opening clears
// busy and moving, a close reports finished with the closed bit), and the
// first step of each animation notes "StatusLayout::step: panel motion not
// built yet". Nothing is drawn from it yet (see draw_status_panels).
#include <cstdint>
#include <set>
#include <string>

namespace orvek {

// Bits of StatusLayout::flags.
inline constexpr std::uint32_t kLayoutClosing = 0x4;
inline constexpr std::uint32_t kLayoutBusy = 0x40;
inline constexpr std::uint32_t kLayoutMoving = 0x2000;
inline constexpr std::uint32_t kLayoutClosed = 0x80000;
// Either bit means the animation is under way and keys are ignored.
inline constexpr std::uint32_t kLayoutBusyMask = 0x44;

struct StatusLayout {
  std::uint8_t reverse = 0;   // 1 when another screen (the item box) drives it
  std::uint8_t finished = 0;  // a close animation has ended
  std::uint32_t flags = 0;
  std::int32_t step_count = 0;
  std::int32_t event = -1;          // phase event for the owner, -1 none
  std::int32_t pending_sound = -1;  // system sound the owner plays, -1 none
  std::set<std::string> not_built;  // "<operation>: not built yet" texts

  // The default layout (no animation).
  void reset();
  // Starts the opening from the closed positions.
  void begin_animation(std::uint8_t reverse_flag);
  // Turns the layout toward closing.
  void start_close();
  // One tick; returns `finished`.
  bool step();
};

}  // namespace orvek
