// The animation player: authored clips of keyframed tracks on node paths, a small state machine
// (states, triggers, exit-time transitions) and clip events that call named handlers.
//
// Clip asset ("anim/vehicle_jeep_idle.json"):
//   {
//     "length": 1.0,           // seconds; default: the latest key or event time
//     "loop": true,            // default false: the clip holds its last pose
//     "tracks": [
//       {"path": "Body", "property": "position.y", "keys": [[0, 0], [0.5, 0.2, 0, 0], [1, 0]]},
//       {"path": "", "property": "alpha", "curve": {"keys": [...]}},
//       {"path": "Face", "property": "sprite", "keys": [[0, "sprites/char/eyes_open"], [0.9,
//       null]]},
//       {"path": "Spark", "property": "active", "keys": [[0, false], [0.4, true]]}
//     ],
//     "events": [
//       {"time": 0.5, "function": "Trigger_Animation_BalloonTap", "node": "Balloons/B1"},
//       {"time": 0.8, "function": "Trigger_Animation_PlayEffect", "string": "fx_pop"},
//       {"time": 1.0, "function": "Trigger_Animation_Finish"}      // also "float": x, "int": n
//     ]
//   }
// "path" is relative to the animator's node ("" = that node). Float tracks use the curve forms of
// curve.h. Properties: "position.x", "position.y", "position.z" (local position; "localPosition.x"
// etc. are the same), "rotation" (local, degrees), "scale.x", "scale.y", "scale" (uniform),
// "color.r", "color.g", "color.b", "color.a", "alpha" (= color.a) through the node's IColorable,
// "sprite" (through the node's ISpriteHolder; null clears) and "active" (the node's own flag).
// Sprite and active tracks are steps: each key holds until the next; before the first key the
// first key's value holds.
//
// Controller (a data asset, or the same fields written inline on the Animator component):
//   {
//     "defaultState": "idle",
//     "states": [
//       {"name": "idle", "clip": "anim/char_idle"},
//       {"name": "happy", "clip": "anim/char_happy", "speed": 1.2, "wrap": "once"}
//     ],
//     "transitions": [
//       {"to": "happy", "trigger": "happy"},                 // no "from": from any state
//       {"from": "happy", "to": "idle", "exitTime": 1},      // when happy has played once
//       {"from": "idle", "to": "sleep", "conditions": [{"parameter": "tired", "mode": "if"}]}
//     ]
//   }
// "wrap": "clip" (the clip's loop flag, default), "loop" or "once". A transition fires when its
// trigger is set (the trigger is then consumed), all conditions hold and, with "exitTime" >= 0,
// the state's normalised time has reached it. A transition from a named state with neither a
// trigger nor conditions and no exit time waits for exit time 1. Transitions from any state are
// tried first, then those of the current state, each in authored order; at most one fires per
// check. Any-state transitions may re-enter the current state ("toSelf", default true), which
// restarts it. Condition modes: "if", "ifNot" (bools), "equals", "notEquals", "greater", "less".
//
// Animator component fields: "controller" (resource path of a controller asset), or the inline
// "defaultState" / "states" / "transitions"; "applyOnStart" (default true: enter the default state
// and apply its first pose as soon as the component wakes; false: stay in no state until Play() or
// an any-state transition); "speed" (default 1).
//
// Each step (frame step 6, AnimationSystem::Step): transitions are checked, the state's time
// advances by dt x speed and every event whose time was passed fires once per pass (a frame that
// jumps over an event still fires it; a loop wrap fires the rest of the old pass, then the new
// one's), transitions are checked again (exit times, triggers set by events), then the current
// state's pose is written. Events go to every component on the animator's node that implements
// IAnimationEventReceiver. A disabled animator, or one on an inactive node, stands still: its time
// and state are kept and nothing is written until it is enabled again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/fields.h"
#include "platform/core/render_types.h"

