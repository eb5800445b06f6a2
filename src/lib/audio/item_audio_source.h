// One sound channel of ManagerSounds: a component wrapping one platform audio source on a node of
// its own. It plays a registered sound as an effect (once, freeing itself clip length + 0.5 s
// after the request) or as a background (looped until stopped), and runs linear volume fades on
// game time. Its output volume is always its own volume times the global factor of its kind.
#pragma once

#include <functional>
#include <memory>

#include "lib/audio/audio_types.h"
#include "lib/audio/data_sound.h"
#include "platform/core/audio.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace WumoLibs {

class ManagerSounds;

class ItemAudioSource : public engine::Component {
 public:
  // How long after its clip an effect keeps its channel.
  static constexpr float kEffectTail = 0.5f;

  void Fields(engine::FieldVisitor& f) override;

  // The output (the AudioSource on this node when none is authored).
  engine::AudioSource* Source();

  void PlayEffect(std::shared_ptr<DataSound> dataSound, float timeFade = 0, float timeDelay = 0,
                  bool loop = false);
  void PlayBackground(std::shared_ptr<DataSound> dataSound, float timeFade = 0, float timeDelay = 0,
                      float volume = 1);
  // Sets (timeFade 0, which also cancels a running fade or fade-out) or fades the volume.
  // Ignored while the channel is free.
  void ChangeVolume(float volumeTo, float timeFade = 0);
  // Stops now (no end callback), or fades out and then stops (with the end callback).
  void StopSound(float timeFade = 0);
  // Run when the channel finishes by itself or at the end of a fade-out.
  void SetEndCallBack(std::function<void()> action) { _audioEndCallBack = std::move(action); }
  // Re-applies the output volume (after a global factor changed).
  void UpdateVolume();
  // The global factor of this channel's kind.
  float GlobalVolume() const;
  // One frame of the channel's timers (called from Update while the node is active).
  void Step(float dt);

  // The platform output.
  engine::Ref<engine::AudioSource> source;
  // What the channel plays; none when free.
  std::shared_ptr<DataSound> dataSound;
  AUDIO_ACTION_TYPE actionType = AUDIO_ACTION_TYPE::NONE;
  SOURCE_STATE state = SOURCE_STATE::PASSIVE;
  AUDIO_TYPE audioType = AUDIO_TYPE::EFFECT;

  // The channel's volume before the global factor.
  float Volume() const { return _volume; }
  // For an effect: seconds left until the channel frees itself (-1 once done).
  float PlayTime() const { return _playTime; }

 protected:
  void Update() override;

 private:
  friend class ManagerSounds;

  void Start(std::shared_ptr<DataSound> dataSound, AUDIO_TYPE type, float volume, float timeFade,
             float timeDelay, bool loop);
  // The immediate stop: free, inactive, silent. Runs no callback.
  void StopNow();
  void ApplyOutput();
  void RunEndCallBack();
  void Emit(const char* action) const;

  std::function<void()> _audioEndCallBack;
  float _volume = 0;
  float _volumeFrom = 0, _volumeTo = 0;
  float _timeValue = 0, _timeTotal = 0;
  float _playTime = -1;
};

}  // namespace WumoLibs
