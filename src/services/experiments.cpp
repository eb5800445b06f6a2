/*
 * Turns an experiment named by the remote settings into a one-question popup.
 * ManagerTests::SetData starts ExperimentSequence, which takes the package from the cache or
 * downloads it, checks its template through BuildPackageTemplate and hands the node tree to
 * PopUp_Tests::SetData. Nothing appears at that point: the popup only becomes ready, and a later
 * Activate marks the experiment as done in the store and shows it. Both components enter
 * themselves in the shared ClassState when they wake, so SetData on the manager and Activate do
 * nothing before that. A failure before the hand-over leaves the popup as it was.
 */
#include "services/experiments.h"

#include <algorithm>
#include <cmath>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/effects/self_positionable.h"
#include "lib/persisted_keys.h"
#include "lib/time/manager_time.h"
#include "lib/ui/scene_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/store.h"
#include "platform/core/tween.h"
#include "services/manager_analytics.h"
#include "services/server_settings.h"

namespace WumoLibs {
using nlohmann::json;

namespace {

// Both references start empty and are filled by the Awake methods, so Instance() yields null until
// the component has woken.
struct ClassState {
  engine::Ref<ManagerTests> manager;
  engine::Ref<PopUp_Tests> popup;
  ExperimentsConfig config;
};

ClassState& Shared() { return engine::Context<ClassState>(); }

// Null without a running engine or without a store, so callers test the result. With no store
// there is no record of finished experiments, and the once-only check is skipped.
engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

// "a_b" -> {"a", "b"}; anything else (no "_", two of them, an empty part) -> false.
bool SplitAnswer(const std::string& name, std::string& value) {
  // The second search starts after the first "_": "q_cat" gives bar 1 and the value "cat", while
  // "q_cat_2" is refused before value is touched.
  const size_t bar = name.find('_');
  if (bar == std::string::npos || name.find('_', bar + 1) != std::string::npos) return false;
  // value is overwritten even when the result is false, as for "_cat" (bar 0), so callers may read
  // it only after true.
  value = name.substr(bar + 1);
  return bar > 0 && !value.empty();
}

// Reads the safe form of a node. Every refusal names what was refused.
class SafeBuilder {
 public:
  SafeBuilder(const std::map<std::string, std::shared_ptr<engine::Sprite>>& pictures,
              std::string* why)
      : _pictures(pictures), _why(why) {}

