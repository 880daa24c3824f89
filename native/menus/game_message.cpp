/*
 * Reads coded messages out of message tables and turns them into plain text with item names
 * inserted. message_by_index does the checked walk; ItemNameTable uses it for the first request of
 * a name and then serves the codes from its own bytes. One table is bound for the process behind a
 * lock. message_text takes a shared reference to it and expands names recursively, with one budget
 * for the whole text.
 */
#include "menus/game_message.h"

#include <iostream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace orvek {

GameMessage message_by_index(AssetView view, std::uint64_t base, std::uint32_t index) {
  const std::uint32_t count = view.u32(base);
  if (count > kMaxMessageTableCount || index >= count) throw std::runtime_error("message index outside table");
  view.check(base, 4 + 4 * std::uint64_t(count));
  const std::uint32_t offset = view.u32(base + 4 + 4 * std::uint64_t(index));
  std::uint64_t at = view.relative(base, offset, 0);

  GameMessage message;
  bool operand = false;
  while (message.size() < kMaxMessageCodes) {
    const std::uint16_t code = view.u16(at);
    at += 2;
    message.push_back(code);
    // An operand is stored but not interpreted: in the run FF03 FFFF FFFF the second FFFF is the
    // end.
    if (operand) {
      operand = false;
    } else if (code == kMessageEnd) {
      return message;
    } else if (code == kMessagePause || code == kMessageItemName) {
      operand = true;
    }
  }
  throw std::runtime_error("unterminated message");
}

ItemNameTable::ItemNameTable(Bytes bytes) : bytes_(std::move(bytes)) {}

ItemNameCodes ItemNameTable::name(std::uint32_t n) const {
  // A start of 0 can mean "not found yet" because a found run lies at byte 4 or later. The
  // returned pointer reaches into bytes_, so it is good only while this table lives.
  if (n < spans_.size() && spans_[n].start != 0) return {bytes_.data() + spans_[n].start, spans_[n].size};
  // The first use: the table's checks, then the run of codes where it lies.
  const GameMessage codes = message_by_index(bytes_, kItemNameTable, n);
  const AssetView view(bytes_);
  const std::uint64_t start = kItemNameTable + view.u32(kItemNameTable + 4 + 4 * std::uint64_t(n));
  if (spans_.size() <= n) spans_.resize(std::size_t(n) + 1);
  // The codes include the end code, so size() - 1 cannot wrap. A name that throws never gets here
  // and is checked again at its next use.
  spans_[n] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(codes.size() - 1)};
  return {bytes_.data() + start, codes.size() - 1};
}

GameMessage ItemNameTable::message(std::uint32_t n) const {
  const ItemNameCodes codes = name(n);
  GameMessage out;
  out.reserve(codes.size + 1);
  for (std::size_t k = 0; k < codes.size; ++k) out.push_back(codes[k]);
  out.push_back(kMessageEnd);
  return out;
}

void ItemNameTable::report_expansion() const {
  if (expansion_reported_) return;
  expansion_reported_ = true;
  std::cerr << "Message text: item names expand past " << kMaxItemNameExpansion
            << " codes in one text; the rest is left out\n";
}

namespace {

// Function-local statics are built on first use, so binding also works during another file's
// static initialisation.
std::mutex& item_name_binding_lock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const ItemNameTable>& item_name_binding() {
  static std::shared_ptr<const ItemNameTable> table;
  return table;
}

template <typename Codes>
void message_text_append(std::string& out, const Codes& message, std::size_t size, const ItemNameTable* names,
                         ItemNameBudget& budget, int depth) {
  for (std::size_t i = 0; i < size; ++i) {
    // Only inserted codes are charged; the message's own codes at depth 0 are free. A depth above
    // 0 also means that names is not null.
    if (depth > 0 && !budget.take(1)) {
      names->report_expansion();
      return;
    }
    const std::uint16_t code = message[i];
    if (code == kMessageEnd) return;
    if (code <= 107) {
      out += static_cast<char>(code + 32);
    } else if (code == kMessageNewLine) {
      out += '\n';
    } else if (code == kMessagePause) {
      out += '\n';
      ++i;
    } else if (code == kMessageSpace) {
      out += ' ';
    } else if (code == kMessageItemName) {
      if (++i >= size) return;
      const std::uint16_t name = message[i];
      if (name == kMessageEnd || !names || depth >= kMaxItemNameDepth) continue;
      const ItemNameCodes codes = names->name(name);
      message_text_append(out, codes, codes.size, names, budget, depth + 1);
      // Past the bound the names stop; the text's own codes go on.
      if (budget.exceeded && depth > 0) return;
    }
  }
}

}  // namespace

void bind_item_name_table(Bytes bytes) {
  auto table = std::make_shared<const ItemNameTable>(std::move(bytes));
  const std::lock_guard<std::mutex> hold(item_name_binding_lock());
  item_name_binding() = std::move(table);
}

void unbind_item_name_table() {
  const std::lock_guard<std::mutex> hold(item_name_binding_lock());
  item_name_binding().reset();
}

std::shared_ptr<const ItemNameTable> bound_item_name_table() {
  const std::lock_guard<std::mutex> hold(item_name_binding_lock());
  return item_name_binding();
}

std::string message_text(const GameMessage& message) {
  std::string out;
  // Holding the shared pointer keeps the names readable even if another table is bound while the
  // text is built.
  const std::shared_ptr<const ItemNameTable> names = bound_item_name_table();
  ItemNameBudget budget;
  message_text_append(out, message, message.size(), names.get(), budget, 0);
  return out;
}

}  // namespace orvek
