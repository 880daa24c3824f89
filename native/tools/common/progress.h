#pragma once
// A progress line for long runs: written to the error stream, and only when
// that stream is a terminal, so that the tools' own output lines stay exact
// and logs and pipes see nothing of it. Safe to advance from worker threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace orvek {

class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Starts a phase; total 0 means the count is not known in advance.
  void phase(std::string name, std::uint64_t total = 0);
  // One more step of the current phase.
  void step();
  // Clears the line.
  void finish();

 private:
  void draw(bool force);

  bool enabled_;
  std::mutex lock_;
  std::string name_;
  std::uint64_t total_ = 0;
  std::atomic<std::uint64_t> done_{0};
  std::chrono::steady_clock::time_point last_draw_{};
  bool drawn_ = false;
};

}  // namespace orvek