namespace engine {

class Node;
class AnimationSystem;

// A component that shows a sprite an animation can swap (sprite renderers, UI images).
class ISpriteHolder {
 public:
  virtual ~ISpriteHolder() = default;
  virtual void SetSprite(std::shared_ptr<Sprite> sprite) = 0;
};

struct AnimEventArg {
  enum class Kind { None, Node, String, Float, Int };
  Kind kind = Kind::None;
  Node* node = nullptr;     // Kind::Node: the node at the event's path, or nullptr if missing
  std::string_view string;  // Kind::String
  float floatValue = 0;     // Kind::Float
  int intValue = 0;         // Kind::Int
};

// Implemented by components that handle clip events ("Trigger_Animation_Finish", ...). Return true
// when the function name was yours; an event nobody handles is logged once.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(std::string_view function, const AnimEventArg& arg) = 0;
};

enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,
  Rotation,
  ScaleX,
  ScaleY,
  Scale,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Sprite,
  Active
};

struct AnimationTrack {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  Curve curve;  // float properties
  struct SpriteKey {
    float time = 0;
    std::shared_ptr<Sprite> sprite;
  };
  std::vector<SpriteKey> spriteKeys;  // AnimProperty::Sprite, sorted by time
  struct BoolKey {
    float time = 0;
    bool value = false;
  };
  std::vector<BoolKey> activeKeys;  // AnimProperty::Active, sorted by time

  bool IsStep() const {
    return property == AnimProperty::Sprite || property == AnimProperty::Active;
  }
  // Index of the step key in force at time t (the first key before the first key's time); -1 when
  // the track has no keys.
  int StepKeyAt(float t) const;
};

struct AnimationEvent {
  float time = 0;
  std::string function;
  AnimEventArg::Kind argKind = AnimEventArg::Kind::None;
  std::string stringArg;  // the string, or the node path for Kind::Node
  float floatArg = 0;
  int intArg = 0;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // Sorts keys and events by time and, when length is 0, takes the latest key or event time.
  // Call after building a clip in code.
  void Finish();

  // Loads a sprite by resource path; may return nullptr (the key then clears the sprite).
  using SpriteLoader = std::function<std::shared_ptr<Sprite>(const std::string& path)>;
  // Parses the clip format above. With no loader, sprites come from the current engine's
  // resources. Returns nullptr and fills *error (when given) on bad input.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string* error,
                                                 const SpriteLoader& loadSprite = {});
};

enum class StateWrap { Clip, Loop, Once };
template <>
struct EnumNames<StateWrap> {
  static constexpr const char* const names[] = {"clip", "loop", "once", nullptr};
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: a state that writes nothing
  float speed = 1;
  StateWrap wrap = StateWrap::Clip;

  bool Loops() const {
    return wrap == StateWrap::Loop || (wrap == StateWrap::Clip && clip && clip->loop);
  }
  void Fields(FieldVisitor& f);
};

enum class ConditionMode { If, IfNot, Equals, NotEquals, Greater, Less };
template <>
struct EnumNames<ConditionMode> {
  static constexpr const char* const names[] = {"if",      "ifNot", "equals", "notEquals",
                                                "greater", "less",  nullptr};
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
  void Fields(FieldVisitor& f);
};

struct AnimatorTransition {
  std::string from;  // "" or "*": any state
  std::string to;
  std::string trigger;  // "" = none
  float exitTime = -1;  // normalised time of the source state; < 0 = none
  bool toSelf = true;   // any-state transitions only
  std::vector<AnimatorCondition> conditions;
  void Fields(FieldVisitor& f);

  bool FromAnyState() const { return from.empty() || from == "*"; }
};

class AnimatorController {
 public:
  std::string defaultState;  // "" = the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int FindState(std::string_view name) const;
  void Fields(FieldVisitor& f);

  // One state playing the clip (looping as the clip says).
  static std::shared_ptr<AnimatorController> Single(std::shared_ptr<AnimationClip> clip,
                                                    std::string stateName = "default");

  using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;
  // Parses the controller format above; a state's "clip" may also be an inline clip object.
  // With no loader, clips come from the current engine's resources.
  static std::shared_ptr<AnimatorController> FromJson(
      const nlohmann::json& j, std::string* error, const ClipLoader& loadClip = {},
      const AnimationClip::SpriteLoader& loadSprite = {});
};

class Animator : public Component {
 public:
  ~Animator() override;
  void Fields(FieldVisitor& f) override;

  // Replaces the controller (states, transitions, parameters); the player starts over.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const AnimatorController* Controller() const { return _ctrl; }

