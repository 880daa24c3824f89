#pragma once
// Game text: a message is a run of 16-bit codes (glyphs, layout and control
// codes) ending with 0xFFFF. Message tables are stored in the system message
// file and in every room file; the item names of the system message file are
// bound once per process, for every text that inserts a name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
// Window codes of the 0xFE00 range.
inline constexpr std::uint16_t kMessageShowPage = 0xFE00;     // the rest of the page at once
inline constexpr std::uint16_t kMessagePageEnd = 0xFE08;
inline constexpr std::uint16_t kMessageDefaultChoice = 0xFE09;

// Glyph code of an ASCII byte: bytes 33..139 give byte - 32, bytes without a
// glyph the question mark (31).
inline constexpr std::uint16_t ascii_glyph(unsigned char byte) {
  return byte >= 32 && byte <= 139 ? static_cast<std::uint16_t>(byte - 32) : 31;
}

// ASCII text as glyph codes ended by 0xFFFF: '\n' a new line, ' ' a space,
// every other byte its glyph.
inline GameMessage ascii_message(std::string_view text) {
  GameMessage codes;
  codes.reserve(text.size() + 1);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    codes.push_back(byte == '\n' ? kMessageNewLine : byte == ' ' ? kMessageSpace : ascii_glyph(byte));
  }
  codes.push_back(kMessageEnd);
  return codes;
}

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
// The most codes that the item names inserted into one text may add, nested
// names included, in a drawing, a plain text or a window's layout: sixteen
// lines of the narrowest glyphs across the 640-pixel screen. A message file
// whose names name other names thousands of times would otherwise make one
// text billions of glyphs long; past the bound the rest of the names is left
// out and the file is reported once.
inline constexpr std::size_t kMaxItemNameExpansion = 1024;

// The codes of one item name without its end code, read in place from the
// message file's bytes.
struct ItemNameCodes {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::uint16_t operator[](std::size_t k) const {
    return static_cast<std::uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  }
};

// The item-name table of one system message file. Each name is found and
// checked once, on its first use; later uses read the codes in place.
class ItemNameTable {
 public:
  explicit ItemNameTable(Bytes bytes);

  // Item name n; throws what message_by_index throws for it.
  ItemNameCodes name(std::uint32_t n) const;
  // Item name n with its end code.
  GameMessage message(std::uint32_t n) const;
  // Tells the error stream once per table that its names expand past the
  // bound.
  void report_expansion() const;

 private:
  struct Span {
    std::uint32_t start = 0;  // byte offset of the first code; 0: not found yet
    std::uint32_t size = 0;
  };
  Bytes bytes_;
  mutable std::vector<Span> spans_;
  mutable bool expansion_reported_ = false;
};

// Makes the bytes of a system message file the process's item-name table,
// releasing the one bound before.
void bind_item_name_table(Bytes bytes);
// Releases the bound table: no item names can be inserted until the next bind.
void unbind_item_name_table();
// The table bound now, or none.
std::shared_ptr<const ItemNameTable> bound_item_name_table();

// What the item names of one text may still add (kMaxItemNameExpansion at
// the start of the text).
struct ItemNameBudget {
  std::size_t left = kMaxItemNameExpansion;
  bool exceeded = false;  // a name did not fit
  // Takes n codes; false, with the budget spent, when fewer are left.
  bool take(std::size_t n) {
    if (n > left) {
      left = 0;
      exceeded = true;
      return false;
    }
    left -= n;
    return true;
  }
};

// The message as plain 8-bit text: glyphs 0..107 as their ASCII character,
// a line feed for a new line and for a pause (its operand skipped), a space,
// and for an item-name code the name from the bound table (four levels deep
// at most, kMaxItemNameExpansion codes of names in all); other codes add
// nothing.
std::string message_text(const GameMessage& message);

}  // namespace orvek
