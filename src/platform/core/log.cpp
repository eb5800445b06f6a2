/*
 * Counts and prints log lines and passes stamped events to listeners. Logging and events share one
 * global set of sinks. A log line also becomes an event, but only while something listens.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace engine {
namespace {
EventSinks g_sinks;
// Indexed by the numeric value of LogLevel, so a new level needs a larger array and another reset
// in ResetSinks.
int g_counts[3] = {0, 0, 0};

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}
}  // namespace

EventSinks& Sinks() { return g_sinks; }

void ResetSinks() {
  g_sinks = EventSinks{};
  g_counts[0] = g_counts[1] = g_counts[2] = 0;
}

int LogCount(LogLevel level) { return g_counts[static_cast<int>(level)]; }

void Log(LogLevel level, std::string_view message) {
  ++g_counts[static_cast<int>(level)];
  // The echo flag silences info lines only; warnings and errors are printed regardless.
  if (level != LogLevel::Info || g_sinks.echoInfoToStderr)
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
  if (!g_sinks.listeners.empty())
    EmitEvent("log", {{"level", LevelName(level)}, {"message", std::string(message)}});
}

bool EventsWanted() { return !g_sinks.listeners.empty(); }

void EmitEvent(std::string_view type, nlohmann::json fields) {
  if (g_sinks.listeners.empty()) return;
  nlohmann::json e = nlohmann::json::object();
  e["t"] = g_sinks.gameTime ? g_sinks.gameTime() : 0.0;
  e["frame"] = g_sinks.frame ? g_sinks.frame() : 0;
  e["type"] = std::string(type);
  // Copied in after the stamp, so a field named t, frame or type replaces the stamped value.
  // Fields that are not an object are ignored, but the event still goes out.
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) e[k] = v;
  for (auto& l : g_sinks.listeners) l(e);
}

}  // namespace engine