  // Switches to the state at once (normalizedTime 0 = its start); false if there is no such state.
  // The pose is written on the next step.
  bool Play(std::string_view stateName, float normalizedTime = 0);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // "" while in no state.
  std::string_view CurrentStateName() const;
  bool HasState(std::string_view name) const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name && _state >= 0; }
  // Active and enabled, in a state, and that state loops or has not reached its end.
  bool IsPlaying() const;
  // Passes of the current state played so far: 0 at its start, 1 at the end of the first pass,
  // 2.5 halfway through the third pass of a loop. A state without length reads 1.
  float NormalizedTime() const;
  // Seconds into the current pass.
  float StateTime() const { return _time; }
  bool ApplyOnStart() const { return _applyOnStart; }
  // Takes effect when the player wakes or gets a new controller.
  void SetApplyOnStart(bool apply) { _applyOnStart = apply; }
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }

  // Advances by dt and writes the pose (what AnimationSystem::Step does for each animator).
  void Advance(float dt);
  // Writes the current state's pose at its current time without advancing.
  void Sample();
  // Looks the track targets up again (after the node tree changed).
  void Rebind() { _needsBind = true; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  struct TrackBinding {
    Ref<Node> node;
    Ref<Component> target;  // the IColorable / ISpriteHolder component
    IColorable* color = nullptr;
    ISpriteHolder* sprite = nullptr;
    int lastStepKey = -2;
  };
  struct EventBinding {
    Ref<Node> node;
    bool warned = false;
  };
  struct StateRuntime {
    std::vector<TrackBinding> tracks;
    std::vector<EventBinding> events;
    bool warnedMissing = false;
  };
  enum class ParamType { Trigger, Bool, Int, Float };
  struct Param {
    std::string name;
    ParamType type = ParamType::Trigger;
    float value = 0;
  };
  struct RtCondition {
    int param = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  struct RtTransition {
    int from = -1;  // -1: any state
    int to = -1;
    int trigger = -1;
    float exitTime = -1;
    bool toSelf = true;
    size_t firstCondition = 0, conditionCount = 0;
  };

  void EnsureBuilt();
  void Build();
  // With applyOnStart, when in no state yet: enters the default state and writes its first pose.
  void EnterDefaultState();
  void EnterState(int index, float normalizedTime);
  bool CheckTransitions();
  bool ConditionsHold(const RtTransition& t) const;
  void Bind(int state);
  // Fires events of the current state with time in (from, to], or [from, to] when inclusive.
  // False when a handler switched state, disabled or destroyed the player.
  bool FireEvents(float from, bool inclusive, float to);
  void WritePose();
  int FindParam(std::string_view name) const;
  int FindOrAddParam(std::string_view name, ParamType type);
  float StateLength() const;

  // Authored.
  std::shared_ptr<AnimatorController> _controllerAsset;
  AnimatorController _inline;
  bool _applyOnStart = true;
  float _speed = 1;

  // Runtime.
  std::shared_ptr<AnimatorController> _ctrlOwner;
  const AnimatorController* _ctrl = nullptr;
  std::vector<StateRuntime> _runtime;
  std::vector<Param> _params;
  std::vector<RtTransition> _transitions;
  std::vector<RtCondition> _conditions;
  int _state = -1;
  float _time = 0;             // seconds into the current pass
  int _passes = 0;             // completed passes of a looping state
  bool _fromInclusive = true;  // the next advance includes events at the current time
  bool _needsBind = true;
  bool _stepKeysStale = true;  // entered a state since the last bind
  bool _built = false;
  uint64_t _serial = 0;  // bumped on every state change, so event handlers can switch safely

  friend class AnimationSystem;
  AnimationSystem* _system = nullptr;
  size_t _systemIndex = 0;
};

// Steps every enabled animator in the order they were enabled (frame step 6).
class AnimationSystem {
 public:
  void Step(float dt);
  size_t Count() const { return _count; }

  void Register(Animator* a);
  void Unregister(Animator* a);

 private:
  void Compact();

  std::vector<Animator*> _list;  // holes (nullptr) while stepping, compacted afterwards
  size_t _count = 0;
  bool _stepping = false;
  bool _holes = false;
};

}  // namespace engine
