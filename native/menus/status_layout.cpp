#include "menus/status_layout.h"

namespace orvek {

namespace {
constexpr const char* kMotionNotBuilt = "StatusLayout::step: panel motion not built yet";
}  // namespace

void StatusLayout::reset() {
  std::set<std::string> kept = std::move(not_built);
  *this = StatusLayout{};
  not_built = std::move(kept);
}

void StatusLayout::begin_animation(std::uint8_t reverse_flag) {
  reverse = reverse_flag;
  step_count = 0;
  finished = 0;
  event = -1;
  flags = reverse ? 0x1020C0u : 0x10A0C0u;
}

void StatusLayout::start_close() {
  if (reverse) {
    flags |= kLayoutClosing | kLayoutMoving;
  } else {
    flags = (flags & ~0x10000u) | 0x20004u;
  }
}

bool StatusLayout::step() {
  if (!(flags & (kLayoutClosing | kLayoutBusy | kLayoutMoving | 0x10000u | 0x20000u | 0x8000000u | 0x10000000u)))
    return false;
  not_built.insert(kMotionNotBuilt);
  if (flags & kLayoutClosing) {
    flags = (flags & ~(kLayoutMoving | kLayoutBusy | 0x30000u)) | kLayoutClosed;
    finished = 1;
  } else {
    flags &= ~(kLayoutMoving | kLayoutBusy | 0x30000u | 0x10000000u);
    event = 7;
  }
  return finished != 0;
}

}  // namespace orvek
