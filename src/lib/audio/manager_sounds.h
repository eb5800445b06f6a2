// The sound manager: plays named sounds for the whole game. Callers never hold clips; every sound
// is addressed by the name it was registered under ("fx_pop1", "fx_tx_welcome", "music_lobby").
//
// Sounds come from libraries: the main library (the authored "Data/MainSoundsLib") is registered
// once at start and stays; later libraries may be temporary and are removed again together by
// UnloadTempAudio (a ride's balloon-set voices). Lookups go in registration order, so an earlier
// sound shadows a later one of the same name.
//
// The first ManagerSounds to wake becomes the instance; a later one hands its own library to the
// instance (temporary when isSystemTemp) and destroys its node. Every class-level call does
// nothing (or returns none) while there is no instance. Class-wide values (the switches, the
// global factors, CallBackChanged) belong to the running Engine and start fresh with a new one.
//
// Two switches kept in the key-value store ("SoundOnEffects", "SoundOnBackgrounds", 1 on / 0 off)
// set the global factor of effects and of backgrounds; sounds of a switched-off kind still play,
// hold channels, time out and call back, at volume 0. Losing the app's focus mutes both until
// focus returns, without touching the stored values.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/audio/data_sound.h"
#include "lib/audio/item_audio_source.h"
#include "platform/core/app_events.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace WumoLibs {

class ManagerSounds : public engine::Component, public engine::AppEventListener {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // The single instance, or nullptr.
  static ManagerSounds* Instance();

  // Plays the sound once on a free channel; none when the name is not registered (then
  // `action` never runs). `action` runs when the channel frees itself.
  static ItemAudioSource* PlayEffect(std::string_view soundName, float timeFade = 0,
                                     float timeDelay = 0, bool loop = false,
                                     std::function<void()> action = nullptr);
  // Plays the sound looped at record volume x `volume`; when a channel already plays it, only
  // changes that channel's volume to `volume` over timeFade (taking back a fade-out).
  static ItemAudioSource* PlayBackground(std::string_view soundName, float timeFade = 0,
                                         float timeDelay = 0, float volume = 1);
  // Every channel playing that name: stopped now, or faded out over timeFade.
  static void StopSound(std::string_view soundName, float timeFade = 0);
  static void StopAllSounds();
  // Every channel playing that name: volume set, or faded over timeFade.
  static void ChangeVolume(std::string_view soundName, float volumeTo, float timeFade = 0);
  static void AddLib(const DataSoundsLib& lib, bool isTemp);
  // Stops every channel playing a temporary sound and unregisters the temporary sounds, freeing
  // their audio data (unless a permanent sound shares the clip).
  static void UnloadTempAudio();

  // The switches. Writing one stores it and applies it at once.
  static bool SoundOnEffects();
  static void SetSoundOnEffects(bool on);
  static bool SoundOnBackgrounds();
  static void SetSoundOnBackgrounds(bool on);
  // The master switch: writing stores "SoundOn", writes both switches above, then runs
  // CallBackChanged.
  static bool SoundsOn();
  static void SetSoundsOn(bool on);
  static void ChangeState() { SetSoundsOn(!SoundsOn()); }
  static std::function<void()>& CallBackChanged();
  // 1 when that kind is on, else 0.
  static float VolumeGlobalEffects();
  static float VolumeGlobalBackgrounds();

  // The first registered sound of that name that has a clip, or none.
  static std::shared_ptr<DataSound> GetAudioClip(std::string_view soundName);
  // The first busy channel playing that name, or none.
  static ItemAudioSource* GetPlayingAudioSource(std::string_view soundName);
  // The first free channel, or a new one cloned from the pool's first; none without an instance.
  static ItemAudioSource* GetFreeAudioSource();
  // Re-applies the output volume of every channel.
  static void UpdateVolume();

  // --- Authored ----------------------------------------------------------------------------------
  // The channel pool; its first channel is the template of new ones (one is made when empty).
  std::vector<engine::Ref<ItemAudioSource>> arrayItemAudioSources;
  // This instance's own library.
  DataSoundsLib dataSoundsLib;
  // The main library.
  std::shared_ptr<MainSoundsLib> dataMainSoundsLib;
  // Whether this manager's own library is temporary when it is not the first instance.
  bool isSystemTemp = true;

  // The registry, in registration order.
  const std::vector<std::shared_ptr<DataSound>>& Registry() const { return _arrayDataSounds; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FocusChanged(bool hasFocus) override;

 private:
  void AddLibHere(const DataSoundsLib& lib, bool isTemp);
  ItemAudioSource* FreeChannel();
  ItemAudioSource* NewChannel();

  std::vector<std::shared_ptr<DataSound>> _arrayDataSounds;
  bool _listening = false;
  // The switches as they were when focus was lost.
  bool _setTemp = false;
  bool _soundOnEffectsTemp = true;
  bool _soundOnBackgroundsTemp = true;
};

}  // namespace WumoLibs
