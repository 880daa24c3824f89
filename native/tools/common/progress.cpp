/*
 * Redraws one terminal line in place: phase resets the count and draws at once, step counts and
 * draws when it can, and finish erases the line. The mutex guards the text and draw state, while
 * the count is atomic so that a step never waits.
 */
#include "tools/common/progress.h"

#include <unistd.h>

#include <cstdio>

namespace orvek {

Progress::Progress() : enabled_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { finish(); }

void Progress::phase(std::string name, std::uint64_t total) {
  if (!enabled_) return;
  std::lock_guard<std::mutex> hold(lock_);
  name_ = std::move(name);
  total_ = total;
  done_ = 0;
  draw(true);
}

void Progress::step() {
  if (!enabled_) return;
  done_.fetch_add(1, std::memory_order_relaxed);
  // A worker that finds the lock taken skips the drawing; its step is already counted and appears
  // in a later draw.
  std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
  if (hold.owns_lock()) draw(false);
}

void Progress::finish() {
  if (!enabled_) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (drawn_) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void Progress::draw(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  const unsigned long long done = done_.load(std::memory_order_relaxed);
  if (total_ != 0)
    std::fprintf(stderr, "\r\033[K%s: %llu/%llu", name_.c_str(), done, static_cast<unsigned long long>(total_));
  else
    std::fprintf(stderr, "\r\033[K%s: %llu", name_.c_str(), done);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace orvek
