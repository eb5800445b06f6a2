/*
 * Plays keyframed clips on a node tree under a small state machine. JSON is parsed strictly into
 * clips and controllers, an Animator compiles its controller into index-based transitions and
 * parameters, and the AnimationSystem calls Advance on each registered animator. One Advance takes
 * a due transition, moves the time, fires the events it passed, looks for a transition again and
 * then writes the pose. Bindings to nodes and components are resolved lazily, after a state is
 * entered. Event handlers may switch state or controller in mid-step, and a serial number raised
 * by both tells the running code to stop.
 */
#include "platform/core/animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace engine {

namespace {

// A frame may pass many short loops at once; past this the remaining passes are skipped.
constexpr int kMaxWrapsPerStep = 64;

struct PropertyName {
  const char* name;
  AnimProperty property;
};
// Several spellings lead to one property: "position.x" and "localPosition.x" both write the local
// position, and "alpha" is the same as "color.a".
constexpr PropertyName kProperties[] = {
    {"position.x", AnimProperty::PositionX},
    {"position.y", AnimProperty::PositionY},
    {"position.z", AnimProperty::PositionZ},
    {"localPosition.x", AnimProperty::PositionX},
    {"localPosition.y", AnimProperty::PositionY},
    {"localPosition.z", AnimProperty::PositionZ},
    {"rotation", AnimProperty::Rotation},
    {"rotation.z", AnimProperty::Rotation},
    {"scale.x", AnimProperty::ScaleX},
    {"scale.y", AnimProperty::ScaleY},
    {"scale", AnimProperty::Scale},
    {"color.r", AnimProperty::ColorR},
    {"color.g", AnimProperty::ColorG},
    {"color.b", AnimProperty::ColorB},
    {"color.a", AnimProperty::ColorA},
    {"alpha", AnimProperty::ColorA},
    {"sprite", AnimProperty::Sprite},
    {"active", AnimProperty::Active},
};

bool IsColor(AnimProperty p) {
  return p == AnimProperty::ColorR || p == AnimProperty::ColorG || p == AnimProperty::ColorB ||
         p == AnimProperty::ColorA;
}

// Returns false in every case, so a parser can report and leave in one statement. A null error
// drops the message, and the caller still learns of the failure from the result.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool ReadFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // The limit lies well below the largest float, about 3.4e38, so the narrowing below cannot
  // overflow. On failure out keeps its earlier value.
  if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
  out = float(d);
  return true;
}

// Step keys: [[t, value], ...] or [{"time": t, <valueName>: value}, ...].
template <class ReadValue>
bool ReadStepKeys(const nlohmann::json& keys, const std::string& where, const char* valueName,
                  std::string* error, ReadValue readValue) {
  // Only the key's shape and time are checked here; the value goes to readValue with its own path,
  // such as "/tracks/0/keys/2/1", so that an error can point at the exact element.
  if (!keys.is_array()) return Fail(error, where + ": expected an array of keys");
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& k = keys[i];
    std::string at = where + "/" + std::to_string(i);
    float t = 0;
    const nlohmann::json* value = nullptr;
    if (k.is_array() && k.size() == 2) {
      if (!ReadFloat(k[0], t)) return Fail(error, at + "/0: expected a number");
      value = &k[1];
      at += "/1";
    } else if (k.is_object() && k.contains("time") && k.contains(valueName) && k.size() == 2) {
      if (!ReadFloat(k["time"], t)) return Fail(error, at + "/time: expected a number");
      value = &k[valueName];
      at += std::string("/") + valueName;
    } else {
      return Fail(error,
                  at + ": expected [time, " + valueName + "] or {\"time\", \"" + valueName + "\"}");
    }
    if (!readValue(t, *value, at)) return false;
  }
  return true;
}

std::shared_ptr<Sprite> LoadSpriteFromEngine(const std::string& path);
std::shared_ptr<AnimationClip> LoadClipFromEngine(const std::string& path);

bool ParseTrack(const nlohmann::json& j, AnimationTrack& track, const std::string& where,
                std::string* error, const AnimationClip::SpriteLoader& loadSprite) {
  if (!j.is_object()) return Fail(error, where + ": expected an object");
  // The property is looked up before the loop because it decides how "keys" is read. The JSON
  // object is iterated in key order, where "keys" comes before "property", so a single pass would
  // meet the keys without knowing their kind.
  auto prop = j.find("property");
  if (prop == j.end() || !prop->is_string())
    return Fail(error, where + "/property: expected a name");
  const std::string& pname = prop->get_ref<const std::string&>();
  bool found = false;
  for (const auto& p : kProperties) {
    if (pname == p.name) {
      track.property = p.property;
      found = true;
      break;
    }
  }
  if (!found) return Fail(error, where + "/property: unknown property \"" + pname + "\"");
  bool haveKeys = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = where + "/" + name;
    if (name == "property") continue;
    if (name == "path") {
      if (!it->is_string()) return Fail(error, at + ": expected a node path");
      track.path = it->get<std::string>();
    } else if ((name == "keys" || name == "curve") && !track.IsStep()) {
      std::string sub;
      if (!Curve::ParseInto(*it, track.curve, &sub)) return Fail(error, at + sub);
      haveKeys = true;
    } else if (name == "keys" && track.property == AnimProperty::Sprite) {
      bool ok = ReadStepKeys(
          *it, at, "sprite", error, [&](float t, const nlohmann::json& v, const std::string& vat) {
            // A null value is a valid key that holds no sprite. A path that cannot be loaded
            // leaves the same null but only logs a warning, so one missing picture does not reject
            // the whole clip.
            AnimationTrack::SpriteKey key{t, nullptr};
            if (v.is_string()) {
              const std::string& path = v.get_ref<const std::string&>();
              key.sprite = loadSprite ? loadSprite(path) : LoadSpriteFromEngine(path);
              if (!key.sprite)
                LogWarning("animation clip: sprite \"" + path + "\" not found (" + vat + ")");
            } else if (!v.is_null()) {
              return Fail(error, vat + ": expected a sprite path or null");
            }
            track.spriteKeys.push_back(std::move(key));
            return true;
          });
      if (!ok) return false;
      haveKeys = true;
    } else if (name == "keys" && track.property == AnimProperty::Active) {
      bool ok = ReadStepKeys(*it, at, "value", error,
                             [&](float t, const nlohmann::json& v, const std::string& vat) {
                               if (!v.is_boolean())
                                 return Fail(error, vat + ": expected true or false");
                               track.activeKeys.push_back({t, v.get<bool>()});
                               return true;
                             });
      if (!ok) return false;
      haveKeys = true;
    } else {
      return Fail(error, at + ": unknown field");
    }
  }
  if (!haveKeys) return Fail(error, where + "/keys: missing");
  return true;
}

