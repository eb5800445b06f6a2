// One balloon on screen: rises (straight up in the classic layout, drifting left with the scenery
// otherwise), sways, bursts and leaves. Every instance is authored in one of the balloon system's
// pools and only re-dressed (sprites, tint, sounds, scale) when it rises again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/content_types.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine
namespace SavedConent {
struct DataElement;
}
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

struct DataSpawnPoint;

class ItemBalloon : public engine::Component {
 public:
  // Sway amplitude in degrees and its phase speed in radians per second of _t.
  static constexpr float _RotationPower = 10;
  static constexpr float _RotationSpeed = 1.3f;
  // A rising balloon above this world y has left the screen.
  static constexpr float kTopExit = 13;
  // Burst length, seconds: the balloon keeps its live slot while its particles play.
  static constexpr float kBurstTime = 2;

  enum StateId : int {
    kHidden = 0,     // in its pool
    kRising = 1,     // on screen, touchable
    kBursting = 2,   // popped, particles playing
    kBurstDone = 3,  // to be returned by the balloon system this frame
    kEscaped = 4,    // left the screen unpopped
  };

  void Fields(engine::FieldVisitor& f) override;

  // Body, highlight and outline sprites and the body tint; the burst particles take the tint
  // too when setParticleColor is set.
  void SetBodyData(std::shared_ptr<engine::Sprite> spBody, std::shared_ptr<engine::Sprite> spBlik,
                   std::shared_ptr<engine::Sprite> spStroke, engine::Color colorBody);
  // Stores the element and shows its picture.
  void SetBalloonValue(SavedConent::DataElement* element);
  void SetBalloonIcon(std::shared_ptr<engine::Sprite> sp);
  // A non-empty sound1 replaces soundClipTap; a non-empty sound2 becomes the only consequence
  // sound.
  void SetBalloonPopSounds(const std::string& sound1, const std::string& sound2);

  // Puts the balloon on screen at the spawn point.
  void Activate(const DataSpawnPoint& spawnPoint, float scale, float ySpeed, bool isClassicLevel);
  // One frame of motion. speed: the scenery's displacement this frame (negative when moving).
  void EnterFrame(float speedScale, float speed);
  void Blow();
  void Hide();

  int State() const { return _state; }
  void SetState(int s) { _state = s; }

  // Lifts every sprite of the balloon by `base` sorting orders above its authored order, so a
  // newer balloon draws wholly over an older one it overlaps (no interleaved layers).
  void SetSortingBase(int base);

  // Authored.
  SavedConent::BalloonType balloonType = SavedConent::BalloonType::value;
  std::string soundClipTap;
  std::vector<std::string> arraySoundClips;
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Blow;
  bool setParticleColor = true;
  std::vector<engine::Ref<engine::Node>> arrayGO;
  engine::Ref<engine::SpriteRenderer> SR_Body, SR_Blik, SR_Body_Stroke, SR_Icon, SR_String;
  engine::Ref<engine::Node> _visualContainer;
  engine::Ref<engine::Collider2D> colliderBalloon;
  // The larger side of the picture on the body, world units (before the balloon's scale).
  float iconSize = 0.8f;

  // Run time.
  SavedConent::DataElement* dataElement = nullptr;
  std::string elementID;

  // The picture's world position (where a mark starts its flight); the balloon's own position
  // without an icon.
  engine::Vec3 IconPosition() const;
  // The picture, or the body sprite when the balloon carries none.
  std::shared_ptr<engine::Sprite> IconSprite() const;
  float YSpeed() const { return _ySpeed; }
  float AdditionalAccel() const { return _additionalAccel; }
  bool IsClassic() const { return _isClassicLevel; }

 protected:
  void Awake() override;

 private:
  void SetColliderEnabled(bool on);
  void CollectSprites();
  void SetShownParts(bool on);

  int _state = kHidden;
  float _t = 0;
  float _ySpeed = 0;
  bool _isClassicLevel = false;
  float _additionalAccel = 0;
  float _additionalAccelDamp = 0;
  engine::Color _bodyColor = engine::Color::White();
  struct SortedSprite {
    engine::Ref<engine::SpriteRenderer> sr;
    int authoredOrder = 0;
  };
  std::vector<SortedSprite> _sprites;
  bool _spritesCollected = false;
};

}  // namespace popride
