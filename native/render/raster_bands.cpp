// Bands of eight output rows, handed out through one atomic counter: every
// pixel belongs to one band and a band draws its setups in list order, so
// the picture is the same for any number of threads. With the default thread
// start the render threads are kept from frame to frame; a starter of the
// caller's (tests) starts and joins its threads for each range.
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

#include "render/software_raster.h"

namespace orvek {

namespace {

constexpr std::int32_t kBandRows = 8;
constexpr std::uint64_t kThreadedRange = 64;  // smaller ranges run on the calling thread

struct BandWork {
  const RasterJob& job;
  std::int32_t bands;
  // The setups of band b: entries band_start[b] to band_start[b + 1] - 1 of
  // band_setups, in list order.
  const std::uint32_t* band_start;
  const std::uint32_t* band_setups;
  std::atomic<std::int32_t> next{0};
};

// The setups of the job's range that reach each band's rows, band by band in
// list order (a counting sort of their row boxes), into storage kept from
// frame to frame.
void list_band_setups(const RasterJob& job, std::int32_t bands, std::vector<std::uint32_t>& start,
                      std::vector<std::uint32_t>& list) {
  const std::vector<TriangleSetup>& setups = *job.setups;
  const std::int32_t band_height = kBandRows * job.scale;
  const std::int32_t height = job.output_height * job.scale;
  start.assign(std::size_t(bands) + 1, 0);
  // The bands of setup i: first_band to last_band, none when last < first.
  const auto reach = [&](const TriangleSetup& s, std::int32_t& first_band, std::int32_t& last_band) {
    first_band = std::max(s.min_y, 0) / band_height;
    last_band = s.max_y < 0 || s.min_y >= height ? -1 : std::min(s.max_y / band_height, bands - 1);
  };
  std::size_t total = 0;
  for (std::uint64_t i = job.first; i < job.end; ++i) {
    std::int32_t from = 0, to = -1;
    reach(setups[i], from, to);
    for (std::int32_t b = from; b <= to; ++b) ++start[std::size_t(b) + 1];
    total += std::size_t(std::max(0, to - from + 1));
  }
  for (std::int32_t b = 0; b < bands; ++b) start[std::size_t(b) + 1] += start[std::size_t(b)];
  list.resize(total);
  // The fill moves each band's start on to its end (the next band's start),
  // so the starts are then moved back by one band.
  std::vector<std::uint32_t>& next = start;
  for (std::uint64_t i = job.first; i < job.end; ++i) {
    std::int32_t from = 0, to = -1;
    reach(setups[i], from, to);
    for (std::int32_t b = from; b <= to; ++b) list[next[std::size_t(b)]++] = static_cast<std::uint32_t>(i);
  }
  for (std::int32_t b = bands; b > 0; --b) start[std::size_t(b)] = start[std::size_t(b) - 1];
  start[0] = 0;
}

// Output columns [0, width) of rows [first, end) at a scale of 2, four
// pixels at a time (width a multiple of four): each channel's four samples
// summed in 16-bit lanes, (sum + 2) / 4, and the depth the largest of the
// four taken in the order of the rule below (so NaN and -0 fare alike).
void resolve_rows_by_two(const RasterJob& job, std::int32_t first, std::int32_t end, std::int32_t width) {
  const std::size_t stride = static_cast<std::size_t>(job.targets.stride);
  const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (std::int32_t y = first; y < end; ++y) {
    const std::size_t top = std::size_t(2 * y) * stride, bottom = top + stride;
    const std::size_t out = std::size_t(y) * std::size_t(job.output_width);
    for (std::int32_t x = 0; x < width; x += 4) {
      const std::uint32_t* c0 = job.targets.color + top + std::size_t(2 * x);
      const std::uint32_t* c1 = job.targets.color + bottom + std::size_t(2 * x);
      // Two output pixels from four samples of each row: their rows' channels
      // added, then each pixel's two columns.
      const auto pair = [&](int k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c0 + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c1 + k));
        const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
        return _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
      };
      const __m128i colors = _mm_or_si128(_mm_packus_epi16(pair(0), pair(4)), alpha);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(job.output_color + out + std::size_t(x)), colors);
      const float* d0 = job.targets.depth + top + std::size_t(2 * x);
      const float* d1 = job.targets.depth + bottom + std::size_t(2 * x);
      const __m128 a0 = _mm_loadu_ps(d0), a1 = _mm_loadu_ps(d0 + 4), b0 = _mm_loadu_ps(d1), b1 = _mm_loadu_ps(d1 + 4);
      // max(d, deepest) keeps the deepest unless d is greater, as std::max(deepest, d).
      __m128 deepest = _mm_max_ps(_mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)), _mm_setzero_ps());
      deepest = _mm_max_ps(_mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1)), deepest);
      deepest = _mm_max_ps(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)), deepest);
      deepest = _mm_max_ps(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)), deepest);
      _mm_storeu_ps(job.output_depth + out + std::size_t(x), deepest);
    }
  }
}

