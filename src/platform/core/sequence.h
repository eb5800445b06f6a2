// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

enum class SequencePhase { Delays, Sequences };

class SequenceScheduler {
 public:
  void Resume(SequencePhase phase) {}
};

}  // namespace engine