  std::unique_ptr<engine::Node> Build(const json& j, int depth) {
    if (!j.is_object()) return Fail("a node is not an object");
    // The counter belongs to the builder and not to the call, so it covers the whole tree: the
    // 200th node passes, the 201st fails. Depth starts at 1 for the root, so level 8 is the last
    // one allowed. Testing both before a node is made bounds the recursion.
    if (++_nodes > kMaxPackageTemplateNodes) return Fail("too many nodes");
    if (depth > kMaxPackageTemplateDepth) return Fail("nodes nested too deep");
    // An unknown key refuses the node instead of being skipped, so a key that is read further down
    // must also be listed here.
    for (auto& [key, v] : j.items())
      if (key != "name" && key != "active" && key != "position" && key != "scale" &&
          key != "children" && key != "components")
        return Fail("node key \"" + key.substr(0, 32) + "\" is not allowed");
    std::string name = "Node";
    if (j.contains("name")) {
      if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().size() > 64)
        return Fail("a node name is not a short string");
      name = j["name"];
    }
    auto node = std::make_unique<engine::Node>(name);
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return Fail("\"active\" is not true/false");
      node->SetActive(j["active"].get<bool>());
    }
    // Without "position" the node is placed at the origin of its parent.
    engine::Vec3 p{};
    if (j.contains("position") && !ReadVec(j["position"], p, 3)) return Fail("bad \"position\"");
    node->SetLocalPosition(p);
    if (j.contains("scale")) {
      engine::Vec3 s{1, 1, 1};
      // One number scales all axes alike: 2 becomes (2, 2, 2). A list such as [2, 3] becomes (2,
      // 3, 1), because z keeps the 1 set above.
      if (j["scale"].is_number()) {
        const double v = j["scale"].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e4) return Fail("bad \"scale\"");
        s = {float(v), float(v), float(v)};
      } else if (!ReadVec(j["scale"], s, 3)) {
        return Fail("bad \"scale\"");
      }
      node->SetLocalScale(s);
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) return Fail("\"components\" is not a list");
      for (const json& c : j["components"])
        if (!AddComponent(node.get(), c)) return nullptr;
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) return Fail("\"children\" is not a list");
      for (const json& c : j["children"]) {
        // A refused child refuses its parent in turn, up to the root. The unique_ptrs free
        // whatever was built by then, so the caller gets the whole tree or nothing.
        auto child = Build(c, depth + 1);
        if (!child) return nullptr;
        node->AddChild(std::move(child));
      }
    }
    return node;
  }

 private:
  // Keeps only the first reason, so the string passed in must be empty at the start or the refusal
  // goes unnamed. The null result lets Build refuse in one statement.
  std::unique_ptr<engine::Node> Fail(std::string text) {
    if (_why && _why->empty()) *_why = std::move(text);
    return nullptr;
  }

  // Accepts from two to maxCount numbers, so a maxCount of 2 means exactly two. The work is done
  // on a copy: a bad list leaves out unchanged, and a list of two keeps the z that out came with.
  static bool ReadVec(const json& j, engine::Vec3& out, size_t maxCount) {
    if (!j.is_array() || j.size() < 2 || j.size() > maxCount) return false;
    float v[3] = {out.x, out.y, out.z};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      const double d = j[i].get<double>();
      // The range is tested on the double, before the narrowing to float.
      if (!std::isfinite(d) || std::fabs(d) > 1e4) return false;
      v[i] = float(d);
    }
    out = {v[0], v[1], v[2]};
    return true;
  }

  // "type" is accepted for every component; the caller lists only the keys that its own type adds.
  bool AllowedKeys(const json& c, std::initializer_list<const char*> keys) {
    for (auto& [key, v] : c.items()) {
      bool ok = key == "type";
      for (const char* k : keys) ok = ok || key == k;
      if (!ok) {
        Fail("component key \"" + key.substr(0, 32) + "\" is not allowed");
        return false;
      }
    }
    return true;
  }

  // The component is attached before its values are checked. That works because a false result
  // makes Build give up the whole node, so one with half its values set never reaches the caller.
  bool AddComponent(engine::Node* n, const json& c) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail("a component without a type");
      return false;
    }
    const std::string& type = c["type"].get_ref<const std::string&>();
    engine::Vec3 v{};
    if (type == "SpriteRenderer") {
      if (!AllowedKeys(c, {"sprite", "sortingOrder"})) return false;
      auto* sr = n->AddComponent<engine::SpriteRenderer>();
      if (c.contains("sprite")) {
        // A "sprite" that is not a string is sent to end() as well, so the wrong type and an
        // unknown name end in the same refusal. The name is only a key into the map and is not
        // used as a path.
        auto it = c["sprite"].is_string() ? _pictures.find(c["sprite"].get<std::string>())
                                          : _pictures.end();
        if (it == _pictures.end()) {
          Fail("a sprite that is not one of the package's pictures");
          return false;
        }
        sr->SetSprite(it->second);
      }
      if (c.contains("sortingOrder")) {
        if (!c["sortingOrder"].is_number_integer() ||
            std::abs(c["sortingOrder"].get<int64_t>()) > 1000) {
          Fail("bad \"sortingOrder\"");
          return false;
        }
        sr->SetSortingOrder(int(c["sortingOrder"].get<int64_t>()));
      }
      return true;
    }
    if (type == "BoxCollider2D") {
      if (!AllowedKeys(c, {"size", "offset"})) return false;
      auto* b = n->AddComponent<engine::BoxCollider2D>();
      // The collider is 1 by 1 when "size" is absent. v is cleared again before "offset" is read,
      // otherwise the size would become the offset of a box that names none.
      v = {1, 1, 0};
      // The comma drops the null pointer that Fail returns, after it has stored the reason, and
      // makes the result false.
      if (c.contains("size") && !ReadVec(c["size"], v, 2)) return Fail("bad \"size\""), false;
      b->SetSize({v.x, v.y});
      v = {};
      if (c.contains("offset") && !ReadVec(c["offset"], v, 2)) return Fail("bad \"offset\""), false;
      b->SetOffset({v.x, v.y});
      return true;
    }
    if (type == "CircleCollider2D") {
      if (!AllowedKeys(c, {"radius", "offset"})) return false;
      auto* b = n->AddComponent<engine::CircleCollider2D>();
      // Without "radius" the collider keeps the one it was created with. Zero is refused, 10000 is
      // still accepted.
      if (c.contains("radius")) {
        if (!c["radius"].is_number() || !std::isfinite(c["radius"].get<double>()) ||
            c["radius"].get<double>() <= 0 || c["radius"].get<double>() > 1e4)
          return Fail("bad \"radius\""), false;
        b->SetRadius(float(c["radius"].get<double>()));
      }
      v = {};
      if (c.contains("offset") && !ReadVec(c["offset"], v, 2)) return Fail("bad \"offset\""), false;
      b->SetOffset({v.x, v.y});
      return true;
    }
    Fail("component \"" + type.substr(0, 32) + "\" is not allowed in a downloaded template");
    return false;
  }

  // Held by reference, so the map has to outlive the builder.
  const std::map<std::string, std::shared_ptr<engine::Sprite>>& _pictures;
  std::string* _why;
  // Nodes started so far in the whole tree, including the one being read.
  int _nodes = 0;
};

}  // namespace

