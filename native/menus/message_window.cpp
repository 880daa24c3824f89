/*
 * Plays a coded message page by page: glyphs appear as `reveal` grows, and timed pauses, key waits
 * and choices hold it up. set_message() checks and stores the codes; after that each step() on an
 * open window lays the page out afresh from `page_start` and then acts on the pause count and the
 * flags this leaves. answer() turns pages and settles choices, reached from step() with the stored
 * confirm and move or from input() with direct ones. Both callers run layout() first, because
 * answer() relies on its flags, `choices` and `page_end`.
 */
#include "menus/message_window.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace orvek {

namespace {

[[noreturn]] void window_terminator_missing() { throw std::runtime_error("message terminator missing"); }

// Where the page that begins at `start` ends: the index after the last code
// next_segment copies. Throws its errors, so that it can check a page before
// anything changes.
std::size_t window_segment_end(const GameMessage& codes, std::size_t start) {
  for (std::size_t at = start;;) {
    if (at >= codes.size()) window_terminator_missing();
    const std::uint16_t code = codes[at];
    if (code == kMessageEnd || code == kMessagePageEnd) return at + 1;
    // Code and operand are passed as a pair, so an item number that happens to equal the page-end
    // code does not end the page.
    if (code == kMessagePause || code == kMessageItemName) {
      if (at + 1 >= codes.size())
        throw std::runtime_error(code == kMessagePause ? "truncated message wait" : "truncated item-name message");
      if (code == kMessagePause && codes[at + 1] == 0) return at + 2;
      at += 2;
      continue;
    }
    ++at;
  }
}

// What one layout changes besides `visible`.
struct WindowLayoutState {
  std::int64_t reveal;
  std::uint32_t flags;
  std::int32_t selection;
  std::int32_t choices;
  std::int32_t pause_ticks;
  std::uint64_t page_start;
  // Where the pass stopped; behind a waiting pause this is the first code of the next page, which
  // answer() turns to.
  std::uint64_t end = 0;
  bool page_moved = false;
};

// One layout pass over the page. Without `visible` nothing is written
// outside `s`: the pass that finds the errors before the real one.
void window_layout_pass(const GameMessage& codes, WindowLayoutState& s, GameMessage* visible,
                        std::shared_ptr<const ItemNameTable>& names) {
  std::int64_t g = 0;
  std::size_t at = s.page_start;
  ItemNameBudget budget;
  auto lay = [&](std::uint16_t code) {
    if (visible) visible->push_back(code);
  };
  // The bound is inclusive: a reveal of 0 already lays one glyph, a reveal of 5 lays six.
  while (g <= s.reveal) {
    if (at >= codes.size()) window_terminator_missing();
    const std::uint16_t code = codes[at];
    // Read anew for every code, so a pause begun earlier in this same pass already holds back a
    // page end behind it.
    const bool pause_running = s.pause_ticks > 0;
    // Laid without counting in `g`, so they take no reveal step of their own and appear together
    // with the glyph that follows.
    if (code == kMessageNewLine || code == kMessageSpace || (code >= 0xFE01 && code <= 0xFE05)) {
      lay(code);
    } else if (code == kMessageShowPage) {
      // Acts only once the reveal has come this far. The raised reveal is kept by layout(), so
      // later passes arrive with `g` below it and do not add again.
      if (g >= s.reveal) {
        s.reveal += 0x10000;
        s.flags |= kWindowInstant;
      }
    } else if (code == 0xFE06 || code == 0xFE07 || (code >= 0xFE0A && code <= 0xFE0F)) {
      // Not shown.
    } else if (code == kMessageDefaultChoice) {
      // The marks counted so far give the index: after two marks the selection becomes 2, the
      // third choice. The flag keeps later passes from overwriting the player's own moves.
      if (!(s.flags & kWindowDefaultChoice)) {
        s.flags |= kWindowDefaultChoice;
        s.selection = s.choices;
      }
    } else if (code == kMessagePageEnd) {
      // Stepped here because the break skips the increment at the loop's foot; the next page
      // begins behind this code.
      ++at;
      if (!pause_running) {
        s.page_start = at;
        s.flags &= ~kWindowPauseTaken;
        s.page_moved = true;
      }
      break;
    } else if (code == kMessagePause) {
      if (at + 1 >= codes.size()) window_terminator_missing();
      const std::uint16_t ticks = codes[at + 1];
      at += 2;
      // Every pass meets the same pause code again, so the taken flag is what stops a finished
      // pause from starting over.
      if (!pause_running && !(s.flags & (kWindowPauseTaken | kWindowEnded))) {
        s.pause_ticks = ticks;
        if (ticks == 0) {
          s.flags |= kWindowWaitKey;
          break;
        }
        s.flags |= kWindowPauseTaken;
      }
      continue;
    } else if (code == kMessageItemName) {
      if (at + 1 >= codes.size()) window_terminator_missing();
      const std::uint16_t n = codes[at + 1];
      if (n == kMessageEnd) throw std::runtime_error("item name without sys->sb_id");
      // Fetched only when a name occurs, and handed back to the caller so that the checking pass
      // and the real one read the same table.
      if (!names) names = bound_item_name_table();
      if (!names) throw std::runtime_error("item-name table (sys->mes_ip) is not bound");
      const ItemNameCodes name = names->name(n);
      // The name's codes count as glyphs while the reveal lasts; past the
      // bound on inserted names the rest of the name is left out.
      const std::size_t shown = std::size_t(s.reveal - g + 1);
      // With a reveal of 4 and `g` at 3, two codes may still show; a name of five then lays two
      // and the pass stops on it.
      const bool reveal_ends_inside = name.size > shown;
      std::size_t take = reveal_ends_inside ? shown : name.size;
      const bool cut = take > budget.left;
      if (cut) {
        take = budget.left;
        names->report_expansion();
      }
      budget.take(take);
      for (std::size_t k = 0; k < take; ++k) lay(name[k]);
      g += std::int64_t(take);
      // A name cut by the budget does not stop the pass: it is stepped over and the codes behind
      // it still get their turn.
      if (reveal_ends_inside && !cut) break;  // the layout stops inside the name
      at += 2;
      continue;
    } else if (code == kMessageChoice) {
      // The first mark lifts the reveal so that the rest of the page shows at once and `choices`
      // counts every mark on it.
      if (!(s.flags & kWindowChoosing)) {
        s.flags |= kWindowChoosing;
        s.reveal += 0x10000;
      }
      lay(code);
      ++s.choices;
    } else if (code == kMessageEnd) {
      s.flags |= kWindowEnded;
      // After a timed pause the ended flag stands alone, on which step() closes the window;
      // otherwise the wait flag joins it and the window stays open.
      if (!(s.flags & kWindowPauseTaken)) s.flags |= kWindowWaitKey;
      break;
    } else {
      // A glyph, or a code without a meaning of its own.
      lay(code);
      ++g;
    }
    ++at;
  }
  s.end = at;
}

// The members a step or an input may change besides the vectors, kept to
// undo a call that throws.
struct WindowScalars {
  // Plain numbers only, so neither taking the copy nor restoring it can throw.
  std::int32_t selection, blink, cursor_at;
  std::uint8_t page_mark_shown, open, confirm, fast, cursor_moved;
  std::int32_t move, message_no;
  std::uint32_t window_flags;
  std::int32_t pause_ticks, pause_now, choices;
  std::int64_t reveal;
  std::uint64_t page_start, page_end;

