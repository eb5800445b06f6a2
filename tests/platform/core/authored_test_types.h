// Components and records the authored-data tests load, clone and write. Registered once, in
// serialize_test.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/render_types.h"

namespace engine {

enum class TmplMood { Calm, Happy, Angry };
template <>
struct EnumNames<TmplMood> {
  static constexpr const char* kNames[] = {"Calm", "Happy", "Angry", nullptr};
  static constexpr const char* const* names = kNames;
};

struct TmplInner {
  int count = 0;
  std::string label;
  Ref<Node> TR_node;
  void Fields(FieldVisitor& f) {
    f("count", count);
    f("label", label);
    f("TR_node", TR_node);
  }
};

// Every kind of field, and a record of what it saw when it woke.
struct TmplProbe : Component {
  bool flag = false;
  int number = 0;
  float _speed = 1;
  double precise = 0;
  std::string text;
  Vec2 v2;
  Vec3 v3;
  Color color;
  TmplMood mood = TmplMood::Calm;
  Ref<Node> TR_target;
  Ref<TmplProbe> SC_peer;
  std::vector<int> list;
  std::vector<Ref<Node>> arrayGO;
  TmplInner inner;
  std::vector<TmplInner> inners;
  std::shared_ptr<Sprite> sprite;

  int awakeCount = 0;
  bool targetSetInAwake = false;
  static inline std::vector<std::string>* journal = nullptr;

  void Fields(FieldVisitor& f) override {
    f("flag", flag);
    f("number", number);
    f("_speed", _speed);
    f("precise", precise);
    f("text", text);
    f("v2", v2);
    f("v3", v3);
    f("color", color);
    f("mood", mood);
    f("TR_target", TR_target);
    f("SC_peer", SC_peer);
    f("list", list);
    f("arrayGO", arrayGO);
    f("inner", inner);
    f("inners", inners);
    f("sprite", sprite);
  }

 protected:
  void Awake() override {
    ++awakeCount;
    targetSetInAwake = bool(TR_target);
    if (journal) journal->push_back("Awake:" + node()->Name());
  }
};

// A second registered type, for overrides that pick a component by type and index.
struct TmplTag : Component {
  std::string tag;
  void Fields(FieldVisitor& f) override { f("tag", tag); }
};

// A data asset record.
struct TmplRecord {
  std::string id;
  std::vector<TmplInner> items;
  std::shared_ptr<Sprite> picture;
  TmplMood mood = TmplMood::Calm;
  void Fields(FieldVisitor& f) {
    f("id", id);
    f("items", items);
    f("picture", picture);
    f("mood", mood);
  }
};

// A component holding a record as a resource field (needs ENGINE_REGISTER_RECORD).
struct TmplRecordHolder : Component {
  std::shared_ptr<TmplRecord> data;
  void Fields(FieldVisitor& f) override { f("data", data); }
};

}  // namespace engine

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

// Collects the error lines logged while it lives (create it after the Engine, which resets sinks).
struct ErrorLog {
  std::vector<std::string> lines;
  ErrorLog() {
    Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e.value("type", "") == "log" && e.value("level", "") == "error")
        lines.push_back(e.value("message", ""));
    });
  }
  ~ErrorLog() { Sinks().listeners.clear(); }
  bool Contains(std::string_view text) const {
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
  }
};

}  // namespace engine
