// One-question experiments: the remote settings name an experiment ("Test": "tID", "v"); its
// package (a zip, read through ReadRemotePackage's checks and cached like the other apps'
// artwork) holds one template named after the experiment and its pictures. At the next lobby
// showing the popup shows the answer items in random order, the child taps one, and the choice is
// reported. Each experiment shows once per installation ("TestDone" + id).
//
// The template comes from a server, so it is read in a small, safe form of the template format
// (BuildPackageTemplate): nodes with "name", "active", "position", "scale" and "children", and
// only SpriteRenderer (its "sprite" one of the package's own pictures), BoxCollider2D and
// CircleCollider2D components. Anything else refuses the experiment: a server never chooses
// which of the game's components run, nor which of its files are read.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/ui/popups.h"
#include "platform/core/component.h"
#include "platform/core/http.h"
#include "platform/core/json.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"
#include "services/remote_package.h"

namespace engine {
struct Sprite;
class Node;
}  // namespace engine

namespace WumoLibs {

class ItemParticleSystem;

inline constexpr int kMaxPackageTemplateNodes = 200;
inline constexpr int kMaxPackageTemplateDepth = 8;

// The node tree a package's template describes (detached), or nullptr with `why`.
std::unique_ptr<engine::Node> BuildPackageTemplate(
    const nlohmann::json& j, const std::map<std::string, std::shared_ptr<engine::Sprite>>& pictures,
    std::string* why);

struct ExperimentsConfig {
  std::string contentUrl;  // the maker's content base address; "" = the remote settings' base
  engine::HttpLimits limits{5000, 30000, 4 * 1024 * 1024, 3};
  PackageLimits package;
};

class PopUp_Tests : public PopUpBase {
 public:
  static PopUp_Tests* Instance();
  void Fields(engine::FieldVisitor& f) override;
  void Init() override;

  // Builds the answer items from the template's clone (taken over). Ready with two items or more.
  void SetData(const std::string& testID, std::unique_ptr<engine::Node> content);
  // At each lobby showing: shows the experiment once per installation.
  static void Activate();
  void Show(bool anim) override;
  void Hide(bool anim) override;
  void Trigger_ButtonClick_Char(engine::Node* go);

  bool BundleLoaded() const { return _bundleLoaded; }
  bool Done() const { return _done; }
  const std::vector<engine::Node*>& Items() const { return _arrayTransforms; }

  engine::Ref<engine::Node> Tr_Container;
  engine::Ref<ItemParticleSystem> PS_Selected;
  engine::Ref<engine::Node> GO_ButtonClose;
  // The package's template is authored in world units; a popup drawn on a canvas scales it up.
  float contentScale = 100;
  // The answers draw in the popup's layer from this order up.
  int sortingOrder = 0;

 protected:
  void Awake() override;

 private:
  std::string _testID;
  bool _bundleLoaded = false;
  bool _done = false;
  std::vector<engine::Node*> _arrayTransforms;
};

class ManagerTests : public engine::Component {
 public:
  static ManagerTests* Instance();
  static ExperimentsConfig& Config();

  // The settings' "Test" (already checked there).
  static void SetData(const engine::JsonNode& data);
  void LoadBundle(int version, const std::string& testID);
  bool IsBusy() const;

  engine::Ref<PopUp_Tests> SC_PopUpTests;

  void Fields(engine::FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend engine::Task ExperimentSequence(engine::Ref<ManagerTests> self, int version,
                                         std::string testID);
  std::string _testID;
  engine::SequenceHandle _load;
};

}  // namespace WumoLibs
