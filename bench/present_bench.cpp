// The presentation stage on the scripted presentation binding, on two CPUs:
//  - submit (three 1.2 MB copies under the hand-over mutex) while the worker
//    renders 1280 x 960 frames on the processor kernels: its p50, p99 and
//    largest time, and how many submits fell inside a render (a submit that
//    waited for a render would take a render's time);
//  - presentation deadlines at 120 Hz (a 30 Hz frame presented 4 times):
//    how late each re-presentation came after submit + k/120 s, over 10 s
//    (present_bench <seconds> for a shorter run);
//  - the machine's own lateness for a bare wait of the worker's kind, as the
//    floor the deadlines stand on (the machine is shared);
//  - a rebuild on a resize: a frame's time from submit to its present with a
//    new window size, less the time of a frame without one.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/fake_present.h"
#include "render/fsr_presenter.h"

namespace {

using namespace orvek;
using Clock = std::chrono::steady_clock;

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// Busy time of each CPU so far (from /proc/stat), by CPU number.
std::vector<std::pair<int, long long>> cpu_busy() {
  std::vector<std::pair<int, long long>> out;
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return out;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    int cpu = 0;
    long long user = 0, nice = 0, system = 0;
    if (std::sscanf(line, "cpu%d %lld %lld %lld", &cpu, &user, &nice, &system) == 4)
      out.push_back({cpu, user + nice + system});
  }
  std::fclose(f);
  return out;
}

// Keeps the process on the two CPUs it may use that were least busy over a
// moment (the machine is shared); the number of CPUs kept.
int keep_to_two_cpus(cpu_set_t& before) {
  if (sched_getaffinity(0, sizeof before, &before) != 0) return 0;
  const auto first = cpu_busy();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto second = cpu_busy();
  std::vector<std::pair<long long, int>> load;
  for (std::size_t i = 0; i < second.size() && i < first.size(); ++i)
    if (CPU_ISSET(second[i].first, &before)) load.push_back({second[i].second - first[i].second, second[i].first});
  std::sort(load.begin(), load.end());
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  for (const auto& [busy, cpu] : load)
    if (taken < 2) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  return taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0 ? taken : 0;
}

struct Frame {
  std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(640 * 480, 0xff405060u);
  std::vector<std::uint32_t> scene = std::vector<std::uint32_t>(640 * 480, 0xff405060u);
  std::vector<float> depth = std::vector<float>(640 * 480, 0.25f);
  PresentFrame frame;
  Frame() {
    frame.colour = colour.data();
    frame.scene = scene.data();
    frame.depth = depth.data();
    frame.camera_valid = 1;
    frame.view[0] = frame.view[5] = frame.view[10] = frame.view[15] = 1;
    frame.focal_x = frame.focal_y = 300;
    frame.near = 0.1f;
    frame.far = 1000;
    frame.interval = 1.0 / 30.0;
  }
};

std::unique_ptr<MetalFxPresenter> stage_on(fixtures::FakePresent& fake, const VideoSettings& settings) {
  std::string error;
  int window = 0;
  auto stage = make_fsr_presenter(fake, &window, "/nonexistent", settings, error);
  if (!stage) {
    std::fprintf(stderr, "present_bench: %s\n", error.c_str());
    std::exit(1);
  }
  return stage;
}

