#pragma once
// Game text: a message is a run of 16-bit codes (glyphs, layout and control
// codes) ending with 0xFFFF. Message tables are stored in the system message
// file and in every room file.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

// The codes of one message, its end code included when read from a table.
using GameMessage = std::vector<std::uint16_t>;

inline constexpr std::uint16_t kMessageNewLine = 0xFF00;
inline constexpr std::uint16_t kMessageSpace = 0xFF01;
inline constexpr std::uint16_t kMessagePause = 0xFF02;     // followed by an operand
inline constexpr std::uint16_t kMessageItemName = 0xFF03;  // followed by an operand
inline constexpr std::uint16_t kMessageChoice = 0xFF04;
inline constexpr std::uint16_t kMessageEnd = 0xFFFF;

inline constexpr std::uint32_t kMaxMessageTableCount = 4096;
inline constexpr std::size_t kMaxMessageCodes = 16384;

// Message i of the table at base: a u32 count (at most 4096), then count u32
// offsets relative to base, each the start of a run of codes ending with
// 0xFFFF (the operand after 0xFF02 or 0xFF03 never ends it). Throws "message
// index outside table", the view's errors, or "unterminated message" when no
// end code comes within 16384 codes.
GameMessage message_by_index(AssetView view, std::uint64_t base, std::uint32_t index);

// Item names lie in a table at byte 4 of the system message file.
inline constexpr std::uint64_t kItemNameTable = 4;
// How deep item names inside item names are expanded in plain text; deeper
// names are left out, so a name that names itself still ends.
inline constexpr int kMaxItemNameDepth = 4;

// The message as plain 8-bit text: glyphs 0..107 as their ASCII character,
// a line feed for a new line and for a pause (its operand skipped), a space,
// and for an item-name code the name from `names` (the message file's item
// table) when given; other codes add nothing.
std::string message_text(const GameMessage& message, const AssetView* names = nullptr);

}  // namespace orvek
