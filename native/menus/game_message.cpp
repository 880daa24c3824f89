#include "menus/game_message.h"

#include <stdexcept>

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

namespace {

void append_text(std::string& out, const GameMessage& message, const AssetView* names, int depth) {
  for (std::size_t i = 0; i < message.size(); ++i) {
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
      if (++i >= message.size()) return;
      const std::uint16_t name = message[i];
      if (name != kMessageEnd && names && depth < kMaxItemNameDepth)
        append_text(out, message_by_index(*names, kItemNameTable, name), names, depth + 1);
    }
  }
}

}  // namespace

std::string message_text(const GameMessage& message, const AssetView* names) {
  std::string out;
  append_text(out, message, names, 0);
  return out;
}

}  // namespace orvek
