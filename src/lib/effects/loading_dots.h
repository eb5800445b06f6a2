// Three dots that fill in one after another ("." ".." "...") and empty again, endlessly, while a
// wait goes on. Play() twice never runs two cycles.
//
// Authored fields: "arrayDots" (three nodes), "speed" (seconds per step).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

class LoadingDots : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Play();
  void Stop();
  bool IsPlaying() const;
  // Shows the first `count` dots.
  void ShowDots(int count) { Show(count); }

  std::vector<engine::Ref<engine::Node>> arrayDots;
  float speed = 0.3f;

 protected:
  void Awake() override;

 private:
  void Show(int count);

  engine::SequenceHandle _cycle;
};

}  // namespace WumoLibs
