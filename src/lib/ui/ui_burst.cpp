/*
 * Throws a set of UI images outward from one centre by giving each a random direction, distance,
 * size and spin, then leaving the flight to tweens. Hide is both the resting state set by Awake
 * and the reset that Play runs first, so a burst replayed in mid-flight starts from the centre
 * again.
 */
#include "lib/ui/ui_burst.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace WumoLibs {

void UIBurst::Fields(engine::FieldVisitor& f) {
  f("arrayPieces", arrayPieces);
  f("distance", distance);
  f("time", time);
}

void UIBurst::Awake() { Hide(); }

void UIBurst::Hide() {
  engine::Engine* e = engine::Engine::Current();
  for (auto& p : arrayPieces) {
    engine::UIImage* img = p.Get();
    if (!img) continue;
    if (e) {
      // The fade runs on the image, the move and spin on its node, so both targets have to be
      // killed.
      e->Tweens().Kill(img);
      e->Tweens().Kill(img->node());
    }
    img->node()->SetLocalPosition(engine::Vec3{});
    engine::Color c = img->GetColor();
    c.a = 0;
    img->SetColor(c);
  }
}

void UIBurst::PlaceAt(engine::Vec3 world) {
  engine::Vec3 p = node()->Position();
  node()->SetPosition(engine::Vec3{world.x, world.y, p.z});
}

void UIBurst::Play() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  node()->SetActive(true);
  Hide();
  auto& tw = e->Tweens();
  auto& rnd = e->GetRandom();
  const int n = int(arrayPieces.size());
  for (int i = 0; i < n; ++i) {
    engine::UIImage* img = arrayPieces[size_t(i)].Get();
    if (!img) continue;
    engine::Node* piece = img->node();
    // Evenly round the circle, a little jittered, so the burst never looks one-sided.
    float a = (float(i) + rnd.Range(-0.35f, 0.35f)) * 6.2831853f / float(n);
    float d = rnd.Range(distance.x, distance.y);
    engine::Vec3 to{std::cos(a) * d, std::sin(a) * d, 0};
    piece->SetLocalRotation(rnd.Range(0.0f, 360.0f));
    piece->SetLocalScale(rnd.Range(0.7f, 1.2f));
    engine::Color c = img->GetColor();
    c.a = 1;
    img->SetColor(c);
    tw.MoveLocal(piece, to, time).SetEase(engine::Ease::OutQuad);
    tw.RotateLocal(piece, piece->LocalRotation() + rnd.Range(-360.0f, 360.0f), time,
                   engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear);
    // At 0.7 s a piece stays opaque for 0.35 s and fades over the next 0.35 s, vanishing as its
    // flight ends.
    tw.Fade(img, 0, time * 0.5f).SetDelay(time * 0.5f).SetEase(engine::Ease::Linear);
  }
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::UIBurst);
