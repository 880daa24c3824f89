#pragma once
// A player at the terminal, for the tests and terminal-run: from the last
// step's output it decides the next tick's input. It confirms every page the
// script waits on and, while the keyboard takes input, walks the key cursor
// to each character of the answer (one direction press per tick, released on
// the tick after, so that every press moves at once), strikes it, and ends
// the word on the enter key.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "events/terminal_machine.h"

namespace terminal_test {

// The key (column, row) of an answer character; false for a character the
// keyboard does not have.
inline bool key_of(char c, std::int32_t& column, std::int32_t& row) {
  if (c >= '1' && c <= '9') {
    column = c - '1';
    row = 0;
  } else if (c == '0') {
    column = 9;
    row = 0;
  } else if (c >= 'A' && c <= 'H') {
    column = c - 'A' + 1;
    row = 1;
  } else if (c >= 'I' && c <= 'Q') {
    column = c - 'I';
    row = 2;
  } else if (c >= 'R' && c <= 'Z') {
    column = c - 'R';
    row = 3;
  } else {
    return false;
  }
  return true;
}

// "A,B" -> {"A", "B"}; "" -> {""}.
inline std::vector<std::string> split_answers(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

class TerminalDriver {
 public:
  // Answers, one per word the script asks for; the last is repeated.
  explicit TerminalDriver(std::vector<std::string> answers) : answers_(std::move(answers)) {}

  // The input for the next tick after `out`.
  orvek::TerminalInput next(const orvek::TerminalOutput& out) {
    orvek::TerminalInput in;
    if (pressed_) {  // release everything for one tick
      pressed_ = false;
      return in;
    }
    if (out.md1 != 10) return in;
    if (out.txflg & orvek::kTerminalWaitConfirm) return press(in, orvek::kTerminalConfirm);
    if (!(out.flg & orvek::kTerminalInputWindow) || !(out.txflg & orvek::kTerminalWaitInput)) return in;
    if (static_cast<std::int32_t>(word_) != out.buffer_index) {
      word_ = static_cast<std::uint32_t>(out.buffer_index);
      typed_ = 0;
    }
    const std::string& answer = answers_.empty() ? empty_ : answers_[std::min<std::size_t>(word_, answers_.size() - 1)];
    std::int32_t column = 9, row = 2;  // enter
    while (typed_ < answer.size() && !key_of(answer[typed_], column, row)) ++typed_;
    if (typed_ >= answer.size()) {
      column = 9;
      row = 2;
    }
    const bool at_enter = out.key_column == 9 && (out.key_row == 2 || out.key_row == 3);
    const bool there = (column == 9 && row == 2) ? at_enter : (out.key_column == column && out.key_row == row);
    if (there) {
      if (typed_ < answer.size()) ++typed_;
      return press(in, orvek::kTerminalConfirm);
    }
    if (out.key_column != column) {
      in.dir = out.key_column < column ? 8u : 4u;
    } else {
      in.dir = out.key_row < row ? 2u : 1u;
    }
    pressed_ = true;
    ++moves;
    return in;
  }

  std::uint32_t moves = 0;

 private:
  orvek::TerminalInput& press(orvek::TerminalInput& in, std::uint32_t buttons) {
    in.buttons = buttons;
    pressed_ = true;
    return in;
  }

  std::vector<std::string> answers_;
  std::string empty_;
  std::uint32_t word_ = 0;
  std::size_t typed_ = 0;
  bool pressed_ = false;
};

}  // namespace terminal_test
