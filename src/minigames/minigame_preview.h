// Development test scenes: builds one minigame on its own, the way the ride does (clone, SetData
// with elements of a balloon set, Init, Activate in an authored free area), and builds it again
// a moment after it finishes. Used by assets/scenes/MinigameTest.json and the screenshots.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/template.h"

namespace popride {

class MinigameManager;

class MinigamePreview : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  MinigameManager* Current() const { return _current.Get(); }
  int Finished() const { return _finished; }

 protected:
  void Start() override;

 private:
  engine::Task Loop();
  void Build();

  std::shared_ptr<engine::Template> _minigame;  // "minigames/Sizes"
  std::string _levelID = "pictures";             // the set whose elements it shows
  engine::Vec2 _boundsCenter{3, 0};
  engine::Vec2 _boundsExtents{6, 6};
  bool _airborne = false;
  float _startDelay = 0.5f;
  float _againDelay = 2.0f;

  engine::Ref<MinigameManager> _current;
  int _finished = 0;
};

}  // namespace popride
