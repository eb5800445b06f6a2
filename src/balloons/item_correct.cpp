#include "balloons/item_correct.h"

#include <utility>

#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

ENGINE_REGISTER_COMPONENT(popride::ItemCorrect);

namespace popride {

using engine::Color;
using engine::Vec3;

void ItemCorrect::Fields(engine::FieldVisitor& f) {
  f("SR_Value", SR_Value);
  f("TR_Glow", TR_Glow);
  f("SR_Body", SR_Body);
}

bool ItemCorrect::IsFlying() const {
  return static_cast<bool>(_callback) || engine::tw::Manager().IsActive(_flight);
}

void ItemCorrect::Prepare(Vec3 from, std::shared_ptr<engine::Sprite> sp, Color color,
                          bool isSimple) {
  // A flight still on its way is cut short: its completion runs now, so what it carried (a slot,
  // a report, a vehicle action) is never lost. Taken before the kill, whose OnKill would drop it.
  // A completion that starts another flight of this mark is cut short the same way.
  auto& tweens = engine::tw::Manager();
  for (int guard = 0; guard < 8; ++guard) {
    std::function<void()> cutOff = std::exchange(_callback, nullptr);
    tweens.Kill(_flight);
    tweens.KillId(this);
    tweens.Kill(node());
    if (TR_Glow) tweens.Kill(TR_Glow.Get());
    if (SR_Value) tweens.Kill(SR_Value.Get());
    _flight = {};
    if (!cutOff) break;
    cutOff();
    if (!_callback) break;
  }

  if (SR_Value) {
    SR_Value->SetSprite(std::move(sp));
    SR_Value->SetColor(isSimple ? Color::White() : color);
  }
  node()->SetPosition(from);
  node()->SetActive(true);
  if (SR_Body) SR_Body->node()->SetActive(false);
  node()->SetLocalScale(1.f);
}

void ItemCorrect::Activate(Vec3 from, Vec3 to, std::shared_ptr<engine::Sprite> sp, Color color,
                           bool isSimple, std::function<void()> callback) {
  Prepare(from, std::move(sp), color, isSimple);
  auto& tw = engine::tw::Manager();
  engine::Node* n = node();
  engine::Tween& s = tw.Sequence();
  s.SetId(this);
  s.Insert(0, tw.Move(n, Vec3{0, 0, 0}, 0.5f));
  s.Insert(0, tw.Scale(n, 2.5f, 0.5f));
  if (TR_Glow) s.Insert(0, tw.Rotate(TR_Glow.Get(), 150, 1.1f).SetRelative());
  if (isSimple && SR_Value) s.Insert(0.7f, tw.ColorTo(SR_Value.Get(), color, 0.5f));
  s.Insert(0.7f, tw.Move(n, to, 0.5f));
  s.Insert(0.7f, tw.Scale(n, 0.3f, 0.4f));
  Arm(s, std::move(callback));
}

void ItemCorrect::Activate2(Vec3 from, Vec3 /*to*/, std::shared_ptr<engine::Sprite> sp, Color color,
                            bool isSimple, std::function<void()> callback) {
  Prepare(from, std::move(sp), color, isSimple);
  auto& tw = engine::tw::Manager();
  engine::Node* n = node();
  engine::Tween& s = tw.Sequence();
  s.SetId(this);
  s.Insert(0, tw.Move(n, Vec3{0, 2, 0}, 0.3f));
  s.Insert(0, tw.Scale(n, 2.5f, 0.3f));
  if (TR_Glow)
    s.Insert(0, tw.Rotate(TR_Glow.Get(), 150, 1.1f).SetRelative());
  else
    s.InsertCallback(1.1f, this, [] {});  // the flight lasts as long as the glow's turn
  s.Insert(0.87f, tw.Move(n, Vec3{0, 8, 0}, 0.12f).SetEase(engine::Ease::Linear));
  s.Insert(0.87f, tw.Scale(n, 0.f, 0.12f).SetEase(engine::Ease::Linear));
  Arm(s, std::move(callback));
}

void ItemCorrect::Arm(engine::Tween& s, std::function<void()> callback) {
  const uint32_t flight = ++_flightCount;
  s.OnComplete(this, [this] { Land(); });
  // Killed from outside (the ride clears every tween): the completion belongs to a ride that is
  // over, so it is dropped. After a landing the callback is already taken; a flight started from
  // inside that callback has another number and keeps its own.
  s.OnKill(this, [this, flight] {
    if (flight != _flightCount) return;
    _flight = {};
    _callback = nullptr;
  });
  _flight = s;
  _callback = std::move(callback);
}

void ItemCorrect::Land() {
  node()->SetActive(false);
  std::function<void()> cb = std::exchange(_callback, nullptr);
  if (cb) cb();
}

void ItemCorrect::SetColorBalloonData(Color colorBody) {
  if (!SR_Body) return;
  SR_Body->node()->SetActive(true);
  SR_Body->SetColor(colorBody);
}

void ItemCorrect::Hide() { node()->SetActive(false); }

}  // namespace popride
