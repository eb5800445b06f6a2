// The engine's log and the event log. Log lines go to stderr and, when an event log is open,
// into it as {"type":"log",...}. Events are JSON lines stamped with game time and frame, which
// the headless runner writes with --events and tests read back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

// Records one event; a no-op unless a sink is installed.
void EmitEvent(std::string_view type, nlohmann::json fields = nlohmann::json::object());
// Whether anything listens to events. Per-frame callers check it before building the fields,
// so a run without an event log allocates nothing for them.
bool EventsWanted();

struct EventSinks {
  // Each receives the full event object (with "t", "frame", "type").
  std::vector<std::function<void(const nlohmann::json&)>> listeners;
  std::function<double()> gameTime;
  std::function<uint64_t()> frame;
  bool echoInfoToStderr = true;
};

// The current sinks; the Engine resets them when it is created and destroyed.
EventSinks& Sinks();
void ResetSinks();

// Counts of log lines by level since the last ResetSinks: lets tests assert "no errors".
int LogCount(LogLevel level);

}  // namespace engine
