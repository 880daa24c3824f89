/*
 * Sets and reads the header at the start of a character's state block; the body after it is zeroed
 * at creation and not touched again here. The two full set-ups clear state and motion and place
 * the character, while the smaller setters change single groups of fields. A caller that uses
 * orvek_en01_reset must set the index afterwards, because the reset clears it;
 * orvek_en01_set_header keeps it.
 */
#include "bridge/en01_header.h"

#include <bit>

namespace {

// mtn_no through pair1_frame.
void zero_motion(ORVEK_EN01_HEADER& h) {
  // Mode and sub_mode are left out, since the callers set them to different values.
  h.mtn_no = 0;
  h.frm_no = 0;
  h.mtn_rate = 0;
  h.pair0_value = h.pair0_frame = 0;
  h.pair1_value = h.pair1_frame = 0;
}

}  // namespace

// The empty parentheses value-initialise the aggregate, which is what zeroes both header and body.
std::shared_ptr<ORVEK_EN01> make_en01_block() { return std::make_shared<ORVEK_EN01>(); }

void orvek_en01_reset(ORVEK_EN01* block, float x, float y, float z, std::int32_t ang) {
  if (!block) return;
  ORVEK_EN01_HEADER& h = block->header;
  h.state = 0;
  h.index = 0;
  h.mode = 0;
  h.sub_mode = 0;
  zero_motion(h);
  h.x = x;
  h.y = y;
  h.z = z;
  h.ang = ang;
}

// The header set with sub_mode 0.
void orvek_en01_reset_for_room(ORVEK_EN01* block, std::uint32_t mode, std::uint32_t x, std::uint32_t y,
                               std::uint32_t z, std::int32_t ang) {
  orvek_en01_set_header(block, mode, 0, x, y, z, ang);
}

void orvek_en01_set_header(ORVEK_EN01* block, std::uint32_t mode, std::int32_t sub_mode, std::uint32_t x,
                           std::uint32_t y, std::uint32_t z, std::int32_t ang) {
  if (!block) return;
  ORVEK_EN01_HEADER& h = block->header;
  h.state = 0;
  zero_motion(h);
  // The position arrives as float bit patterns, so 0x3F800000 becomes 1.0; a numeric cast would
  // give a huge coordinate instead.
  h.x = std::bit_cast<float>(x);
  h.y = std::bit_cast<float>(y);
  h.z = std::bit_cast<float>(z);
  h.mode = mode;
  h.sub_mode = sub_mode;
  h.ang = ang;
}

void orvek_en01_set_index(ORVEK_EN01* block, std::uint32_t value) {
  if (block) block->header.index = value;
}

void orvek_en01_set_state(ORVEK_EN01* block, std::uint32_t value) {
  if (block) block->header.state = value;
}

void orvek_en01_set_position(ORVEK_EN01* block, float x, float y, float z, std::int32_t ang) {
  if (!block) return;
  block->header.x = x;
  block->header.y = y;
  block->header.z = z;
  block->header.ang = ang;
}

void orvek_en01_set_motion(ORVEK_EN01* block, std::uint32_t mtn_no, std::int32_t frm_no, std::int32_t rate) {
  if (!block) return;
  block->header.mtn_no = mtn_no;
  block->header.frm_no = frm_no;
  block->header.mtn_rate = rate;
}

void orvek_en01_set_motion_pair(ORVEK_EN01* block, std::int32_t first_value, std::int32_t first_frame,
                                std::int32_t second_value, std::int32_t second_frame, std::int32_t mode_byte) {
  if (!block) return;
  ORVEK_EN01_HEADER& h = block->header;
  h.pair0_value = first_value;
  // The values are stored unconditionally; only the frames treat a negative number as "keep".
  if (first_frame >= 0) h.pair0_frame = first_frame;
  h.pair1_value = second_value;
  if (second_frame >= 0) h.pair1_frame = second_frame;
  // With mode 0x1234, a mode_byte of 0x56 gives 0x1256. Only -1 means "keep": -2 would write 0xFE.
  if (mode_byte != -1) h.mode = (h.mode & ~0xFFu) | (static_cast<std::uint32_t>(mode_byte) & 0xFFu);
}

void orvek_en01_set_event_word(ORVEK_EN01* block, std::int32_t value) {
  // Shares its field with the second frame of orvek_en01_set_motion_pair, so the later call wins.
  // A negative value is stored here, not skipped.
  if (block) block->header.pair1_frame = value;
}

void orvek_en01_read_state(const ORVEK_EN01* block, ORVEK_EN01_STATE* view) {
  if (!view) return;
  *view = ORVEK_EN01_STATE{};
  // Set before the block is tested, so valid does not tell a caller whether a block existed.
  view->valid = 1;
  if (!block) return;
  const ORVEK_EN01_HEADER& h = block->header;
  view->state = h.state;
  view->mode = h.mode;
  view->sub_mode = h.sub_mode;
  view->mtn_no = h.mtn_no;
  view->pair0_value = h.pair0_value;
  view->pair0_frame = h.pair0_frame;
  view->pair1_value = h.pair1_value;
  view->pair1_frame = h.pair1_frame;
  view->frame = h.frm_no;
  view->start_frame = h.frm_no;
  view->mtn_rate = h.mtn_rate;
  view->ang = h.ang;
  view->x = h.x;
  view->y = h.y;
  view->z = h.z;
}
