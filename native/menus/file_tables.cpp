/*
 * Keeps the constants of the readable files and answers range-checked lookups on them. The page
 * counts are the single source: the stored page words and the first message offsets are both
 * computed from them at compile time, so changing one count moves the messages of the files after
 * it. The lookups call file_check before they index an array.
 */
#include "menus/file_tables.h"

#include <stdexcept>

namespace orvek {

namespace {

constexpr std::array<std::uint32_t, kFileCount> kFilePageCounts = {14, 5, 5, 6, 6, 8, 4,  7, 9, 5, 5, 14,
                                                                   2,  2, 7, 8, 10, 6, 5, 5, 7, 12, 8, 7};

constexpr std::array<std::uint32_t, kFileCount> build_file_pages() {
  std::array<std::uint32_t, kFileCount> pages{};
  // Kept as count - 1 so that four bits cover 1 to 16 pages: 14 is stored as 13, while 17 would
  // read back as 1.
  for (std::uint32_t f = 0; f < kFileCount; ++f) pages[f] = (kFilePageCounts[f] - 1) & 0xF;
  return pages;
}

// The pages of all files follow each other without gaps.
constexpr std::array<std::uint32_t, kFileCount> build_first_message() {
  std::array<std::uint32_t, kFileCount> first{};
  std::uint32_t at = 0;
  for (std::uint32_t f = 0; f < kFileCount; ++f) {
    first[f] = at;
    at += kFilePageCounts[f];
  }
  return first;
}

void file_check(std::uint32_t f) {
  if (f >= kFileCount) throw std::runtime_error("file outside table");
}

}  // namespace

const std::array<std::uint32_t, kFileCount> file_pages = build_file_pages();
const std::array<std::uint32_t, kFileCount> file_first_message = build_first_message();
const std::array<std::uint32_t, kFileCount> file_icon_items = {159, 157, 151, 148, 150, 153, 158, 151,
                                                               147, 146, 146, 146, 155, 154, 152, 147,
                                                               147, 156, 149, 149, 148, 149, 152, 152};

std::uint32_t file_page_count(std::uint32_t f) {
  file_check(f);
  return (file_pages[f] & 0xF) + 1;
}

std::uint32_t file_page_message(std::uint32_t f, std::uint32_t p) {
  file_check(f);
  if (p >= file_page_count(f)) throw std::runtime_error("file page outside its original page count");
  // File 2 follows 14 + 5 = 19 pages, so its page 1 is message 280 + 19 + 1 = 300.
  return kFirstFileMessage + file_first_message[f] + p;
}

std::uint32_t file_item_code(std::uint32_t f) {
  file_check(f);
  return file_icon_items[f];
}

}  // namespace orvek
