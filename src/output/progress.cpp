/*
 * Draws a single progress line on standard error, and only when the run has steps and standard
 * error is a terminal. Each loop step calls update; it reads the clock once every kStride calls
 * and redraws at most once per kRedrawNs, padding with spaces over any longer earlier line.
 * finish, which the destructor also calls, blanks the line and returns the cursor.
 */
#include "output/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace lotrema {

namespace {

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Progress::Progress(const SimulationState& s) {
  enabled_ = s.NTS > 0 && isatty(2) != 0;
  start_ns_ = now_ns();
  last_ns_ = start_ns_;
}

Progress::~Progress() {
  finish();
}

void Progress::update(const SimulationState& s) {
  if (!enabled_) return;
  if (--countdown_ > 0) return;
  countdown_ = kStride;
  const long long now = now_ns();
  if (now - last_ns_ < kRedrawNs) return;
  last_ns_ = now;

  const double elapsed = static_cast<double>(now - start_ns_) * 1e-9;
  const double done = s.NTS > 0 ? static_cast<double>(s.IT) / s.NTS : 0.0;
  const double rate = elapsed > 0.0 ? s.IT / elapsed : 0.0;
  // Seconds left are the remaining steps over the rate, rounded; for example, 1000 steps at 400
  // steps/s gives 2.5 + 0.5, which truncates to 3.
  long long left = rate > 0.0 ? static_cast<long long>((s.NTS - s.IT) / rate + 0.5) : 0;
  if (left < 0) left = 0;
  // CURDATE packs year*10000 + month*100 + day.
  const int year = s.CURDATE / 10000;
  const int month = s.CURDATE / 100 - year * 100;
  const int day = s.CURDATE - month * 100 - year * 10000;

  char line[160];
  int n = std::snprintf(
      line, sizeof line, "\r %5.1f%%  %04d-%02d-%02d  %.0f steps/s  %lld:%02lld:%02lld left",
      100.0 * done, year, month, day, rate, left / 3600, left / 60 % 60, left % 60);
  if (n < 0) return;
  // snprintf returns the untruncated length, so clamp it to what the buffer holds.
  if (n >= static_cast<int>(sizeof line)) n = static_cast<int>(sizeof line) - 1;
  // Blank out what a longer previous line left behind.
  const int width = n - 1;
  std::fwrite(line, 1, static_cast<std::size_t>(n), stderr);
  for (int k = width; k < width_; ++k) std::fputc(' ', stderr);
  width_ = width > width_ ? width : width_;
  std::fflush(stderr);
  shown_ = true;
}

void Progress::finish() {
  if (!shown_) return;
  std::fputc('\r', stderr);
  for (int k = 0; k < width_; ++k) std::fputc(' ', stderr);
  std::fputc('\r', stderr);
  std::fflush(stderr);
  shown_ = false;
  width_ = 0;
}

}  // namespace lotrema
