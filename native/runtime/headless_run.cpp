/*
 * Runs the ticks in order, then reports on them. Each pass first looks for a stop signal and then
 * hands the tick to headless_tick, whose false return ends the loop. Afterwards the screenshot is
 * written from the raster, and the times the ticks added up in the host are printed as averages
 * per tick.
 */
#include "runtime/headless_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>

#include "platform/stop_signals.h"
#include "runtime/game_tick.h"
#include "runtime/host.h"
#include "runtime/run_report.h"

namespace orvek {

int headless_run(Host& host) {
  std::uint32_t n = host.options.frames == 0 ? 1 : host.options.frames;
  // SIGTERM and SIGINT (caught from the start of a headless run on) end the
  // ticks early and the run cleanly: the frame reached is drawn whole, and the
  // statistics count the ticks that ran.
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t t = 0; t < n; ++t) {
    if (stop_signal() != 0) {
      std::cerr << "Headless run stopped by " << (stop_signal() == SIGINT ? "SIGINT" : "SIGTERM") << " after " << t
                << " of " << n << " ticks\n";
      // The message above needs the planned total, so n changes only after it. Stopped at t = 40
      // of 100, n becomes 40; at t = 0 it becomes 1, since the averages below divide by it.
      n = std::max<std::uint32_t>(t, 1);
      headless_last_frame(host);
      break;
    }
    if (!headless_tick(host, t, t + 1 == n)) break;
  }

  if (!host.options.screenshot.empty()) write_screenshot(*host.raster, host.options.screenshot);
  const SceneRaster& raster = *host.raster;
  if (raster.gpu)
    std::cout << "GPU raster last frame: " << raster.gpu->draw_count() << " draws, " << raster.gpu->composite_count()
              << " shadow composites\n";
  const double seconds =
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
      1e9;
  std::cout << "Rendered " << n << " frames, " << raster.visible_pixel_count() << " visible pixels in " << seconds
            << " seconds.\n";
  // The sums are in seconds: 0.6 s over 300 ticks prints as 2, the milliseconds per tick.
  const double m = n;
  const FrameTimings& f = host.timings;
  std::cout << "Draw: content " << f.content * 1000 / m << " (compose " << f.compose * 1000 / m << ", ntx2d "
            << f.ntx2d * 1000 / m << ", trs2d " << f.trs2d * 1000 / m << ", fnc " << f.fnc * 1000 / m << "); ";
  print_raster_times(std::cout, raster, m);
  print_run_report(host, std::cout, std::cerr);
  report_stand_ins(host, std::cerr);
  return host.event_vm && !host.event_vm->blocked_commands.empty() ? 1 : 0;
}

}  // namespace orvek
