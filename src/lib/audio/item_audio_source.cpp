/*
 * Runs one sound channel on a node, from taking a sound to freeing itself. PlayEffect and
 * PlayBackground both go through Start, which claims the channel, sets up a fade if asked and
 * starts the audio source. Step then advances the effect countdown and the volume action each
 * frame, and StopNow returns the channel to PASSIVE. _volume holds the channel's own level; the
 * global volume for its kind is multiplied in only when the level is sent to the source.
 */
#include "lib/audio/item_audio_source.h"

#include <utility>

#include "lib/audio/manager_sounds.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace WumoLibs {

void ItemAudioSource::Fields(engine::FieldVisitor& f) { f("source", source); }

engine::AudioSource* ItemAudioSource::Source() {
  // The source is looked up on first use, taking one already on the node before adding a new one.
  if (!source && node()) {
    engine::AudioSource* s = node()->GetComponent<engine::AudioSource>();
    source = s ? s : node()->AddComponent<engine::AudioSource>();
  }
  return source.Get();
}

float ItemAudioSource::GlobalVolume() const {
  return audioType == AUDIO_TYPE::BACKGROUND ? ManagerSounds::VolumeGlobalBackgrounds()
                                             : ManagerSounds::VolumeGlobalEffects();
}

void ItemAudioSource::ApplyOutput() {
  if (engine::AudioSource* s = Source()) s->SetVolume(_volume * GlobalVolume());
}

void ItemAudioSource::Emit(const char* action) const {
  if (!dataSound || !engine::EventsWanted()) return;
  engine::EmitEvent("sound",
                    {{"name", dataSound->soundName},
                     {"action", action},
                     {"kind", audioType == AUDIO_TYPE::BACKGROUND ? "background" : "effect"}});
}

void ItemAudioSource::Start(std::shared_ptr<DataSound> ds, AUDIO_TYPE type, float volume,
                            float timeFade, float timeDelay, bool loop) {
  // A channel taken over while busy: its old sound ends here.
  if (state != SOURCE_STATE::PASSIVE && dataSound) Emit("stop");
  // StopNow deactivates the node, so a reused channel has to be woken first.
  if (node()) node()->SetActive(true);
  dataSound = std::move(ds);
  audioType = type;
  actionType = AUDIO_ACTION_TYPE::NONE;
  // ChangeVolume ignores a PASSIVE channel, so the state must change before the fade below is set
  // up.
  state = SOURCE_STATE::IN_PROCESS;
  if (timeFade > 0) {
    // Sets the level to 0 at once, so the timed change starts from silence and not from the
    // previous sound's level.
    ChangeVolume(0, 0);
    ChangeVolume(volume, timeFade);
  } else {
    _volume = volume;
  }

  state = SOURCE_STATE::ACTIVE;
  engine::AudioSource* s = Source();
  engine::AudioClip* clip = dataSound->sound.get();
  float length = clip ? clip->Length() : 0;
  // Only effects get a countdown; -1 keeps Step from timing out a background. Without a clip the
  // length is 0 and just the tail is counted.
  _playTime = type == AUDIO_TYPE::EFFECT ? length + kEffectTail : -1;
  if (engine::EventsWanted()) {
    nlohmann::json ev = {{"name", dataSound->soundName},
                         {"action", "play"},
                         {"kind", type == AUDIO_TYPE::BACKGROUND ? "background" : "effect"}};
    if (timeDelay > 0) ev["delay"] = timeDelay;
    // The clip heard: a voice asked for by name may come from the current language's set.
    if (clip) ev["clip"] = clip->Path();
    engine::EmitEvent("sound", std::move(ev));
  }
  if (!s) return;
  s->SetVolume(_volume * GlobalVolume());
  s->loop = loop;
  s->clip = dataSound->sound;
  if (timeDelay > 0) {
    s->PlayDelayed(timeDelay);
  } else {
    s->Play();
  }
}

void ItemAudioSource::PlayEffect(std::shared_ptr<DataSound> ds, float timeFade, float timeDelay,
                                 bool loop) {
  if (!ds) return;
  // Read before the call, since ds is moved into one of its arguments.
  float volume = ds->volume;
  Start(std::move(ds), AUDIO_TYPE::EFFECT, volume, timeFade, timeDelay, loop);
}