std::unique_ptr<engine::Node> BuildPackageTemplate(
    const json& j, const std::map<std::string, std::shared_ptr<engine::Sprite>>& pictures,
    std::string* why) {
  // A new builder for each template starts the node count at zero.
  SafeBuilder b(pictures, why);
  return b.Build(j, 1);
}

// --- PopUp_Tests ---------------------------------------------------------------------------------

PopUp_Tests* PopUp_Tests::Instance() { return Shared().popup.Get(); }

void PopUp_Tests::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("Tr_Container", Tr_Container);
  f("PS_Selected", PS_Selected);
  f("GO_ButtonClose", GO_ButtonClose);
  f("contentScale", contentScale);
  f("sortingOrder", sortingOrder);
}

// Authored active so it wakes with its scene; Init hides it until an experiment is ready.
void PopUp_Tests::Awake() {
  Shared().popup = this;
  Init();
}

void PopUp_Tests::Init() { PopUpBase::Init(); }

// Leaves the popup not ready until the very end, so an early return here also keeps Activate from
// showing it. The content is owned by the node tree afterwards; _arrayTransforms only points into
// it.
void PopUp_Tests::SetData(const std::string& testID, std::unique_ptr<engine::Node> content) {
  _testID = testID;
  _arrayTransforms.clear();
  _bundleLoaded = false;
  engine::Node* parent = Tr_Container ? Tr_Container.Get() : node();
  if (!content || !parent) return;
  // Replaces any scale that the template gave its root node.
  content->SetLocalScale(contentScale);
  engine::Node* root = parent->AddChild(std::move(content));
  // The answers draw above the popup's own pictures.
  int layer = -1;
  if (auto* own = parent->GetComponentInParent<engine::SpriteRenderer>())
    layer = own->SortingLayer();
  // Walks the root and all its descendants with an explicit stack. Each renderer's own order is
  // kept as an offset: with a sortingOrder of 50, a picture authored at 3 draws at 53. The layer
  // changes only if a renderer was found at or above the parent.
  std::vector<engine::Node*> stack{root};
  while (!stack.empty()) {
    engine::Node* n = stack.back();
    stack.pop_back();
    if (auto* sr = n->GetComponent<engine::SpriteRenderer>()) {
      if (layer >= 0) sr->SetSortingLayer(layer);
      sr->SetSortingOrder(sortingOrder + sr->SortingOrder());
    }
    for (const auto& c : n->Children()) stack.push_back(c.get());
  }
  // Only direct children of the root whose names split in two become answers; other children stay
  // as decoration.
  std::string value;
  for (const auto& c : root->Children())
    if (SplitAnswer(c->Name(), value)) _arrayTransforms.push_back(c.get());
  // Fisher-Yates from the last position down.
  engine::Engine* e = engine::Engine::Current();
  // Each pass fixes place i - 1, so the drawn index has to lie below i. Without an engine the
  // index is 0 and the order is fixed: A B C becomes C B A, then B C A.
  for (size_t i = _arrayTransforms.size(); i > 1; --i) {
    const int j = e ? e->GetRandom().Range(0, int(i)) : 0;
    std::swap(_arrayTransforms[i - 1], _arrayTransforms[size_t(j)]);
  }
  // Spread over a band 500 pixels wider than the screen, centred.
  const float screenWidth = e ? e->ScreenSize().x : 0;
  float rootScale = 1;  // world units per unit of the content's own space
  // Multiplies the x scales from the root up to the topmost node, contentScale included, because
  // the item positions set below are in the root's own space.
  for (const engine::Node* n = root; n; n = n->Parent()) rootScale *= n->LocalScale().x;
  // Dividing by the accumulated scale undoes it. A scale near zero is replaced by 1 to avoid a
  // division by zero.
  const float W = (screenWidth + 500) * SelfPositionableUI::PPU() /
                  (std::fabs(rootScale) > 1e-6f ? rootScale : 1.f);
  const size_t n = _arrayTransforms.size();
  for (size_t i = 0; i < n; ++i) {
    engine::Node* item = _arrayTransforms[i];
    engine::Vec3 p = item->LocalPosition();
    // Puts n items at equal gaps of W / (n + 1), centred on 0. With W = 12 and three items the gap
    // is 3 and the places are -3, 0 and 3. The items keep their own y and z.
    p.x = W / float(n + 1) * float(i + 1) - W / 2;
    item->SetLocalPosition(p);
    auto* button = item->AddComponent<ButtonPhysicsCustom>();
    button->SetCollider(item->GetComponent<engine::Collider2D>());
    // The listener holds a Ref and tests it, so a click that arrives after the popup is gone does
    // nothing.
    engine::Ref<PopUp_Tests> self(this);
    button->onClick.AddListener([self](engine::Node* go) {
      if (self) self->Trigger_ButtonClick_Char(go);
    });
  }
  _bundleLoaded = n >= 2;
}

