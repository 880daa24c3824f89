#pragma once
// The status screen's panels as the item box screen shows them: the bag
// beside the box list, with the list's scroll, the lit arrow, the exit
// question and the last exchange note.
//
// Stand-in: the panels' sprite lists, sheets and drawing come with the menus
// subsystem. Until then draw_status_panels draws nothing and notes
// "draw_status_panels: not built yet" among the frame's gaps.
#include <cstdint>

namespace orvek {

class SceneRaster;
struct StatusLayout;

struct StatusPanelsRequest {
  std::int32_t box_base = 64;     // 64, 192 or 224
  std::int32_t box_index = 0;     // first box entry shown
  bool selecting = false;         // choosing in the box list
  const StatusLayout* layout = nullptr;
  std::int32_t exit_state = 0;    // 0 none, 1 question, 2 answered
  std::int32_t note = 0;          // message of the last exchange, 0 none
  float scroll_offset = 0;        // pixels
  std::int32_t arrow = 0;         // lit scroll arrow: 1, 2, 3 (none lit while selecting) or 0
  std::int32_t slot = 0;          // 1 the box list, 2 and up the bag cells
  bool operator==(const StatusPanelsRequest&) const = default;
};

void draw_status_panels(SceneRaster& frame, const StatusPanelsRequest& request);

}  // namespace orvek