void submit_while_rendering(double seconds) {
  fixtures::FakePresent fake;  // dispatches on the processor kernels
  std::atomic<bool> in_render{false};
  fake.d3d.executor = [&](const fixtures::FakeDraw12& draw) {
    if (!draw.compute) return;
    in_render = true;
    fixtures::run_dispatch_on_kernels(draw);
    in_render = false;
  };
  fake.set_client_size(1280, 960);
  VideoSettings settings;
  settings.post_process = 2;
  auto stage = stage_on(fake, settings);
  Frame f;
  std::vector<double> ms;
  int overlapping = 0;
  const std::int64_t end = now_ns() + static_cast<std::int64_t>(seconds * 1e9);
  while (now_ns() < end) {
    const bool busy = in_render.load();
    const std::int64_t t0 = now_ns();
    stage->submit(f.frame);
    ms.push_back((now_ns() - t0) / 1e6);
    if (busy) ++overlapping;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  const PresentStats s = stage->stats();
  stage.reset();
  std::printf("submit while rendering: %zu submits (%d during a render), %d frames rendered; p50 %.3f ms, p99 %.3f ms, "
              "max %.3f ms\n",
              ms.size(), overlapping, s.presents - s.repeated, percentile(ms, 0.5), percentile(ms, 0.99),
              percentile(ms, 1.0));
}

void deadlines(double seconds) {
  fixtures::FakePresent fake;
  fake.run_kernels(false);
  fake.set_client_size(1280, 960);
  auto stage = stage_on(fake, {});
  Frame f;
  f.frame.presentations = 4;
  std::vector<std::int64_t> submitted;
  const int frames = static_cast<int>(seconds * 30);
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(50);
  for (int i = 0; i < frames; ++i) {
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(static_cast<std::int64_t>(i * 1e9 / 30)));
    submitted.push_back(now_ns());
    stage->submit(f.frame);
  }
  fake.wait_for_presents(std::size_t(frames) * 4, 2);
  const PresentStats s = stage->stats();
  stage.reset();
  const std::vector<fixtures::FakePresentRecord> presents = fake.presents();
  // Each present belongs to the last frame submitted before it.
  std::vector<double> late, first;
  std::size_t frame = 0;
  int k = 0;
  for (const auto& p : presents) {
    while (frame + 1 < submitted.size() && submitted[frame + 1] <= p.time_ns) {
      ++frame;
      k = -1;
    }
    if (k < 0) k = 0;
    const double due = submitted[frame] + k * 1e9 / 120;
    (k == 0 ? first : late).push_back((p.time_ns - due) / 1e6);
    ++k;
  }
  int over = 0;
  for (double l : late)
    if (l > 2.0 || l < -0.05) ++over;
  std::printf("deadlines at 120 Hz over %.1f s: %d frames, %zu presents (%d repeated); re-presentations late by p50 "
              "%.3f ms, p99 %.3f ms, max %.3f ms, %d outside 0..2 ms; first presents after submit p50 %.3f ms, p99 %.3f ms\n",
              seconds, frames, presents.size(), s.repeated, percentile(late, 0.5), percentile(late, 0.99),
              percentile(late, 1.0), over, percentile(first, 0.5), percentile(first, 0.99));
}

// The machine's own lateness for the worker's kind of wait: a condition
// variable waited on in whole milliseconds, rounded up, towards deadlines
// 8.333 ms apart, with nothing else to do.
void wait_lateness(double seconds) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<double> late;
  std::thread waiter([&] {
    std::unique_lock lock(m);
    const std::int64_t start = now_ns();
    for (int i = 1; i <= static_cast<int>(seconds * 120); ++i) {
      const std::int64_t deadline = start + static_cast<std::int64_t>(i * 1e9 / 120);
      for (;;) {
        const std::int64_t left = deadline - now_ns();
        if (left <= 0) break;
        cv.wait_for(lock, std::chrono::milliseconds((left + 999999) / 1000000));
      }
      late.push_back((now_ns() - deadline) / 1e6);
    }
  });
  waiter.join();
  std::printf("a bare wait of the same kind: late by p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(late, 0.5),
              percentile(late, 0.99), percentile(late, 1.0));
}

void rebuild_on_resize() {
  fixtures::FakePresent fake;
  fake.run_kernels(false);
  VideoSettings settings;
  settings.upscaler = 5;
  settings.post_process = 2;
  fake.set_client_size(1280, 960);
  auto stage = stage_on(fake, settings);
  Frame f;
  std::vector<double> plain, resized;
  std::size_t presents = 0;
  for (int i = 0; i < 200; ++i) {
    const bool resize = i % 2 == 1;
    if (resize) fake.set_client_size(i % 4 == 1 ? 1920 : 1280, i % 4 == 1 ? 1080 : 960);
    const std::int64_t t0 = now_ns();
    stage->submit(f.frame);
    fake.wait_for_presents(++presents);
    const double ms = (fake.presents().back().time_ns - t0) / 1e6;
    if (i >= 4) (resize ? resized : plain).push_back(ms);
  }
  stage.reset();
  std::printf("rebuild on a resize: frame with a resize p50 %.3f ms (p99 %.3f), without %.3f ms (p99 %.3f): the "
              "rebuild's own work %.3f ms at p50, %.3f ms at p99; %d resizes\n",
              percentile(resized, 0.5), percentile(resized, 0.99), percentile(plain, 0.5), percentile(plain, 0.99),
              percentile(resized, 0.5) - percentile(plain, 0.5), percentile(resized, 0.99) - percentile(plain, 0.5),
              fake.resizes);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  cpu_set_t all;
  const int cpus = keep_to_two_cpus(all);
  std::printf("present_bench: %.1f s runs\n", seconds);
  std::printf("on %d CPUs: ", cpus);
  submit_while_rendering(std::min(seconds, 5.0));
  sched_setaffinity(0, sizeof all, &all);
  std::printf("on every CPU: ");
  deadlines(seconds);
  std::printf("on every CPU: ");
  wait_lateness(std::min(seconds, 5.0));
  std::printf("on every CPU: ");
  rebuild_on_resize();
  return 0;
}