// The done mark is saved before the popup shows, so an experiment counts as used once it has been
// on screen, answered or not. Without a store it is shown and nothing is remembered.
void PopUp_Tests::Activate() {
  PopUp_Tests* p = Instance();
  if (!p || !p->_bundleLoaded) return;
  engine::KeyValueStore* store = Store();
  const std::string key = PersistedKeys::TestDoneKey(p->_testID);
  if (store && store->GetInt(key, 0) == 1) return;
  if (store) {
    store->SetInt(key, 1);
    store->Save();
  }
  p->Show(true);
}

void PopUp_Tests::Show(bool anim) {
  node()->SetActive(true);
  ManagerAnalytics::Analytics_SetScene("p_t");
  ManagerAnalyticsCustom::Analytics_Test("p_t_s", _testID);
  // The close button stays hidden for the first three seconds. The callback holds its own Ref,
  // because the button may be gone by then.
  if (GO_ButtonClose) {
    GO_ButtonClose->SetActive(false);
    engine::Ref<engine::Node> close = GO_ButtonClose;
    ManagerTime::Delay(3.f, this, [close] {
      if (close) close->SetActive(true);
    });
  }
  PopUpBase::Show(anim);
}

void PopUp_Tests::Hide(bool anim) {
  PopUpBase::Hide(anim);
  node()->SetActive(false);
}

