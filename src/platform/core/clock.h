// The one clock service. Every wall-clock reading the game makes (the exit control's double tap,
// durations sent to analytics, the time spent away from the app) asks the engine's Clock, never
// the system directly, so a run that must repeat (headless, scripted, recorded) reads game time
// and does the same thing however fast or slow its frames really were.
#pragma once

namespace engine {

struct FrameTime;

enum class ClockSource {
  System,  // the device's clock: interactive play
  Game,    // a fixed start plus game time: runs that must repeat to the frame
};

// The device's local date and time read as if it were universal time, in seconds since
// 1970-01-01, with the fraction: jumps with the time zone, so only differences of two readings
// mean anything.
double SystemLocalSeconds();

class Clock {
 public:
  // Where the game clock starts (2024-01-01 00:00:00): a fixed value, so readings repeat from
  // run to run, and far from 0, which callers take for "no reading".
  static constexpr double kGameEpochSeconds = 1704067200.0;

  Clock(ClockSource source, const FrameTime& time) : _source(source), _time(time) {}

  ClockSource Source() const { return _source; }
  // Seconds since 1970 (see SystemLocalSeconds); with the game source, the epoch above plus the
  // game time of the frame being run.
  double NowSeconds() const;

 private:
  ClockSource _source;
  const FrameTime& _time;
};

}  // namespace engine