// The argument is optional, and each argument field both stores its value and sets argKind; args
// counts them because two would leave argKind to whichever came last. A node argument is kept as
// its path until Bind looks it up.
bool ParseEvent(const nlohmann::json& j, AnimationEvent& e, const std::string& where,
                std::string* error) {
  if (!j.is_object()) return Fail(error, where + ": expected an object");
  bool haveFunction = false;
  int args = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = where + "/" + name;
    if (name == "time") {
      if (!ReadFloat(*it, e.time)) return Fail(error, at + ": expected a number");
    } else if (name == "function") {
      if (!it->is_string() || it->get_ref<const std::string&>().empty())
        return Fail(error, at + ": expected a handler name");
      e.function = it->get<std::string>();
      haveFunction = true;
    } else if (name == "node" || name == "string") {
      if (!it->is_string()) return Fail(error, at + ": expected a string");
      e.argKind = name == "node" ? AnimEventArg::Kind::Node : AnimEventArg::Kind::String;
      e.stringArg = it->get<std::string>();
      ++args;
    } else if (name == "float") {
      if (!ReadFloat(*it, e.floatArg)) return Fail(error, at + ": expected a number");
      e.argKind = AnimEventArg::Kind::Float;
      ++args;
    } else if (name == "int") {
      if (!it->is_number_integer()) return Fail(error, at + ": expected an integer");
      e.intArg = it->get<int>();
      e.argKind = AnimEventArg::Kind::Int;
      ++args;
    } else {
      return Fail(error, at + ": unknown field");
    }
  }
  if (!haveFunction) return Fail(error, where + "/function: missing");
  if (args > 1) return Fail(error, where + ": at most one of node, string, float, int");
  return true;
}

}  // namespace

// --- Clips ---------------------------------------------------------------------------------------

int AnimationTrack::StepKeyAt(float t) const {
  size_t n = property == AnimProperty::Sprite ? spriteKeys.size() : activeKeys.size();
  // A track with an empty key array passes the parser; -1 tells WritePose to leave the target
  // alone.
  if (n == 0) return -1;
  // Finds the last key at or before t, with the first key also standing for the time before it.
  // Keys at 0.5, 1 and 2 give index 0 for t = 0.2, index 1 for t = 1 and index 2 for t = 5.
  // Stopping at the first later key relies on Finish having sorted them.
  int found = 0;
  for (size_t i = 1; i < n; ++i) {
    float kt = property == AnimProperty::Sprite ? spriteKeys[i].time : activeKeys[i].time;
    if (kt > t) break;
    found = int(i);
  }
  return found;
}

