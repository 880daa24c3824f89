#pragma once
// The status screen's panels as the item box screen shows them: the bag
// beside the box list, with the list's scroll, the lit arrow, the exit
// question and the last exchange note.
#include <cstdint>

namespace orvek {

class MenuResources;
struct ItemWork;
struct MenuCanvas;
struct StatusLayout;
struct StatusScreen;

struct StatusPanelsRequest {
  std::int32_t box_base = 64;     // 64 the large box (128 words), 192 or 224 a storage of 32
  std::int32_t box_index = 0;     // the box entry on the marked row (the scroll)
  bool selecting = false;         // the box list has the focus
  const StatusLayout* layout = nullptr;
  std::int32_t exit_state = 0;    // 0 none, 1 question, 2 answered
  std::int32_t note = 0;          // message of the last exchange, 0 none
  float scroll_offset = 0;        // pixels the rows are shifted
  std::int32_t arrow = 0;         // lit scroll arrow: 1, 2, 3 (none lit while selecting) or 0
  std::int32_t slot = 0;          // the bag's unit under the cursor: 1 cell 1, 2 and up the grid
  bool operator==(const StatusPanelsRequest&) const = default;
};

// The whole picture of the item box screen: the grid, text area, overlay and
// box frames sorted by depth, the seven box rows around the marked one, the
// bag's cells with the selected one lit, and the message line. Uses the
// screen's draw list; throws the drawing's errors.
void draw_status_panels(const MenuResources& resources, MenuCanvas& canvas, const ItemWork& items,
                        StatusScreen& screen, const StatusPanelsRequest& request);

}  // namespace orvek
