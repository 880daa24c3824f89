#pragma once
// The 24 readable files: their page counts, the system messages their pages
// are (consecutive messages 280..446), and the item whose picture is each
// file's icon. Which room items stand for files is file_item_bits and
// file_for_room_item (menus/item_tables.h).
#include <array>
#include <cstdint>

namespace orvek {

inline constexpr std::uint32_t kFileCount = 24;
inline constexpr std::uint32_t kFirstFileMessage = 280;

// Page count - 1 in the low 4 bits.
extern const std::array<std::uint32_t, kFileCount> file_pages;
// First page's message, from message 280.
extern const std::array<std::uint32_t, kFileCount> file_first_message;
extern const std::array<std::uint32_t, kFileCount> file_icon_items;

// The message of page p of file f; f above 23 throws "file outside table",
// p not below the page count "file page outside its original page count".
std::uint32_t file_page_message(std::uint32_t f, std::uint32_t p);
// Both throw "file outside table" above 23.
std::uint32_t file_page_count(std::uint32_t f);
std::uint32_t file_item_code(std::uint32_t f);

}  // namespace orvek