// Output rows [first, end) of the band: each output pixel is the rounded mean
// of its scale x scale internal pixels, and its depth their largest.
// Columns from x_first on; at a scale of 2, four output pixels at a time
// from x_first up to the last four of the row first.
void resolve_rows(const RasterJob& job, std::int32_t first, std::int32_t end, std::int32_t x_first = 0) {
  const std::int32_t s = job.scale;
  if (s == 2 && x_first == 0) {
    const std::int32_t quads = job.output_width / 4 * 4;
    resolve_rows_by_two(job, first, end, quads);
    if (quads == job.output_width) return;
    x_first = quads;
  }
  const std::uint32_t count = static_cast<std::uint32_t>(s * s);
  const std::size_t stride = static_cast<std::size_t>(job.targets.stride);
  for (std::int32_t y = first; y < end; ++y) {
    for (std::int32_t x = x_first; x < job.output_width; ++x) {
      std::uint32_t r = 0, g = 0, b = 0;
      float depth = 0.0f;
      for (std::int32_t j = 0; j < s; ++j) {
        const std::size_t row = std::size_t(y * s + j) * stride + std::size_t(x * s);
        for (std::int32_t i = 0; i < s; ++i) {
          const std::uint32_t p = job.targets.color[row + std::size_t(i)];
          r += (p >> 16) & 0xFFu;
          g += (p >> 8) & 0xFFu;
          b += p & 0xFFu;
          depth = std::max(depth, job.targets.depth[row + std::size_t(i)]);
        }
      }
      const std::size_t at = std::size_t(y) * std::size_t(job.output_width) + std::size_t(x);
      job.output_color[at] = 0xFF000000u | ((r + count / 2) / count) << 16 | ((g + count / 2) / count) << 8 |
                             (b + count / 2) / count;
      job.output_depth[at] = depth;
    }
  }
}

// The internal rows [first, end) as a frame starts them.
void clear_rows(const RasterTargets& targets, std::int32_t first, std::int32_t end) {
  const std::size_t from = std::size_t(first) * std::size_t(targets.stride);
  const std::size_t count = std::size_t(end - first) * std::size_t(targets.stride);
  std::fill_n(targets.color + from, count, targets.clear_color);
  std::fill_n(targets.depth + from, count, 0.0f);
  if (targets.transported) std::fill_n(targets.transported + from, count, 0.0f);
}

void raster_worker(BandWork& work) {
  const RasterJob& job = work.job;
  const std::vector<TriangleSetup>& setups = *job.setups;
  for (;;) {
    const std::int32_t band = work.next.fetch_add(1, std::memory_order_relaxed);
    if (band >= work.bands) return;
    const std::int32_t out_first = band * kBandRows;
    const std::int32_t out_end = std::min(out_first + kBandRows, job.output_height);
    const std::int32_t first = out_first * job.scale, end = out_end * job.scale;
    if (job.clear) clear_rows(job.targets, first, end);
    for (std::uint32_t k = work.band_start[band], k_end = work.band_start[band + 1]; k < k_end; ++k)
      raster_setup(job.targets, setups[work.band_setups[k]], first, end);
    if (job.resolve && job.scale > 1) resolve_rows(job, out_first, out_end);
    if (job.scene_copy) {
      const std::size_t from = std::size_t(out_first) * std::size_t(job.output_width);
      const std::size_t count = std::size_t(out_end - out_first) * std::size_t(job.output_width);
      std::copy_n(job.output_color + from, count, job.scene_copy + from);
    }
  }
}

// Render threads kept from frame to frame for the default thread start:
// starting threads for every range would allocate and cost a system call per
// thread each frame. One range runs at a time; the calling thread works too.
// The threads wait on one word that counts the ranges and says how many
// threads the current one uses, and report on a count of those still
// working; no lock lies between, since a lock taken by each woken thread in
// turn starts the last of them one hand-over per thread late.
class RasterThreadPool {
 public:
  static RasterThreadPool& shared() {
    static RasterThreadPool pool;
    return pool;
  }