  explicit WindowScalars(const MessageWindow& w)
      : selection(w.selection), blink(w.blink), cursor_at(w.cursor_at), page_mark_shown(w.page_mark_shown),
        open(w.open), confirm(w.confirm), fast(w.fast), cursor_moved(w.cursor_moved), move(w.move),
        message_no(w.message_no), window_flags(w.window_flags), pause_ticks(w.pause_ticks), pause_now(w.pause_now),
        choices(w.choices), reveal(w.reveal), page_start(w.page_start), page_end(w.page_end) {}
  void restore(MessageWindow& w) const {
    w.selection = selection, w.blink = blink, w.cursor_at = cursor_at, w.page_mark_shown = page_mark_shown;
    w.open = open, w.confirm = confirm, w.fast = fast, w.cursor_moved = cursor_moved, w.move = move;
    w.message_no = message_no, w.window_flags = window_flags, w.pause_ticks = pause_ticks;
    w.pause_now = pause_now, w.choices = choices, w.reveal = reveal, w.page_start = page_start;
    w.page_end = page_end;
  }
};

}  // namespace

void MessageWindow::set_message(GameMessage message, std::int32_t number) {
  window_segment_end(message, 0);  // a broken first page leaves the window as it was
  codes = std::move(message);
  message_no = number;
  selection = blink = 0;
  reveal = 0;
  page_start = page_end = 0;
  window_flags = 0;
  pause_ticks = pause_now = choices = 0;
  page_mark_shown = cursor_moved = confirm = 0;
  move = 0;
  cursor_at = -1;
  open = 1;
  // Room for every layout of this message, so that the steps never allocate.
  visible.clear();
  visible.reserve(codes.size() + kMaxItemNameExpansion);
  // Codes are copied at most once and a two-code waiting pause becomes a single end code, so the
  // message length is bound enough.
  page_codes.reserve(codes.size());
  next_segment();
}