// Only the first tap counts; _done blocks later ones while the popup waits to close. A name that
// does not split is not reported, but the sounds and the closing still follow.
void PopUp_Tests::Trigger_ButtonClick_Char(engine::Node* go) {
  if (_done || !go) return;
  _done = true;
  std::string value;
  if (SplitAnswer(go->Name(), value)) {
    // The reported index is the item's place in the shuffled order, counted from 0, so the effect
    // of the position can be told from that of the answer.
    const auto it = std::find(_arrayTransforms.begin(), _arrayTransforms.end(), go);
    ManagerAnalyticsCustom::Analytics_Test(
        "p_t_c", _testID, value,
        int(it == _arrayTransforms.end() ? -1 : it - _arrayTransforms.begin()));
  }
  engine::Node* character = nullptr;
  for (const auto& c : go->Children())
    if (c->Name() == "char") character = c.get();
  // The popup closes after 1.4 seconds, or 1.5 when the item has a "char" child that jumps.
  float hideAfter = 1.4f;
  if (character) {
    if (engine::Engine* e = engine::Engine::Current())
      e->Tweens().JumpLocal(character, character->LocalPosition(), 2.f, 1, 0.4f);
    if (PS_Selected) {
      PS_Selected->node()->SetPosition(character->Position() + engine::Vec3{0, 3.2f, 0});
      PS_Selected->Play();
    }
    hideAfter = 1.5f;
  }
  ManagerSounds::PlayEffect("fx_successhigh6");
  engine::Ref<PopUp_Tests> self(this);
  ManagerTime::Delay(0.2f, this, [] { ManagerSounds::PlayEffect("fx_tx_good_one"); });
  ManagerTime::Delay(hideAfter, this, [self] {
    if (self) self->Hide(true);
  });
}

// --- ManagerTests --------------------------------------------------------------------------------

ManagerTests* ManagerTests::Instance() { return Shared().manager.Get(); }
ExperimentsConfig& ManagerTests::Config() { return Shared().config; }

void ManagerTests::Fields(engine::FieldVisitor& f) { f("SC_PopUpTests", SC_PopUpTests); }

void ManagerTests::Awake() {
  Shared().manager = this;
  // The receiver captures nothing and SetData looks the manager up at each call, so settings that
  // arrive after this component is gone are ignored.
  ManagerServer::Receivers().tests = [](const SettingsNode& n) { ManagerTests::SetData(n); };
}

// Ends a load that is still running, so that it does not go on without its manager.
void ManagerTests::OnDestroy() { engine::StopSequence(_load); }

bool ManagerTests::IsBusy() const {
  engine::Engine* e = engine::Engine::Current();
  return e && e->Sequences().IsRunning(_load);
}

// Settings without "v" or "tID" are ignored, and an experiment already marked as done is not even
// downloaded.
void ManagerTests::SetData(const engine::JsonNode& data) {
  ManagerTests* m = Instance();
  if (!m || data.IsEmpty() || !data.Has("v") || !data.Has("tID")) return;
  const std::string id = data["tID"].AsString();
  if (!IsValidRemoteId(id)) return;  // checked where it entered; a second look costs nothing
  engine::KeyValueStore* store = Store();
  if (store && store->GetInt(PersistedKeys::TestDoneKey(id), 0) == 1) return;
  m->LoadBundle(data["v"].AsInt(0), id);
}