// Brings a clip into the form the player depends on: step keys and events in time order, and a
// length. The sorts are stable, so events sharing a time fire in authored order and, once that
// time is reached, the last authored of several step keys wins. A clip filled in by code needs
// this call too if its entries are not sorted.
void AnimationClip::Finish() {
  float latest = 0;
  for (auto& tr : tracks) {
    std::stable_sort(tr.spriteKeys.begin(), tr.spriteKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(tr.activeKeys.begin(), tr.activeKeys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    if (!tr.curve.Empty()) latest = std::max(latest, tr.curve.EndTime());
    if (!tr.spriteKeys.empty()) latest = std::max(latest, tr.spriteKeys.back().time);
    if (!tr.activeKeys.empty()) latest = std::max(latest, tr.activeKeys.back().time);
  }
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (!events.empty()) latest = std::max(latest, events.back().time);
  // An authored length above zero is kept even when keys lie beyond it. Otherwise the last key or
  // event decides: a curve ending at 1.5 and an event at 2 give a length of 2.
  if (length <= 0) length = latest;
}

// Returns null at the first error, so a caller never receives a half-read clip; unknown fields are
// errors too, which catches misspelled names. The error text begins with the path inside the
// document, for example "/tracks/1/keys/0/0: expected a number", and ParseState puts its own path
// in front for inline clips.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error,
                                                       const SpriteLoader& loadSprite) {
  if (!j.is_object()) {
    Fail(error, "/: expected an object");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = "/" + name;
    if (name == "length") {
      if (!ReadFloat(*it, clip->length) || clip->length < 0) {
        Fail(error, at + ": expected a number >= 0");
        return nullptr;
      }
    } else if (name == "loop") {
      if (!it->is_boolean()) {
        Fail(error, at + ": expected true or false");
        return nullptr;
      }
      clip->loop = it->get<bool>();
    } else if (name == "name") {
      if (!it->is_string()) {
        Fail(error, at + ": expected a string");
        return nullptr;
      }
      clip->name = it->get<std::string>();
    } else if (name == "tracks") {
      if (!it->is_array()) {
        Fail(error, at + ": expected an array");
        return nullptr;
      }
      clip->tracks.resize(it->size());
      for (size_t i = 0; i < it->size(); ++i)
        if (!ParseTrack((*it)[i], clip->tracks[i], at + "/" + std::to_string(i), error, loadSprite))
          return nullptr;
    } else if (name == "events") {
      if (!it->is_array()) {
        Fail(error, at + ": expected an array");
        return nullptr;
      }
      clip->events.resize(it->size());
      for (size_t i = 0; i < it->size(); ++i)
        if (!ParseEvent((*it)[i], clip->events[i], at + "/" + std::to_string(i), error))
          return nullptr;
    } else {
      Fail(error, at + ": unknown field");
      return nullptr;
    }
  }
  clip->Finish();
  return clip;
}

// --- Controllers ---------------------------------------------------------------------------------

void AnimatorState::Fields(FieldVisitor& f) {
  f("name", name);
  f("clip", clip);
  f("speed", speed);
  f("wrap", wrap);
}

void AnimatorCondition::Fields(FieldVisitor& f) {
  f("parameter", parameter);
  f("mode", mode);
  f("threshold", threshold);
}

void AnimatorTransition::Fields(FieldVisitor& f) {
  f("from", from);
  f("to", to);
  f("trigger", trigger);
  f("exitTime", exitTime);
  f("toSelf", toSelf);
  f("conditions", conditions);
}

void AnimatorController::Fields(FieldVisitor& f) {
  f("defaultState", defaultState);
  f("states", states);
  f("transitions", transitions);
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// Wraps one clip in a controller with one default state and no transitions. The name is copied
// into defaultState before it is moved into the state; the other order would copy from a
// moved-from string.
std::shared_ptr<AnimatorController> AnimatorController::Single(std::shared_ptr<AnimationClip> clip,
                                                               std::string stateName) {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = stateName;
  c->states.push_back({std::move(stateName), std::move(clip)});
  return c;
}

namespace {

// Accepts an enum as a number or by name. The names table ends with a null entry and is indexed by
// the enum's value, so its length gives the range: with three names, 0 to 2 pass and 3 is refused.
template <class E>
bool ReadEnum(const nlohmann::json& j, E& out) {
  if (j.is_number_integer()) {
    int v = j.get<int>();
    int count = 0;
    while (EnumNames<E>::names[count]) ++count;
    if (v < 0 || v >= count) return false;
    out = E(v);
    return true;
  }
  if (!j.is_string()) return false;
  for (int i = 0; EnumNames<E>::names[i]; ++i) {
    if (j.get_ref<const std::string&>() == EnumNames<E>::names[i]) {
      out = E(i);
      return true;
    }
  }
  return false;
}

bool ReadString(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// A clip may be a path, an inline object or null. Unlike a missing sprite, a clip that cannot be
// loaded fails the whole controller, while null gives a state without a clip, whose length counts
// as zero.
bool ParseState(const nlohmann::json& j, AnimatorState& s, const std::string& where,
                std::string* error, const AnimatorController::ClipLoader& loadClip,
                const AnimationClip::SpriteLoader& loadSprite) {
  if (!j.is_object()) return Fail(error, where + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = where + "/" + name;
    if (name == "name") {
      if (!ReadString(*it, s.name)) return Fail(error, at + ": expected a string");
    } else if (name == "clip") {
      if (it->is_string()) {
        const std::string& path = it->get_ref<const std::string&>();
        s.clip = loadClip ? loadClip(path) : LoadClipFromEngine(path);
        if (!s.clip) return Fail(error, at + ": clip \"" + path + "\" not found");
      } else if (it->is_object()) {
        std::string sub;
        s.clip = AnimationClip::FromJson(*it, &sub, loadSprite);
        if (!s.clip) return Fail(error, at + sub);
      } else if (!it->is_null()) {
        return Fail(error, at + ": expected a clip path or an inline clip");
      }
    } else if (name == "speed") {
      if (!ReadFloat(*it, s.speed)) return Fail(error, at + ": expected a number");
    } else if (name == "wrap") {
      if (!ReadEnum(*it, s.wrap))
        return Fail(error, at + ": expected \"clip\", \"loop\" or \"once\"");
    } else {
      return Fail(error, at + ": unknown field");
    }
  }
  if (s.name.empty()) return Fail(error, where + "/name: missing");
  return true;
}

bool ParseTransition(const nlohmann::json& j, AnimatorTransition& t, const std::string& where,
                     std::string* error) {
  if (!j.is_object()) return Fail(error, where + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = where + "/" + name;
    if (name == "from" || name == "to" || name == "trigger") {
      std::string& dst = name == "from" ? t.from : name == "to" ? t.to : t.trigger;
      if (!ReadString(*it, dst)) return Fail(error, at + ": expected a string");
    } else if (name == "exitTime") {
      if (!ReadFloat(*it, t.exitTime)) return Fail(error, at + ": expected a number");
    } else if (name == "toSelf") {
      if (!it->is_boolean()) return Fail(error, at + ": expected true or false");
      t.toSelf = it->get<bool>();
    } else if (name == "conditions") {
      if (!it->is_array()) return Fail(error, at + ": expected an array");
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& c = (*it)[i];
        std::string cat = at + "/" + std::to_string(i);
        if (!c.is_object()) return Fail(error, cat + ": expected an object");
        AnimatorCondition cond;
        for (auto ci = c.begin(); ci != c.end(); ++ci) {
          std::string cfield = cat + "/" + ci.key();
          if (ci.key() == "parameter") {
            if (!ReadString(*ci, cond.parameter))
              return Fail(error, cfield + ": expected a string");
          } else if (ci.key() == "mode") {
            if (!ReadEnum(*ci, cond.mode)) return Fail(error, cfield + ": unknown mode");
          } else if (ci.key() == "threshold") {
            if (!ReadFloat(*ci, cond.threshold)) return Fail(error, cfield + ": expected a number");
          } else {
            return Fail(error, cfield + ": unknown field");
          }
        }
        if (cond.parameter.empty()) return Fail(error, cat + "/parameter: missing");
        t.conditions.push_back(std::move(cond));
      }
    } else {
      return Fail(error, at + ": unknown field");
    }
  }
  if (t.to.empty()) return Fail(error, where + "/to: missing");
  return true;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(
    const nlohmann::json& j, std::string* error, const ClipLoader& loadClip,
    const AnimationClip::SpriteLoader& loadSprite) {
  if (!j.is_object()) {
    Fail(error, "/: expected an object");
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = "/" + name;
    bool ok = true;
    if (name == "defaultState") {
      // Fail returns false, so ok ends up false exactly when the string could not be read.
      ok = ReadString(*it, c->defaultState) || Fail(error, at + ": expected a string");
    } else if (name == "states" || name == "transitions") {
      if (!it->is_array()) {
        ok = Fail(error, at + ": expected an array");
      } else if (name == "states") {
        c->states.resize(it->size());
        for (size_t i = 0; i < it->size() && ok; ++i)
          ok = ParseState((*it)[i], c->states[i], at + "/" + std::to_string(i), error, loadClip,
                          loadSprite);
      } else {
        c->transitions.resize(it->size());
        for (size_t i = 0; i < it->size() && ok; ++i)
          ok = ParseTransition((*it)[i], c->transitions[i], at + "/" + std::to_string(i), error);
      }
    } else {
      ok = Fail(error, at + ": unknown field");
    }
    if (!ok) return nullptr;
  }
  // Names are checked only after all fields are read, since "defaultState" is met before "states"
  // in key order. An empty default is allowed; EnterDefaultState then takes the first state.
  if (!c->defaultState.empty() && c->FindState(c->defaultState) < 0) {
    Fail(error, "/defaultState: no state named \"" + c->defaultState + "\"");
    return nullptr;
  }
  for (size_t i = 0; i < c->transitions.size(); ++i) {
    const auto& t = c->transitions[i];
    std::string at = "/transitions/" + std::to_string(i);
    if (c->FindState(t.to) < 0) {
      Fail(error, at + "/to: no state named \"" + t.to + "\"");
      return nullptr;
    }
    if (!t.FromAnyState() && c->FindState(t.from) < 0) {
      Fail(error, at + "/from: no state named \"" + t.from + "\"");
      return nullptr;
    }
  }
  return c;
}

// --- Animator ------------------------------------------------------------------------------------

void Animator::Fields(FieldVisitor& f) {
  // An animator may name a controller asset or carry states and transitions itself; EnsureBuilt
  // prefers the asset when both are given.
  f("controller", _controllerAsset);
  f("defaultState", _inline.defaultState);
  f("states", _inline.states);
  f("transitions", _inline.transitions);
  f("applyOnStart", _applyOnStart);
  f("speed", _speed);
}

// Takes shared ownership of the controller and throws away the old state, parameters and bindings
// through Build. Called before Awake it also overrides the authored controller, because Build
// marks the animator as built and EnsureBuilt then does nothing. A null controller is accepted and
// leaves nothing to play.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _ctrlOwner = std::move(controller);
  _ctrl = _ctrlOwner.get();
  Build();
  if (HasAwoken()) EnterDefaultState();
}

void Animator::EnterDefaultState() {
  // A state already entered is kept, so a Play made before Awake is not undone by the default one.
  if (!_applyOnStart || !_ctrl || _state >= 0 || _ctrl->states.empty()) return;
  int def = _ctrl->defaultState.empty() ? 0 : _ctrl->FindState(_ctrl->defaultState);
  if (def < 0) {
    LogWarning("Animator on '" + (node() ? node()->Name() : std::string()) +
               "': no default state '" + _ctrl->defaultState + "'");
    return;
  }
  EnterState(def, 0);
  // Writes the pose at time 0 at once instead of leaving it to the next Advance.
  Sample();
}

// Compiles the controller's names into indices, so transitions and conditions are tested without
// string lookups. Everything from the previous controller is dropped, including parameter values,
// and no state is current afterwards. Raising the serial tells a FireEvents or Advance in progress
// that its state and runtime references are stale.
void Animator::Build() {
  _built = true;
  ++_serial;
  _state = -1;
  _time = 0;
  _passes = 0;
  _params.clear();
  _transitions.clear();
  _conditions.clear();
  _runtime.clear();
  if (!_ctrl) return;
  // One runtime entry per state, at the same index; Bind and FireEvents rely on that.
  _runtime.resize(_ctrl->states.size());
  // Sized now, so the first entry into a state mid-game allocates nothing.
  for (size_t i = 0; i < _ctrl->states.size(); ++i) {
    if (const AnimationClip* clip = _ctrl->states[i].clip.get()) {
      _runtime[i].tracks.resize(clip->tracks.size());
      _runtime[i].events.resize(clip->events.size());
    }
  }
  std::string owner = node() ? node()->Name() : std::string();
  for (const auto& t : _ctrl->transitions) {
    RtTransition rt;
    rt.to = _ctrl->FindState(t.to);
    rt.from = t.FromAnyState() ? -1 : _ctrl->FindState(t.from);
    // FromJson has already refused such names, but inline states or a controller built in code
    // have not been through it, so a bad transition is skipped here with a warning.
    if (rt.to < 0 || (!t.FromAnyState() && rt.from < 0)) {
      LogWarning("Animator on '" + owner + "': transition " + t.from + " -> " + t.to +
                 " names a missing state; ignored");
      continue;
    }
    rt.toSelf = t.toSelf;
    if (!t.trigger.empty()) rt.trigger = FindOrAddParam(t.trigger, ParamType::Trigger);
    // All conditions share one flat list, and a transition holds its slice. With two conditions on
    // the first transition and one on the second, the slices are start 0, count 2 and start 2,
    // count 1.
    rt.firstCondition = _conditions.size();
    for (const auto& c : t.conditions) {
      ParamType type = (c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot)
                           ? ParamType::Bool
                           : ParamType::Float;
      _conditions.push_back({FindOrAddParam(c.parameter, type), c.mode, c.threshold});
    }
    rt.conditionCount = _conditions.size() - rt.firstCondition;
    // Exit times belong to a source state; a bare transition waits for its source to end.
    rt.exitTime = rt.from < 0 ? -1 : t.exitTime;
    // Without this, a transition with no trigger, no condition and no exit time would be taken at
    // the first check. An exit time of 1 is one full pass through the state's clip.
    if (rt.from >= 0 && rt.trigger < 0 && rt.conditionCount == 0 && rt.exitTime < 0)
      rt.exitTime = 1;
    _transitions.push_back(rt);
  }
}

int Animator::FindParam(std::string_view name) const {
  for (size_t i = 0; i < _params.size(); ++i)
    if (_params[i].name == name) return int(i);
  return -1;
}

// The first registration fixes a parameter's type; later calls return the same index whatever type
// they ask for. The value starts at 0, which reads as false, as an unset trigger and as the number
// zero.
int Animator::FindOrAddParam(std::string_view name, ParamType type) {
  int i = FindParam(name);
  if (i >= 0) return i;
  _params.push_back({std::string(name), type, 0});
  return int(_params.size()) - 1;
}

// The system keeps raw pointers, so the animator must leave its list before its memory goes.
Animator::~Animator() {
  if (_system) _system->Unregister(this);
}

// Chooses the controller once, on first use, because Play or a setter may come before Awake. An
// inline controller is a member, so _ctrl points at it without an owner. With neither source,
// Build still runs and marks the work as done.
void Animator::EnsureBuilt() {
  if (_built) return;
  if (_controllerAsset) {
    _ctrlOwner = _controllerAsset;
    _ctrl = _ctrlOwner.get();
  } else if (!_inline.states.empty()) {
    _ctrl = &_inline;
  }
  Build();
}

void Animator::Awake() {
  EnsureBuilt();
  EnterDefaultState();
}

void Animator::Start() {
  // Components added after this one woke may be targets too.
  _needsBind = true;
}

void Animator::OnEnable() {
  if (Engine* e = Engine::Current()) e->Animation().Register(this);
}

// Only leaves the step list; state, time and parameters stay, so a later OnEnable resumes where
// the animator stood.
void Animator::OnDisable() {
  if (_system) _system->Unregister(this);
}

// Enters the state at once, even when it is already the current one, which restarts it. The pose
// is not written until the next Advance or Sample. A normalizedTime of 0.5 starts halfway through
// the clip.
bool Animator::Play(std::string_view stateName, float normalizedTime) {
  EnsureBuilt();
  int idx = _ctrl ? _ctrl->FindState(stateName) : -1;
  if (idx < 0) {
    LogWarning("Animator on '" + (node() ? node()->Name() : std::string()) + "': no state '" +
               std::string(stateName) + "'");
    return false;
  }
  EnterState(idx, normalizedTime);
  return true;
}

// The trigger stays set until a transition takes it or ResetTrigger clears it, so it may be raised
// before the state that waits for it is reached. A name that is not registered as a trigger is
// reported and ignored.
void Animator::SetTrigger(std::string_view name) {
  EnsureBuilt();
  int i = FindParam(name);
  if (i < 0 || _params[i].type != ParamType::Trigger) {
    LogWarning("Animator on '" + (node() ? node()->Name() : std::string()) + "': no trigger '" +
               std::string(name) + "'");
    return;
  }
  _params[i].value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  int i = FindParam(name);
  if (i >= 0 && _params[i].type == ParamType::Trigger) _params[i].value = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  // Building first matters: Build clears the parameters, so a value stored earlier would be lost
  // at Awake. Unlike SetTrigger, an unknown name is added without a warning.
  EnsureBuilt();
  _params[FindOrAddParam(name, ParamType::Bool)].value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  int i = FindParam(name);
  return i >= 0 && _params[i].value != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  EnsureBuilt();
  _params[FindOrAddParam(name, ParamType::Int)].value = float(value);
}
int Animator::GetInteger(std::string_view name) const {
  int i = FindParam(name);
  // Parameters are stored as floats, so the value is rounded to the nearest whole number: 2.6
  // reads as 3.
  return i >= 0 ? int(std::lround(_params[i].value)) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  EnsureBuilt();
  _params[FindOrAddParam(name, ParamType::Float)].value = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = FindParam(name);
  return i >= 0 ? _params[i].value : 0;
}

std::string_view Animator::CurrentStateName() const {
  if (!_ctrl || _state < 0) return {};
  return _ctrl->states[_state].name;
}

bool Animator::HasState(std::string_view name) const {
  // Before it wakes, the controller it will use.
  const AnimatorController* c = _built             ? _ctrl
                                : _controllerAsset ? _controllerAsset.get()
                                                   : &_inline;
  return c && c->FindState(name) >= 0;
}

float Animator::StateLength() const {
  if (!_ctrl || _state < 0) return 0;
  const auto& clip = _ctrl->states[_state].clip;
  return clip ? clip->length : 0;
}

bool Animator::IsPlaying() const {
  if (!IsActiveAndEnabled() || _state < 0) return false;
  return _ctrl->states[_state].Loops() || _time < StateLength();
}

// Counts whole passes plus the part of the current one: in a clip of length 2, two passes and a
// time of 0.5 give 2.25. A state without length returns 1, so an exit time of 1 or less is met at
// once.
float Animator::NormalizedTime() const {
  if (_state < 0) return 0;
  float len = StateLength();
  if (len <= 0) return 1;
  return float(_passes) + _time / len;
}

// Callers must pass a valid index. The serial is raised even when the same state is entered again,
// so a running FireEvents or Advance notices a restart made by a handler.
void Animator::EnterState(int index, float normalizedTime) {
  _state = index;
  ++_serial;
  _passes = 0;
  _time = 0;
  float len = StateLength();
  if (len > 0 && normalizedTime > 0) {
    // A looping state keeps the whole part as passes: 2.25 in a clip of length 4 gives two passes
    // and a time of 1. Other states are held at their end, so 1.5 gives a time of 4.
    if (_ctrl->states[index].Loops()) {
      _passes = int(std::floor(normalizedTime));
      _time = (normalizedTime - float(_passes)) * len;
    } else {
      _time = std::min(normalizedTime, 1.0f) * len;
    }
  }
  // Prepares the first step in the state: events at the exact start time still fire, targets are
  // looked up again, and the current sprite key is applied even if it was the last one written.
  _fromInclusive = true;
  _needsBind = true;
  _stepKeysStale = true;
}

// An empty slice holds, so a transition with only a trigger or an exit time passes. Equality is
// exact on floats, which suits whole numbers set with SetInteger.
bool Animator::ConditionsHold(const RtTransition& t) const {
  for (size_t i = 0; i < t.conditionCount; ++i) {
    const RtCondition& c = _conditions[t.firstCondition + i];
    float v = _params[c.param].value;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEquals:
        ok = v != c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition, the first that qualifies in authored order. Transitions from any
// state are tried in pass 0, so they win over the current state's own, which follow in pass 1.
bool Animator::CheckTransitions() {
  for (int pass = 0; pass < 2; ++pass) {
    for (const RtTransition& t : _transitions) {
      // An any-state transition has from = -1, the same value as having no current state, so pass
      // 1 must refuse a negative _state.
      if (pass == 0 ? t.from != -1 : (t.from != _state || _state < 0)) continue;
      // Without this, an any-state transition whose conditions stay true would restart its own
      // target at each check.
      if (pass == 0 && !t.toSelf && t.to == _state) continue;
      if (t.trigger >= 0 && _params[t.trigger].value == 0) continue;
      if (t.exitTime >= 0 && NormalizedTime() < t.exitTime) continue;
      if (!ConditionsHold(t)) continue;
      // The trigger is used up only when the transition is taken; if another test fails, it stays
      // set for a later check.
      if (t.trigger >= 0) _params[t.trigger].value = 0;
      EnterState(t.to, 0);
      return true;
    }
  }
  return false;
}

void Animator::Advance(float dt) {
  if (!IsActiveAndEnabled() || !_ctrl || IsDestroyed()) return;
  // Checked before time moves, so a trigger set since the last step starts its new state in this
  // frame.
  CheckTransitions();
  if (_state < 0) return;
  uint64_t serial = _serial;
  float len = StateLength();
  float step = dt * _speed * std::max(_ctrl->states[_state].speed, 0.0f);
  bool running = true;
  float from = _time;
  bool inclusive = _fromInclusive;
  // Cleared before any event fires: a handler that enters a state sets the flag again, and
  // clearing it afterwards would lose that state's events at its start.
  _fromInclusive = false;
  if (len <= 0) {
    // A state without length fires its events at time 0 once, in its first step.
    if (inclusive) running = FireEvents(0, true, 0);
  } else if (_ctrl->states[_state].Loops()) {
    float to = _time + step;
    int wraps = 0;
    // Each pass fires its events up to and including the end, and the next starts at 0 with events
    // there included. With length 1, time 0.75 and step 0.5, the loop fires those in (0.75, 1],
    // counts one pass and leaves 0.25 for the code below, which fires [0, 0.25].
    while (running && to >= len) {
      // During these events the time stands at the clip's end, so a handler that asks for it sees
      // the pass as complete.
      _time = len;
      running = FireEvents(from, inclusive, len);
      if (!running) break;
      to -= len;
      ++_passes;
      from = 0;
      inclusive = true;
      _time = 0;
      if (++wraps >= kMaxWrapsPerStep) {
        // Keeps the place within the clip; the skipped passes fire no events and are not counted.
        to = std::fmod(to, len);
        break;
      }
    }
    if (running) {
      _time = to;
      running = FireEvents(from, inclusive, to);
    }
  } else {
    // The time stops at the clip's end; from then on to equals from, and no event fires twice.
    float to = std::min(_time + step, len);
    _time = to;
    if (to > from || inclusive) running = FireEvents(from, inclusive, to);
  }
  if (IsDestroyed() || !IsActiveAndEnabled()) return;
  // Exit times reached this step and triggers set by the events switch now, so the frame shows
  // the state the player is really in.
  if (_serial == serial) CheckTransitions();
  // After a switch this shows the new state at its entry time, not the one stepped above.
  WritePose();
}

// Calls the receivers for events in (from, to], or in [from, to] when inclusive. Returns false
// when the caller must stop: the animator was destroyed or disabled, or a handler changed the
// state or controller.
bool Animator::FireEvents(float from, bool inclusive, float to) {
  const AnimationClip* clip = _ctrl->states[_state].clip.get();
  if (!clip || clip->events.empty()) return true;
  // A handler may replace the controller and with it the last owner of this clip.
  std::shared_ptr<AnimationClip> hold = _ctrl->states[_state].clip;
  uint64_t serial = _serial;
  int state = _state;
  StateRuntime& rt = _runtime[state];
  // Node arguments are resolved by Bind, and events can fire before WritePose has had a chance to
  // call it.
  if (_needsBind) {
    Bind(state);
    _needsBind = false;
  }
  for (size_t i = 0; i < clip->events.size(); ++i) {
    const AnimationEvent& e = clip->events[i];
    if (e.time < from || (!inclusive && e.time == from)) continue;
    if (e.time > to) break;
    AnimEventArg arg;
    arg.kind = e.argKind;
    switch (e.argKind) {
      case AnimEventArg::Kind::Node:
        arg.node = rt.events[i].node.Get();
        break;
      case AnimEventArg::Kind::String:
        arg.string = e.stringArg;
        break;
      case AnimEventArg::Kind::Float:
        arg.floatValue = e.floatArg;
        break;
      case AnimEventArg::Kind::Int:
        arg.intValue = e.intArg;
        break;
      case AnimEventArg::Kind::None:
        break;
    }
    bool handled = false;
    Node* n = node();
    // Receivers added by a handler hear from the next event on.
    size_t count = n->Components().size();
    for (size_t c = 0; c < count && c < n->Components().size(); ++c) {
      Component* comp = n->Components()[c].get();
      if (comp->IsDestroyed()) continue;
      // The compound assignment calls each receiver even after one has handled the event.
      if (auto* r = dynamic_cast<IAnimationEventReceiver*>(comp))
        handled |= r->OnAnimationEvent(e.function, arg);
      if (IsDestroyed()) return false;
    }
    // A handler that switched state (or controller) ends this pass: the runtime may be gone.
    if (_serial != serial) return false;
    if (!handled && !rt.events[i].warned) {
      // Without this flag, a looping clip would log the same event on every pass.
      rt.events[i].warned = true;
      LogWarning("Animator on '" + n->Name() + "': no receiver for event '" + e.function + "'");
    }
    if (!IsActiveAndEnabled()) return false;
  }
  return true;
}

// Turns the clip's paths into references for this state; an empty path means the animator's own
// node. It runs when _needsBind is set, after a state is entered and once after Start, so a node
// added later under an authored path is found at the next entry.
void Animator::Bind(int state) {
  StateRuntime& rt = _runtime[state];
  const AnimationClip* clip = _ctrl->states[state].clip.get();
  if (!clip) return;
  Node* self = node();
  rt.tracks.resize(clip->tracks.size());
  bool missing = false;
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const AnimationTrack& tr = clip->tracks[i];
    TrackBinding& b = rt.tracks[i];
    Node* n = tr.path.empty() ? self : self->Find(tr.path);
    const void* before = b.target.Get();
    b.node.Reset(n);
    b.target.Reset();
    b.color = nullptr;
    b.sprite = nullptr;
    if (n && IsColor(tr.property)) {
      b.color = n->GetComponent<IColorable>();
      // The interface pointer is raw, so the same object is also held as a Component reference;
      // WritePose uses the pointer only while that reference is set.
      b.target.Reset(dynamic_cast<Component*>(b.color));
    } else if (n && tr.property == AnimProperty::Sprite) {
      b.sprite = n->GetComponent<ISpriteHolder>();
      b.target.Reset(dynamic_cast<Component*>(b.sprite));
    }
    // A rebind within the same state keeps the last step key for an unchanged target, so a
    // holder is not handed the same sprite again.
    if (_stepKeysStale || b.target.Get() != before) b.lastStepKey = -2;
    if (!n || ((IsColor(tr.property) || tr.property == AnimProperty::Sprite) && !b.target))
      missing = true;
  }
  _stepKeysStale = false;
  rt.events.resize(clip->events.size());
  for (size_t i = 0; i < clip->events.size(); ++i) {
    const AnimationEvent& e = clip->events[i];
    Node* n = nullptr;
    if (e.argKind == AnimEventArg::Kind::Node) {
      n = e.stringArg.empty() ? self : self->Find(e.stringArg);
      if (!n) missing = true;
    }
    rt.events[i].node.Reset(n);
  }
  if (missing && !rt.warnedMissing) {
    rt.warnedMissing = true;
    LogWarning("Animator on '" + self->Name() + "': state '" + _ctrl->states[state].name +
               "' animates paths or components that are missing; those are skipped");
  }
}

void Animator::Sample() {
  if (!_ctrl || _state < 0 || IsDestroyed() || !node()) return;
  WritePose();
}

// Applies the current state's tracks at _time in authored order, so of two tracks on the same
// value the later wins. Tracks without a node are skipped, and the rest still play.
void Animator::WritePose() {
  if (!_ctrl || _state < 0) return;
  const AnimationClip* clip = _ctrl->states[_state].clip.get();
  if (!clip) return;
  if (_needsBind) {
    Bind(_state);
    _needsBind = false;
  }
  StateRuntime& rt = _runtime[_state];
  float t = _time;
  // Sample does not require an active animator. If it was already inactive here, the early return
  // in the Active case must not cut the pose short.
  bool wasLive = IsActiveAndEnabled();
  for (size_t i = 0; i < clip->tracks.size() && i < rt.tracks.size(); ++i) {
    const AnimationTrack& tr = clip->tracks[i];
    TrackBinding& b = rt.tracks[i];
    Node* n = b.node.Get();
    if (!n) continue;
    switch (tr.property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY:
      case AnimProperty::PositionZ: {
        // Read, change one axis and write back, so axes without a track keep their value.
        Vec3 p = n->LocalPosition();
        float v = tr.curve.Evaluate(t);
        (tr.property == AnimProperty::PositionX   ? p.x
         : tr.property == AnimProperty::PositionY ? p.y
                                                  : p.z) = v;
        n->SetLocalPosition(p);
        break;
      }
      case AnimProperty::Rotation:
        n->SetLocalRotation(tr.curve.Evaluate(t));
        break;
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY:
      case AnimProperty::Scale: {
        Vec3 s = n->LocalScale();
        float v = tr.curve.Evaluate(t);
        if (tr.property != AnimProperty::ScaleY) s.x = v;
        if (tr.property != AnimProperty::ScaleX) s.y = v;
        n->SetLocalScale(s);
        break;
      }
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA: {
        if (!b.color || !b.target) break;
        // The color is read back for each track, so separate tracks for red and alpha add up
        // instead of overwriting each other.
        Color c = b.color->GetColor();
        float v = tr.curve.Evaluate(t);
        switch (tr.property) {
          case AnimProperty::ColorR:
            c.r = v;
            break;
          case AnimProperty::ColorG:
            c.g = v;
            break;
          case AnimProperty::ColorB:
            c.b = v;
            break;
          default:
            c.a = v;
            break;
        }
        b.color->SetColor(c);
        break;
      }
      case AnimProperty::Sprite: {
        if (!b.sprite || !b.target) break;
        int k = tr.StepKeyAt(t);
        // Swapped only when the key changes: holders may do work on every set.
        if (k >= 0 && k != b.lastStepKey) {
          b.lastStepKey = k;
          b.sprite->SetSprite(tr.spriteKeys[k].sprite);
        }
        break;
      }
      case AnimProperty::Active: {
        int k = tr.StepKeyAt(t);
        // Set at every pose, not just when the key changes, so a node switched elsewhere is
        // brought back.
        if (k >= 0) n->SetActive(tr.activeKeys[k].value);
        // Hiding its own branch stops the player; it stands still from here.
        if (wasLive && (!IsActiveAndEnabled() || IsDestroyed())) return;
        break;
      }
    }
  }
}

// --- AnimationSystem -----------------------------------------------------------------------------

void AnimationSystem::Register(Animator* a) {
  // An animator belongs to one system at a time and stores its index there, which lets Unregister
  // clear the slot without a search.
  if (a->_system == this) return;
  if (a->_system) a->_system->Unregister(a);
  if (_list.capacity() == 0) _list.reserve(64);
  a->_system = this;
  a->_systemIndex = _list.size();
  _list.push_back(a);
  ++_count;
}

void AnimationSystem::Unregister(Animator* a) {
  if (a->_system != this) return;
  // The slot is emptied rather than erased, since Step may be walking the list; erasing would
  // shift later animators and one could miss its turn. Outside a step the gap closes at once,
  // within one at its end.
  _list[a->_systemIndex] = nullptr;
  a->_system = nullptr;
  --_count;
  _holes = true;
  if (!_stepping) Compact();
}

// Moves the remaining animators down in order and rewrites their stored indices, which must match
// their slots. A list of A, empty, C becomes A, C, and C's index goes from 2 to 1.
void AnimationSystem::Compact() {
  size_t w = 0;
  for (size_t r = 0; r < _list.size(); ++r) {
    if (!_list[r]) continue;
    _list[r]->_systemIndex = w;
    _list[w++] = _list[r];
  }
  _list.resize(w);
  _holes = false;
}

void AnimationSystem::Step(float dt) {
  _stepping = true;
  // Animators enabled during the step start on the next one.
  size_t n = _list.size();
  // Walks by index, as Register may grow the list during a call and move its storage.
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = _list[i]) a->Advance(dt);
  _stepping = false;
  if (_holes) Compact();
}

// --- Resource hooks ------------------------------------------------------------------------------

namespace {

// Returns null when no engine is running; ParseTrack then stores a null sprite and warns.
std::shared_ptr<Sprite> LoadSpriteFromEngine(const std::string& path) {
  Engine* e = Engine::Current();
  return e ? e->GetResources().Load<Sprite>(path) : nullptr;
}

std::shared_ptr<AnimationClip> LoadClipFromEngine(const std::string& path) {
  Engine* e = Engine::Current();
  return e ? e->GetResources().Load<AnimationClip>(path) : nullptr;
}

// Clip and controller assets ("<path>.json"). The process-wide record table finds these for any
// Resources; the first use installs a cached loader on that Resources, so each asset is parsed
// once.
std::shared_ptr<AnimationClip> ParseClipAsset(Resources& r, const std::string& path) {
  auto j = r.ReadJson(path);
  if (!j) return nullptr;
  std::string error;
  auto clip =
      AnimationClip::FromJson(*j, &error, [&r](const std::string& p) { return r.Load<Sprite>(p); });
  if (!clip) {
    LogError(path + ".json: " + error);
    return nullptr;
  }
  if (clip->name.empty()) clip->name = path;
  return clip;
}

// Clips and sprites named by path come from r, not from the current engine's resources.
std::shared_ptr<AnimatorController> ParseControllerAsset(Resources& r, const std::string& path) {
  auto j = r.ReadJson(path);
  if (!j) return nullptr;
  std::string error;
  auto c = AnimatorController::FromJson(
      *j, &error, [&r](const std::string& p) { return r.Load<AnimationClip>(p); },
      [&r](const std::string& p) { return r.Load<Sprite>(p); });
  if (!c) LogError(path + ".json: " + error);
  return c;
}

// Gives r a typed loader and then asks r for the asset, which can now go through Parse. Parse is a
// template argument, so each asset type gets its own plain function whose address can be stored in
// the record table.
template <class T, std::shared_ptr<T> (*Parse)(Resources&, const std::string&)>
std::shared_ptr<void> InstallAndLoad(Resources& r, const std::string& path) {
  r.RegisterLoader<T>(Parse);
  return r.LoadAny(typeid(T), path);
}

// The initializer runs for its side effect during static initialization; the value itself is not
// read.
[[maybe_unused]] const bool kRegistered = [] {
  RecordRegistry::Instance().Register(typeid(AnimationClip),
                                      &InstallAndLoad<AnimationClip, ParseClipAsset>);
  RecordRegistry::Instance().Register(typeid(AnimatorController),
                                      &InstallAndLoad<AnimatorController, ParseControllerAsset>);
  return true;
}();

}  // namespace

ENGINE_REGISTER_COMPONENT(Animator);

}  // namespace engine