// Copies the current page without its timing: glyph, pause 30, glyph, pause 0 becomes glyph,
// glyph, end. The end is looked up before the old copy is cleared, which also proves that the
// operands read below exist.
void MessageWindow::next_segment() {
  const std::size_t end = window_segment_end(codes, page_start);
  page_codes.clear();
  for (std::size_t at = page_start; at < end; ++at) {
    const std::uint16_t code = codes[at];
    if (code == kMessagePageEnd) break;
    if (code == kMessagePause) {
      if (codes[at + 1] == 0) {
        page_codes.push_back(kMessageEnd);
        break;
      }
      ++at;
      continue;
    }
    page_codes.push_back(code);
    if (code == kMessageItemName) page_codes.push_back(codes[++at]);
  }
}

void MessageWindow::layout() {
  // Choices start from 0 since each pass recounts them; the other values carry on from the
  // previous layout.
  WindowLayoutState s{reveal, window_flags, selection, 0, pause_ticks, page_start};
  std::shared_ptr<const ItemNameTable> names;
  {
    // The errors first, with nothing changed.
    WindowLayoutState dry = s;
    window_layout_pass(codes, dry, nullptr, names);
    // next_segment() below would throw on a broken following page, so that page is checked while
    // the window is still unchanged.
    if (dry.page_moved) window_segment_end(codes, dry.page_start);
  }
  visible.clear();
  window_layout_pass(codes, s, &visible, names);
  reveal = s.reveal;
  window_flags = s.flags;
  selection = s.selection;
  choices = s.choices;
  pause_ticks = s.pause_ticks;
  page_start = s.page_start;
  page_end = s.end;
  if (s.page_moved) next_segment();
}