  ~RasterThreadPool() {
    stopping_.store(true, std::memory_order_relaxed);
    range_.fetch_add(kRangeStep, std::memory_order_release);
    range_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Runs the worker on the calling thread and on `helpers` pool threads (at
  // most 255; the workers share their work out, so fewer only take longer).
  // A thread that fails to start leaves its share to the others; its error
  // is raised once every worker has returned.
  void run(const std::function<void()>& worker, std::size_t helpers) {
    std::lock_guard<std::mutex> one_range(run_mutex_);
    helpers = std::min<std::size_t>(helpers, kMaxHelpers);
    std::exception_ptr failure;
    while (threads_.size() < helpers && !failure) {
      try {
        const std::uint64_t seen = range_.load(std::memory_order_relaxed);
        threads_.emplace_back([this, index = threads_.size(), seen] { serve(index, seen); });
      } catch (const std::system_error&) {
        failure = std::current_exception();
      }
    }
    const auto used = static_cast<std::uint32_t>(std::min(helpers, threads_.size()));
    worker_ = &worker;
    pending_.store(used, std::memory_order_relaxed);
    // The next range's count with its thread count: publishes the two above.
    const std::uint64_t range = range_.load(std::memory_order_relaxed);
    range_.store(((range & ~kUsedMask) + kRangeStep) | used, std::memory_order_release);
    range_.notify_all();
    worker();
    // The last helpers usually finish within microseconds of this thread: a
    // short spin sees them without the sleep and wake-up of a wait.
    std::uint32_t left = pending_.load(std::memory_order_acquire);
    for (int spin = 0; left != 0 && spin < kFinishSpins; ++spin) {
      _mm_pause();
      left = pending_.load(std::memory_order_acquire);
    }
    for (; left != 0; left = pending_.load(std::memory_order_acquire)) pending_.wait(left, std::memory_order_acquire);
    worker_ = nullptr;
    if (failure) std::rethrow_exception(failure);
  }

 private:
  static constexpr std::uint64_t kUsedMask = 0xFF, kRangeStep = 0x100;
  static constexpr std::size_t kMaxHelpers = kUsedMask;
  static constexpr int kFinishSpins = 4096;  // pauses before a wait sleeps

  RasterThreadPool() = default;

  // `seen`: the range word when the thread was started. A range that uses
  // this thread cannot end before it has worked, so the word it wakes to is
  // that range's; one that does not use it may pass unseen.
  void serve(std::size_t index, std::uint64_t seen) {
    for (;;) {
      // A frame's passes come one after another: a short spin takes the
      // next range without the sleep and wake-up of a wait.
      for (int spin = 0; spin < kFinishSpins && range_.load(std::memory_order_relaxed) == seen; ++spin) _mm_pause();
      range_.wait(seen, std::memory_order_acquire);
      seen = range_.load(std::memory_order_acquire);
      if (stopping_.load(std::memory_order_relaxed)) return;
      if (index >= (seen & kUsedMask)) continue;
      (*worker_)();
      if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
    }
  }

  std::mutex run_mutex_;  // one range at a time
  std::vector<std::thread> threads_;
  const std::function<void()>* worker_ = nullptr;  // written before the range word, read after it
  // Ranges so far << 8 | threads the current one uses; 64 bits, so that a
  // thread left asleep through many ranges never wakes to its old word.
  std::atomic<std::uint64_t> range_{0};
  std::atomic<std::uint32_t> pending_{0};  // threads of this range still working
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::uint32_t hardware_thread_count() {
  // The system answers from a file of its own each time it is asked.
  static const std::uint32_t count = std::max(1u, std::thread::hardware_concurrency());
  return count;
}

std::int32_t raster_thread_count(std::int32_t setting, std::int32_t height) {
  std::int32_t threads = setting;
  if (threads == 0) {
    const auto hardware = static_cast<std::int32_t>(hardware_thread_count());
    threads = std::max(4, hardware <= 2 ? 1 : hardware - 2);
  }
  return std::clamp(threads, 1, std::max(1, (height + kBandRows - 1) / kBandRows));
}

void run_render_workers(const std::function<void()>& worker, std::int32_t threads,
                        const RasterThreadStarter& start_thread) {
  if (threads < 2) {
    worker();
    return;
  }
  if (!start_thread) {
    RasterThreadPool::shared().run(worker, static_cast<std::size_t>(threads - 1));
    return;
  }
  std::vector<std::thread> started;
  started.reserve(static_cast<std::size_t>(threads - 1));
  std::exception_ptr failure;
  for (std::int32_t i = 1; i < threads && !failure; ++i) {
    try {
      started.push_back(start_thread(worker));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  worker();
  for (std::thread& thread : started) {
    try {
      thread.join();
    } catch (const std::system_error&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void raster_range(const RasterJob& job, std::int32_t threads, const RasterThreadStarter& start_thread) {
  const std::int32_t bands = (job.output_height + kBandRows - 1) / kBandRows;
  thread_local std::vector<std::uint32_t> band_start, band_setups;
  list_band_setups(job, bands, band_start, band_setups);
  BandWork work{job, bands, band_start.data(), band_setups.data()};
  if (job.end - job.first < kThreadedRange) threads = 1;
  run_render_workers([&work] { raster_worker(work); }, threads, start_thread);
}

}  // namespace orvek
