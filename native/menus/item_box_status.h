#pragma once
// What the item box screen asks of the status screen it opens over: whether
// the status screen is up, its bag cursor, its own message, its entry gate and
// its key handling. The item box screen reaches the status screen only
// through this interface; StatusScreenItemBox adapts the runtime's
// StatusScreen, tests bind fakes.
#include <cstdint>

#include "menus/item_work.h"

namespace orvek {

struct StatusScreen;

class ItemBoxStatus {
 public:
  virtual ~ItemBoxStatus() = default;

  // The status screen is shown.
  virtual bool up() const = 0;
  // The selected bag cell (1..11) and setting it.
  virtual std::int32_t cursor() const = 0;
  virtual void set_cursor(std::int32_t cell) = 0;
  // Cursor back to cell 2 with no selection under way.
  virtual void reset_selection() = 0;
  // Its panel layout back to the default.
  virtual void reset_layout() = 0;
  // The stage and room the status screen shows.
  virtual std::int32_t stage() const = 0;
  virtual std::int32_t room() const = 0;
  // A message of the status screen's own is open.
  virtual bool message_open() const = 0;
  // The status screen was opened through its entry gate, whose close the
  // item box then waits for.
  virtual bool gate_active() const = 0;
  // One close step of the gate: 0 wait, 1 progress, 2 done (go 0 only asks
  // whether the gate is open).
  virtual std::int32_t gate_close_step(std::int32_t go) = 0;
  // Marks the gate as taken over by the item box.
  virtual void mark_gate() = 0;
  // One button for the status screen's own message (codes 1 cancel, 2
  // confirm, 4 down or right at a question, 5 left, 6 right); the sound
  // number it asks for, -1 none.
  virtual std::int32_t open_or_close(std::int32_t code, ItemWork& items) = 0;
  // The status screen's tick.
  virtual void tick(ItemWork& items) = 0;
};

// The runtime's status screen behind the interface: its gate is active while
// the screen was opened through it, and taken over it counts as confirmed, so
// that the item box alone closes it.
class StatusScreenItemBox final : public ItemBoxStatus {
 public:
  explicit StatusScreenItemBox(StatusScreen& screen) : screen_(screen) {}

  bool up() const override;
  std::int32_t cursor() const override;
  void set_cursor(std::int32_t cell) override;
  void reset_selection() override;
  void reset_layout() override;
  std::int32_t stage() const override;
  std::int32_t room() const override;
  bool message_open() const override;
  bool gate_active() const override;
  std::int32_t gate_close_step(std::int32_t go) override;
  void mark_gate() override;
  std::int32_t open_or_close(std::int32_t code, ItemWork& items) override;
  void tick(ItemWork& items) override;

 private:
  StatusScreen& screen_;
};

}  // namespace orvek