// Returns 2 for a confirmed choice, 3 for a turned page and 0 otherwise. A confirm wins over a
// movement given with it, so the selection as it stood is the answer.
int MessageWindow::answer(bool confirm_pressed, std::int32_t movement) {
  if (window_flags & kWindowChoosing) {
    if (confirm_pressed) {
      window_flags = (window_flags & ~kWindowChoosing) | kWindowEnded;
      return 2;
    }
    window_flags &= ~kWindowEnded;
    if (movement != 0) {
      selection += movement;
      cursor_moved = 1;
    }
    // Overshooting lands on the opposite end whatever the distance: with three choices, 2 moved by
    // 1 gives 0, and 0 moved by -1 gives 2.
    if (selection >= choices) selection = 0;
    else if (selection < 0) selection = choices - 1;
    return 0;
  }
  if ((window_flags & (kWindowWaitKey | kWindowEnded)) == kWindowWaitKey && confirm_pressed) {
    window_segment_end(codes, page_end);  // the next page must be whole before the turn
    page_start = page_end;
    reveal = 0;
    pause_ticks = 0;
    selection = 0;
    // Left set, this flag would make the new page wait for a key before its glyphs were revealed.
    window_flags &= ~kWindowWaitKey;
    visible.clear();
    next_segment();
    return 3;
  }
  return 0;
}

// Returns 1 on the step that closes the window, otherwise what answer() gave, or 0.
int MessageWindow::step() {
  if (!open) {
    cursor_moved = 0;
    cursor_at = -1;
    page_mark_shown = 0;
    return 0;
  }
  const WindowScalars before(*this);
  try {
    layout();
    cursor_moved = 0;
    cursor_at = -1;
    page_mark_shown = 0;
    int result = 0;
    // Taken before the count drops, so input() stays shut through the pause's last tick, when
    // `pause_ticks` is already 0.
    pause_now = pause_ticks;
    if (pause_ticks > 0) {
      --pause_ticks;
    } else if (window_flags & kWindowChoosing) {
      result = answer(confirm != 0, move);
      if (result != 2) {
        if (cursor_moved) blink = 0;
        // The cursor shows for 24 steps and hides for 8; a move restarts the cycle so that it is
        // visible at its new place.
        if (blink < 24) cursor_at = selection;
        blink = (blink + 1) % 32;
      }
    } else if ((window_flags & (kWindowWaitKey | kWindowEnded)) == kWindowEnded) {
      open = 0;
      confirm = 0;
      move = 0;
      return 1;
    } else if ((window_flags & (kWindowWaitKey | kWindowEnded)) == kWindowWaitKey) {
      result = answer(confirm != 0, 0);
      if (result == 3) blink = 0;
      if (blink < 24) page_mark_shown = 1;
      blink = (blink + 1) % 32;
    } else {
      // A fast step takes a reveal of 5 to 9, so the next layout shows ten glyphs.
      reveal += (fast && !(window_flags & kWindowInstant)) ? 4 : 1;
    }
    // A press lasts one step: one made during a pause or while glyphs are still appearing is
    // dropped, not saved for the next question.
    confirm = 0;
    move = 0;
    return result;
  } catch (...) {
    before.restore(*this);
    throw;
  }
}

// Answers between steps without advancing the reveal or the pause count. The layout is run again
// so that the flags match the current reveal.
int MessageWindow::input(bool confirm_pressed, std::int32_t movement) {
  const WindowScalars before(*this);
  cursor_moved = 0;
  if (!open || pause_now != 0) return 0;
  try {
    layout();
    const bool waiting = (window_flags & (kWindowWaitKey | kWindowEnded)) == kWindowWaitKey;
    if (!(window_flags & kWindowChoosing) && !waiting) return 0;
    const int result = answer(confirm_pressed, movement);
    if (cursor_moved) blink = 0;
    return result;
  } catch (...) {
    before.restore(*this);
    throw;
  }
}

// Counts the choice marks of the current page, not pages. It reads the page copy, so marks not yet
// revealed count too, unlike in `choices`.
std::uint32_t MessageWindow::page_count() const {
  std::uint32_t n = 0;
  for (std::size_t at = 0; at < page_codes.size(); ++at) {
    if (page_codes[at] == kMessageChoice) ++n;
    if (page_codes[at] == kMessageItemName) ++at;  // its operand is not a code
  }
  return n;
}

}  // namespace orvek
