/*
 * Plays registered sounds by name through a growing pool of channels. Requests enter as static
 * calls, go to the one live instance, look the name up in its registry and hand the record to the
 * first free channel; later stops and fades find the channel again by that name. Awake has to run
 * first, since it sets the instance, reads the stored switches and fills the registry. Switches
 * and volume factors sit in engine-wide state that the channels read, so a setter or a focus loss
 * ends with UpdateVolume.
 */
#include "lib/audio/manager_sounds.h"

#include <algorithm>
#include <utility>

#include "lib/audio/local_voice.h"
#include "lib/persisted_keys.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/store.h"
#include "platform/core/template.h"

namespace WumoLibs {
namespace Keys = PersistedKeys;

namespace {

// Class-wide values, owned by one Engine: a new Engine finds them fresh.
struct ClassState {
  engine::Ref<ManagerSounds> instance;
  float volumeGlobalEffects = 1;
  float volumeGlobalBackgrounds = 1;
  bool soundOnEffects = true;
  bool soundOnBackgrounds = true;
  bool soundOn = true;
  std::function<void()> callBackChanged;
};

ClassState& State() { return engine::Context<ClassState>(); }

engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

// Without an engine, a store or a saved value the default decides. A stored number other than 1
// counts as off.
bool ReadSwitch(std::string_view key) {
  engine::KeyValueStore* s = Store();
  return (s ? s->GetInt(key, Keys::kSoundDefault) : Keys::kSoundDefault) == 1;
}

void WriteSwitch(std::string_view key, bool on) {
  engine::KeyValueStore* s = Store();
  if (!s) return;
  s->SetInt(key, on ? 1 : 0);
  // A switch is changed from the settings, rarely: keep it even if the app is killed next.
  s->Save();
}

}  // namespace

ManagerSounds* ManagerSounds::Instance() { return State().instance.Get(); }

void ManagerSounds::Fields(engine::FieldVisitor& f) {
  f("arrayItemAudioSources", arrayItemAudioSources);
  f("dataSoundsLib", dataSoundsLib);
  f("dataMainSoundsLib", dataMainSoundsLib);
  f("isSystemTemp", isSystemTemp);
}

// --- Life ----------------------------------------------------------------------------------------

void ManagerSounds::Awake() {
  ClassState& st = State();
  ManagerSounds* current = st.instance.Get();
  // A later manager passes on dataSoundsLib alone, not its main library or channels. It returns
  // before it registers as a listener, so _listening stays false and its OnDestroy has nothing to
  // remove.
  if (current && current != this) {
    current->AddLibHere(dataSoundsLib, isSystemTemp);
    engine::Destroy(node());
    return;
  }
  // Must be set before FocusChanged is called below, which ignores a manager that is not the
  // instance.
  st.instance = this;
  st.soundOn = ReadSwitch(Keys::kSoundOn);
  st.soundOnEffects = ReadSwitch(Keys::kSoundOnEffects);
  st.soundOnBackgrounds = ReadSwitch(Keys::kSoundOnBackgrounds);
  st.volumeGlobalEffects = st.soundOnEffects ? 1.0f : 0.0f;
  st.volumeGlobalBackgrounds = st.soundOnBackgrounds ? 1.0f : 0.0f;
  _arrayDataSounds.clear();
  // Every channel starts free.
  for (auto& ch : arrayItemAudioSources)
    if (ItemAudioSource* c = ch.Get()) c->StopNow();
  // The main library goes in first, so on equal names its sound is found before this manager's
  // own. Both are permanent here, whatever isSystemTemp says.
  if (dataMainSoundsLib) AddLibHere(dataMainSoundsLib->dataSoundsLib, false);
  AddLibHere(dataSoundsLib, false);

  if (engine::Engine* e = engine::Engine::Current()) {
    e->GetAppEvents().AddListener(this);
    _listening = true;
    // When the app is already out of focus at start, this applies the mute right away instead of
    // waiting for a focus change.
    if (!e->GetAppEvents().HasFocus()) FocusChanged(false);
  }
}

void ManagerSounds::OnDestroy() {
  if (_listening) {
    if (engine::Engine* e = engine::Engine::Current()) e->GetAppEvents().RemoveListener(this);
    _listening = false;
  }
  ClassState& st = State();
  // Only the instance clears the slot; a duplicate that destroys itself must leave the live
  // manager in place.
  if (st.instance == this) st.instance.Reset();
}

// --- Registry ------------------------------------------------------------------------------------

void ManagerSounds::AddLib(const DataSoundsLib& lib, bool isTemp) {
  if (ManagerSounds* m = Instance()) m->AddLibHere(lib, isTemp);
}

void ManagerSounds::AddLibHere(const DataSoundsLib& lib, bool isTemp) {
  // Copies: the library may be a shared, cached asset that other registrations read again.
  for (const DataSound& record : lib.arrayDataSounds) {
    auto d = std::make_shared<DataSound>(record);
    d->Init();
    d->SetTemp(isTemp);
    _arrayDataSounds.push_back(std::move(d));
  }
  for (const auto& clip : lib.arraySimpleClips) {
    if (!clip) continue;
    if (auto d = DataSound::Create(clip, 1, isTemp)) {
      _arrayDataSounds.push_back(std::move(d));
    } else {
      engine::LogWarning("sound library: no file for the clip '" + clip->Path() + "'");
    }
  }
  for (const std::string& path : lib.arrayClipsFromRes)
    _arrayDataSounds.push_back(DataSound::Create(path, 1, isTemp));
}

std::shared_ptr<DataSound> ManagerSounds::GetAudioClip(std::string_view soundName) {
  ManagerSounds* m = Instance();
  if (!m) return nullptr;
  // Records without a clip are passed over, so they do not hide a later record of the same name
  // that has one.
  for (const auto& d : m->_arrayDataSounds)
    if (d->sound && d->soundName == soundName) return d;
  return nullptr;
}

void ManagerSounds::UnloadTempAudio() {
  ManagerSounds* m = Instance();
  if (!m) return;
  auto& pool = m->arrayItemAudioSources;
  // Channels stop before any clip is freed, so none is left playing data that goes away below.
  // This also reaches language voices, whose copies carry the temporary mark.
  for (size_t i = pool.size(); i-- > 0;) {
    ItemAudioSource* c = pool[i].Get();
    if (c && c->dataSound && c->dataSound->IsTemp()) c->StopNow();
  }
  auto& reg = m->_arrayDataSounds;
  // Going backwards keeps the index right while erasing: removing entry 3 of 6 shifts only entries
  // 4 and 5, which are already done.
  for (size_t i = reg.size(); i-- > 0;) {
    if (!reg[i]->IsTemp()) continue;
    // The record is taken out of the registry first, so the search below compares it with the
    // others and not with itself. If two temporary sounds use one clip, the later one only lets go
    // of it and the earlier one, handled last, unloads it.
    std::shared_ptr<DataSound> d = std::move(reg[i]);
    reg.erase(reg.begin() + long(i));
    // A clip that a permanent sound also uses keeps its data (it may be playing right now).
    bool shared = d->sound && std::any_of(reg.begin(), reg.end(), [&](const auto& other) {
                    return other->sound == d->sound;
                  });
    if (shared) {
      d->sound.reset();
    } else {
      d->Unload();
    }
  }
}

// --- Channels ------------------------------------------------------------------------------------

ItemAudioSource* ManagerSounds::NewChannel() {
  // The first live channel serves as the template. With an empty pool, or a clone that lacks the
  // component, a plain child node with its own audio source is built instead.
  ItemAudioSource* proto = nullptr;
  for (auto& ch : arrayItemAudioSources)
    if ((proto = ch.Get())) break;
  ItemAudioSource* made = nullptr;
  if (proto && proto->node()) {
    if (engine::Node* n = engine::Instantiate(proto->node(), node()))
      made = n->GetComponent<ItemAudioSource>();
  }
  if (!made) {
    engine::Node* n = node()->CreateChild("AudioSource");
    n->AddComponent<engine::AudioSource>();
    made = n->AddComponent<ItemAudioSource>();
  }
  // A new channel is wanted when no other is free, so the template may be busy right now. Stopping
  // the new one makes it start free however it was made.
  made->StopNow();
  arrayItemAudioSources.emplace_back(made);
  return made;
}

// Reuses the first passive channel in pool order and grows the pool only when there is none, so a
// request is not dropped for lack of channels.
ItemAudioSource* ManagerSounds::FreeChannel() {
  for (auto& ch : arrayItemAudioSources)
    if (ItemAudioSource* c = ch.Get(); c && c->state == SOURCE_STATE::PASSIVE) return c;
  return NewChannel();
}

ItemAudioSource* ManagerSounds::GetFreeAudioSource() {
  ManagerSounds* m = Instance();
  return m ? m->FreeChannel() : nullptr;
}

ItemAudioSource* ManagerSounds::GetPlayingAudioSource(std::string_view soundName) {
  ManagerSounds* m = Instance();
  if (!m) return nullptr;
  for (auto& ch : m->arrayItemAudioSources) {
    ItemAudioSource* c = ch.Get();
    if (c && c->state != SOURCE_STATE::PASSIVE && c->dataSound &&
        c->dataSound->soundName == soundName)
      return c;
  }
  return nullptr;
}

// --- Playing -------------------------------------------------------------------------------------

ItemAudioSource* ManagerSounds::PlayEffect(std::string_view soundName, float timeFade,
                                           float timeDelay, bool loop,
                                           std::function<void()> action) {
  // An unregistered name does not end the call yet, because the language set may still have a
  // voice for it.
  std::shared_ptr<DataSound> d = GetAudioClip(soundName);
  if (!Instance()) return nullptr;
  // The current language's voice for this clip, when its set has one; it keeps the name it was
  // asked by, so stopping or fading by that name still finds it.
  if (const DataSound* voice = LocalVoice::VoiceFor(soundName)) {
    // A copy, because the name and the temporary mark set below belong to this one playback and
    // must not change the set's own record.
    auto local = std::make_shared<DataSound>(*voice);
    local->soundName = std::string(soundName);
    // The voice takes over the mark of the sound it replaces, so UnloadTempAudio stops it too.
    // With no registered sound it counts as permanent.
    local->SetTemp(d && d->IsTemp());
    d = std::move(local);
  }
  if (!d) return nullptr;
  ItemAudioSource* c = GetFreeAudioSource();
  // Set for every effect, even when empty, so an action left from the channel's previous sound
  // cannot run for this one.
  c->SetEndCallBack(std::move(action));
  c->PlayEffect(std::move(d), timeFade, timeDelay, loop);
  return c;
}

ItemAudioSource* ManagerSounds::PlayBackground(std::string_view soundName, float timeFade,
                                               float timeDelay, float volume) {
  std::shared_ptr<DataSound> d = GetAudioClip(soundName);
  if (!d) return nullptr;
  // Any busy channel with this name counts, also one that is fading out or plays it as an effect.
  // Asking twice for the same music therefore does not layer it.
  if (ItemAudioSource* playing = GetPlayingAudioSource(soundName)) {
    playing->ChangeVolume(volume, timeFade);
    return playing;
  }
  ItemAudioSource* c = GetFreeAudioSource();
  c->PlayBackground(std::move(d), timeFade, timeDelay, volume);
  return c;
}

void ManagerSounds::StopSound(std::string_view soundName, float timeFade) {
  ManagerSounds* m = Instance();
  if (!m) return;
  // By index: a stop may run nothing that grows the pool, but stay safe if it does.
  for (size_t i = 0; i < m->arrayItemAudioSources.size(); ++i) {
    ItemAudioSource* c = m->arrayItemAudioSources[i].Get();
    if (c && c->dataSound && c->dataSound->soundName == soundName) c->StopSound(timeFade);
  }
}

// A fade time of 0 is the immediate stop, so no end callbacks run.
void ManagerSounds::StopAllSounds() {
  ManagerSounds* m = Instance();
  if (!m) return;
  for (size_t i = 0; i < m->arrayItemAudioSources.size(); ++i)
    if (ItemAudioSource* c = m->arrayItemAudioSources[i].Get()) c->StopSound(0);
}

void ManagerSounds::ChangeVolume(std::string_view soundName, float volumeTo, float timeFade) {
  ManagerSounds* m = Instance();
  if (!m) return;
  for (size_t i = 0; i < m->arrayItemAudioSources.size(); ++i) {
    ItemAudioSource* c = m->arrayItemAudioSources[i].Get();
    if (c && c->dataSound && c->dataSound->soundName == soundName)
      c->ChangeVolume(volumeTo, timeFade);
  }
}

void ManagerSounds::UpdateVolume() {
  ManagerSounds* m = Instance();
  if (!m) return;
  for (auto& ch : m->arrayItemAudioSources)
    if (ItemAudioSource* c = ch.Get()) c->UpdateVolume();
}

// --- Switches ------------------------------------------------------------------------------------

bool ManagerSounds::SoundOnEffects() { return State().soundOnEffects; }
bool ManagerSounds::SoundOnBackgrounds() { return State().soundOnBackgrounds; }
bool ManagerSounds::SoundsOn() { return State().soundOn; }
float ManagerSounds::VolumeGlobalEffects() { return State().volumeGlobalEffects; }
float ManagerSounds::VolumeGlobalBackgrounds() { return State().volumeGlobalBackgrounds; }
std::function<void()>& ManagerSounds::CallBackChanged() { return State().callBackChanged; }

// Without an instance neither the value nor the store changes. The factor has to be set before
// UpdateVolume, because the channels read it there.
void ManagerSounds::SetSoundOnEffects(bool on) {
  if (!Instance()) return;
  ClassState& st = State();
  st.soundOnEffects = on;
  WriteSwitch(Keys::kSoundOnEffects, on);
  st.volumeGlobalEffects = on ? 1.0f : 0.0f;
  UpdateVolume();
}

void ManagerSounds::SetSoundOnBackgrounds(bool on) {
  if (!Instance()) return;
  ClassState& st = State();
  st.soundOnBackgrounds = on;
  WriteSwitch(Keys::kSoundOnBackgrounds, on);
  st.volumeGlobalBackgrounds = on ? 1.0f : 0.0f;
  UpdateVolume();
}

// Both kinds follow the master, whatever they were before: with effects off and backgrounds on,
// switching the master on turns both on. The callback comes last and so sees all three switches
// updated.
void ManagerSounds::SetSoundsOn(bool on) {
  if (!Instance()) return;
  State().soundOn = on;
  WriteSwitch(Keys::kSoundOn, on);
  SetSoundOnEffects(on);
  SetSoundOnBackgrounds(on);
  // A copy: the callback may replace itself.
  if (auto cb = State().callBackChanged) cb();
}

void ManagerSounds::FocusChanged(bool hasFocus) {
  if (Instance() != this) return;
  ClassState& st = State();
  if (!hasFocus) {
    // Remembered once: a second loss before a return must not remember "off".
    if (!_setTemp) {
      _soundOnEffectsTemp = st.soundOnEffects;
      _soundOnBackgroundsTemp = st.soundOnBackgrounds;
      _setTemp = true;
    }
    // Written straight to the state and not through the setters, so the store keeps the player's
    // choice even if the app is closed while muted.
    st.soundOnEffects = st.soundOnBackgrounds = false;
    st.volumeGlobalEffects = st.volumeGlobalBackgrounds = 0;
    UpdateVolume();
    return;
  }
  // A focus gain with no loss before it has nothing to restore; going on would apply the initial
  // "on" values over the player's choice.
  if (!_setTemp) return;
  // With effects on and backgrounds off at the loss, exactly that pair comes back. The setters
  // also refresh the factors and every channel's volume.
  SetSoundOnEffects(_soundOnEffectsTemp);
  SetSoundOnBackgrounds(_soundOnBackgroundsTemp);
  _setTemp = false;
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerSounds);