// The parameters are taken by value because the coroutine outlives the call that started it. For
// the same reason the configuration is copied: a change made during the download does not affect a
// running load.
engine::Task ExperimentSequence(engine::Ref<ManagerTests> self, int version, std::string testID) {
  const ExperimentsConfig config = ManagerTests::Config();
  // Unset, the content lives beside the remote settings.
  std::string base =
      config.contentUrl.empty() ? ManagerServer::Config().baseUrl : config.contentUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string dir = RemoteCacheDir();
  if (base.empty() || dir.empty()) co_return;
  const std::string name = PackageCacheFileName("t", testID, version);
  const std::string cached = dir + "/" + name;
  std::string bytes, why;
  std::optional<RemotePackage> package;
  // A cached file goes through the same package checks as a download. If it fails them, package
  // stays empty and the download below replaces it.
  if (ReadCachedFile(cached, bytes, config.limits.maxBodyBytes))
    package = ReadRemotePackage(bytes, config.package, &why);
  if (!package) {
    const std::string url =
        base + "/static/t/" + PercentEncode(testID) + "_android.zip?v=" + std::to_string(version);
    if (!IsSecureOrLoopbackUrl(url)) {
      engine::LogWarning("experiment: refused the content address (https only)");
      co_return;
    }
    engine::Engine* e = engine::Engine::Current();
    engine::IHttpClient* http = e ? e->HttpClient() : nullptr;
    if (!http) co_return;
    auto request = http->Get(url, config.limits);
    engine::CancelOnExit cancel(request);
    co_await engine::Until([&request] { return request->Poll(); });
    // The manager may have been destroyed during the wait, so self is tested before anything else
    // is used.
    if (!self) co_return;
    const engine::HttpResult& r = request->Result();
    if (!r.Ok()) {
      engine::LogWarning("experiment " + testID + ": " + r.Describe() + "; not shown");
      co_return;
    }
    package = ReadRemotePackage(r.body, config.package, &why);
    if (!package) {
      engine::LogWarning("experiment " + testID + " refused: " + why);
      co_return;
    }
    // Cached only after the package was accepted, so a refused body is never stored.
    WriteFileAtomic(cached, r.body);
  }
  const PackageFile* tmpl = package->Find(testID + ".json");
  if (!tmpl) {
    engine::LogWarning("experiment " + testID + ": the package has no template " + testID);
    co_return;
  }
  std::string error;
  std::optional<json> parsed = engine::ParseJson(tmpl->bytes, &error);
  if (!parsed) {
    engine::LogWarning("experiment " + testID + ": the template is not JSON (" + error + ")");
    co_return;
  }
  // Pictures by file name without ".png", kept under hashed names.
  std::map<std::string, std::shared_ptr<engine::Sprite>> pictures;
  // Drops the four-character ending of the package's name; the pictures then become stem_0.png,
  // stem_1.png and so on.
  const std::string stem = name.substr(0, name.size() - 4);
  int index = 0;
  for (const PackageFile& f : package->files) {
    // The minimum of five characters leaves out a bare ".png", which would give an empty picture
    // name. "apple.png" is found by the template as "apple".
    if (f.name.size() < 5 || f.name.compare(f.name.size() - 4, 4, ".png") != 0) continue;
    auto sprite = CachePicture(dir, stem + "_" + std::to_string(index++) + ".png", f.bytes);
    if (sprite) pictures[f.name.substr(0, f.name.size() - 4)] = std::move(sprite);
  }
  // Fail keeps the first reason it finds, so text left by a rejected cache file would hide why the
  // template was refused.
  why.clear();
  std::unique_ptr<engine::Node> content = BuildPackageTemplate(*parsed, pictures, &why);
  if (!content) {
    engine::LogWarning("experiment " + testID + ": template refused: " + why);
    co_return;
  }
  // The popup set on the manager comes first; the one that woke last is the fallback.
  PopUp_Tests* popup = self->SC_PopUpTests ? self->SC_PopUpTests.Get() : PopUp_Tests::Instance();
  if (popup) popup->SetData(testID, std::move(content));
}

// A newer request replaces the running one: the old sequence is stopped before its handle is
// overwritten, so two loads do not compete for the popup.
void ManagerTests::LoadBundle(int version, const std::string& testID) {
  _testID = testID;
  engine::StopSequence(_load);
  _load = engine::StartSequence(
      this, ExperimentSequence(engine::Ref<ManagerTests>(this), version, testID));
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerTests);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Tests);
