#pragma once
// ORVEK_EN01: the native state block of a room character that the enemy
// dispatcher does not drive (the family-01 enemies of the room set-up and the
// non-enemy characters). The world creates it zero-filled, 16384 bytes, and
// the character's entity holds it under shared ownership. Only the header at
// its start is named here; the accessors below are all the world does to it.
#include <cstddef>
#include <cstdint>
#include <memory>

struct ORVEK_EN01_HEADER {
  float x, y, z;
  std::int32_t ang;            // y angle, 65536 units per turn
  std::uint32_t state;         // read back into the entity
  std::uint32_t index;         // the entity's index in the entity map
  std::uint32_t mode;          // its low byte can be set alone
  std::int32_t sub_mode;
  std::uint32_t mtn_no;        // motion number
  std::int32_t frm_no;         // motion frame
  std::int32_t mtn_rate;       // 16.16
  std::int32_t pair0_value, pair0_frame;
  std::int32_t pair1_value, pair1_frame;
};

struct ORVEK_EN01 {
  ORVEK_EN01_HEADER header;
  std::uint8_t body[16384 - sizeof(ORVEK_EN01_HEADER)];
};

static_assert(sizeof(ORVEK_EN01_HEADER) == 60);
static_assert(sizeof(ORVEK_EN01) == 16384);

// What orvek_en01_read_state copies out of a header, 116 bytes. The fields
// from status_bits on are always zero here; callers copy them into the entity.
struct ORVEK_EN01_STATE {
  std::uint32_t valid;
  std::uint32_t state;
  std::uint32_t mode;
  std::int32_t sub_mode;
  std::uint32_t mtn_no;
  std::int32_t pair0_value, pair0_frame;
  std::int32_t pair1_value, pair1_frame;
  std::int32_t frame;          // frm_no
  std::int32_t start_frame;    // frm_no again
  std::int32_t mtn_rate;
  std::int32_t ang;
  float x, y, z;
  std::uint32_t status_bits;
  std::uint32_t hide_bits;
  std::uint32_t aux_word;
  std::uint32_t busy;
  std::uint32_t aux_index;
  std::uint32_t aux_byte;
  std::uint32_t aux_pair[2];
  std::uint32_t reserved[5];
};

static_assert(sizeof(ORVEK_EN01_STATE) == 116);

// A new zero-filled block under shared ownership.
std::shared_ptr<ORVEK_EN01> make_en01_block();

// Every accessor does nothing for a null block.
// Zeroes every field after ang through pair1_frame; sets ang and the position.
void orvek_en01_reset(ORVEK_EN01* block, float x, float y, float z, std::int32_t ang);
// state 0, sub_mode through pair1_frame 0; sets the position (raw words), mode and ang.
void orvek_en01_reset_for_room(ORVEK_EN01* block, std::uint32_t mode, std::uint32_t x, std::uint32_t y,
                               std::uint32_t z, std::int32_t ang);
// state 0, mtn_no through pair1_frame 0; sets the position (raw words), mode, sub_mode and ang.
void orvek_en01_set_header(ORVEK_EN01* block, std::uint32_t mode, std::int32_t sub_mode, std::uint32_t x,
                           std::uint32_t y, std::uint32_t z, std::int32_t ang);
void orvek_en01_set_index(ORVEK_EN01* block, std::uint32_t value);
void orvek_en01_set_state(ORVEK_EN01* block, std::uint32_t value);
void orvek_en01_set_position(ORVEK_EN01* block, float x, float y, float z, std::int32_t ang);
void orvek_en01_set_motion(ORVEK_EN01* block, std::uint32_t mtn_no, std::int32_t frm_no, std::int32_t rate);
// A frame below 0 leaves its frame as it is; a mode byte of -1 leaves mode as
// it is, another value replaces mode's low byte.
void orvek_en01_set_motion_pair(ORVEK_EN01* block, std::int32_t first_value, std::int32_t first_frame,
                                std::int32_t second_value, std::int32_t second_frame, std::int32_t mode_byte);
// pair1_frame = value.
void orvek_en01_set_event_word(ORVEK_EN01* block, std::int32_t value);
// Fills the view from the header; with a null block the view is all zero but
// valid. A null view is left alone.
void orvek_en01_read_state(const ORVEK_EN01* block, ORVEK_EN01_STATE* view);