void ItemAudioSource::PlayBackground(std::shared_ptr<DataSound> ds, float timeFade, float timeDelay,
                                     float volume) {
  if (!ds) return;
  // Drops an end callback left from earlier use, so it cannot fire when this background ends.
  _audioEndCallBack = nullptr;
  // A record at 0.8 played at 0.5 gives a level of 0.4, before the global background volume.
  float v = ds->volume * volume;
  Start(std::move(ds), AUDIO_TYPE::BACKGROUND, v, timeFade, timeDelay, true);
}

void ItemAudioSource::ChangeVolume(float volumeTo, float timeFade) {
  if (!dataSound || state == SOURCE_STATE::PASSIVE) return;
  if (timeFade <= 0) {
    _volume = volumeTo;
    ApplyOutput();
    // An immediate change also cancels any fade still running.
    actionType = AUDIO_ACTION_TYPE::NONE;
    return;
  }
  // Starting from the current level lets a new fade interrupt another without a jump. It replaces
  // a running fade-out too, and the channel then no longer stops at its end.
  _volumeFrom = _volume;
  _volumeTo = volumeTo;
  _timeValue = _timeTotal = timeFade;
  actionType = AUDIO_ACTION_TYPE::FADE_IN;
}

void ItemAudioSource::StopSound(float timeFade) {
  if (!dataSound) return;
  if (timeFade > 0) {
    _volumeFrom = _volume;
    _volumeTo = 0;
    _timeValue = _timeTotal = timeFade;
    actionType = AUDIO_ACTION_TYPE::FADE_OUT;
    // The channel stays occupied during the fade; Step frees it when the time runs out.
    state = SOURCE_STATE::ACTIVE;
    return;
  }
  // An immediate stop does not run the end callback, unlike a fade-out that runs its course in
  // Step.
  StopNow();
}

void ItemAudioSource::StopNow() {
  // Reported before dataSound is cleared, because Emit takes the name from it. A channel already
  // PASSIVE reports nothing.
  if (state != SOURCE_STATE::PASSIVE) Emit("stop");
  // Uses the stored reference and not Source(), so stopping never adds an audio source.
  if (engine::AudioSource* s = source.Get()) {
    s->Stop();
    s->clip.reset();
  }
  if (node()) node()->SetActive(false);
  dataSound.reset();
  actionType = AUDIO_ACTION_TYPE::OFF;
  state = SOURCE_STATE::PASSIVE;
  _playTime = -1;
}

void ItemAudioSource::RunEndCallBack() {
  // Taken out first: the callback may start a new sound on this very channel.
  std::function<void()> cb = std::move(_audioEndCallBack);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  _audioEndCallBack = nullptr;
  if (cb) cb();
}

// Sends the unchanged level out again, which picks up a new global volume.
void ItemAudioSource::UpdateVolume() {
  if (dataSound && dataSound->sound) ApplyOutput();
}

void ItemAudioSource::Update() {
  engine::Engine* e = engine::Engine::Current();
  Step(e ? e->Time().deltaTime : 0);
}

void ItemAudioSource::Step(float dt) {
  if (state == SOURCE_STATE::PASSIVE) return;
  if (state == SOURCE_STATE::ACTIVE && audioType == AUDIO_TYPE::EFFECT && _playTime > 0) {
    _playTime -= dt;
    if (_playTime <= 0) {
      _playTime = -1;
      // The channel is freed before the callback runs, so the callback can reuse it. Returning
      // right after keeps the fade code below off the new sound.
      StopNow();
      RunEndCallBack();
      return;
    }
  }
  // An effect's fades run while its countdown does.
  auto lerp = [this] {
    // Progress runs from 0 to 1. In a 2 s fade from 0 to 0.8, after 0.5 s _timeValue is 1.5, so t
    // is 0.25 and the level 0.2.
    float t = _timeTotal > 0 ? 1 - _timeValue / _timeTotal : 1;
    _volume = _volumeFrom + (_volumeTo - _volumeFrom) * t;
  };
  switch (actionType) {
    case AUDIO_ACTION_TYPE::FADE_IN:
      _timeValue -= dt;
      if (_timeValue <= 0) {
        // Clamping makes t 1 on the last step, so a long frame cannot overshoot the target.
        _timeValue = 0;
        actionType = AUDIO_ACTION_TYPE::PLAYING;
      }
      lerp();
      ApplyOutput();
      break;
    case AUDIO_ACTION_TYPE::FADE_OUT:
      _timeValue -= dt;
      if (_timeValue <= 0) {
        _timeValue = 0;
        StopNow();
        RunEndCallBack();
        return;
      }
      lerp();
      ApplyOutput();
      break;
    default:
      break;
  }
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ItemAudioSource);
