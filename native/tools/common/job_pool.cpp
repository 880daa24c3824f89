/*
 * Each run keeps its state in one JobRun on the stack of run_jobs, and the workers reach it by
 * reference. Both the normal and the failing path therefore join the started threads before that
 * frame ends.
 */
#include "tools/common/job_pool.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvek {

unsigned hardware_workers() {
  const unsigned n = std::thread::hardware_concurrency();
  // The standard lets hardware_concurrency return 0 when the number is not known.
  return n == 0 ? 1 : n;
}

namespace {

struct JobRun {
  std::atomic<std::uint64_t> next_job{0};
  std::uint64_t count = 0;
  const std::function<void(std::uint64_t)>* job = nullptr;
  std::mutex error_lock;
  std::optional<std::string> first_error;

  void fail(const char* text) {
    std::lock_guard<std::mutex> hold(error_lock);
    if (!first_error) first_error = text;
    next_job.exchange(count);
  }

  void work() {
    for (;;) {
      const std::uint64_t i = next_job.fetch_add(1);
      if (i >= count) return;
      try {
        (*job)(i);
      } catch (const std::exception& e) {
        fail(e.what());
      } catch (...) {
        fail("unknown failure in worker");
      }
    }
  }
};

}  // namespace

std::optional<std::string> run_jobs(std::uint64_t count, unsigned workers, const std::function<void(std::uint64_t)>& job) {
  JobRun run;
  run.count = count;
  run.job = &job;
  std::vector<std::thread> threads;
  threads.reserve(workers == 0 ? 1 : workers);
  try {
    for (unsigned w = 0; w < (workers == 0 ? 1u : workers); ++w) threads.emplace_back([&run] { run.work(); });
  } catch (...) {
    // The workers are drained before the joins, so the caller does not wait for the whole job
    // list. Destroying a joinable std::thread would end the process.
    run.next_job.exchange(count);
    for (auto& t : threads) t.join();
    throw;
  }
  for (auto& t : threads) t.join();
  // No lock is needed here, because the joins order the workers' writes before this read.
  return run.first_error;
}

}  // namespace orvek
