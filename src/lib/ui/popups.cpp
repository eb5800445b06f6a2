/*
 * Holds the base of the popups, the manager that prepares them, the self-closing alert and the
 * gate that asks for three digits. ManagerPopUps::Awake runs Init on its list, which registers the
 * instances that the static Activate calls look up. The gate replaces the base Show and Hide: its
 * Show deals the digits, aims an arrow at the control and arms a timer, presses move _index on,
 * and Hide hands the caller the action set last. Timed steps run as sequences that hold a Ref and
 * test it after each wait.
 */
#include "lib/ui/popups.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/local/manager_language.h"
#include "lib/ui/ui_burst.h"
#include "lib/ui/ui_services.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/resources.h"
#include "platform/core/tween.h"

namespace WumoLibs {

namespace {

engine::TweenManager* Tweens() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}

void SetAlpha(engine::UIImage* image, float a) {
  engine::Color c = image->GetColor();
  c.a = a;
  image->SetColor(c);
}

}  // namespace

// --- PopUpBase ---------------------------------------------------------------------------------

void PopUpBase::Fields(engine::FieldVisitor& f) {
  f("popupID", popupID);
  f("Image_Back", Image_Back);
  f("TR_Content", TR_Content);
  f("showTime", showTime);
  f("hideTime", hideTime);
}

// Has to run before the first Show and with no tween running: the alpha and scale found here are
// what Show returns to. Only y is read, and it serves as one even scale for the panel. The node
// goes off, so a popup starts hidden.
void PopUpBase::Init() {
  if (Image_Back) _alphaBackDefault = Image_Back->GetColor().a;
  if (TR_Content) _scaleDefault = TR_Content->LocalScale().y;
  node()->SetActive(false);
}

bool PopUpBase::IsShown() const {
  // Some popups (the loading overlay) keep their node and show or hide only the panel.
  if (!node() || !node()->ActiveSelf()) return false;
  return !TR_Content || TR_Content->ActiveSelf();
}

void PopUpBase::Show(bool anim) {
  node()->SetActive(true);
  engine::TweenManager* tw = Tweens();
  engine::UIImage* back = Image_Back.Get();
  engine::Node* panel = TR_Content.Get();
  // Show and Hide drive the same alpha and scale, so a tween left over from a quick reopening
  // would work against the new one.
  if (tw) {
    if (back) tw->Kill(back);
    if (panel) tw->Kill(panel);
  }
  if (anim && tw) {
    if (back) {
      SetAlpha(back, 0);
      back->node()->SetActive(true);
      tw->Fade(back, _alphaBackDefault, showTime);
    }
    if (panel) {
      panel->SetLocalScale(0.0f);
      panel->SetActive(true);
      tw->Scale(panel, _scaleDefault, showTime);
    }
  } else {
    if (back) {
      SetAlpha(back, _alphaBackDefault);
      back->node()->SetActive(true);
    }
    if (panel) {
      panel->SetLocalScale(_scaleDefault);
      panel->SetActive(true);
    }
  }
}

void PopUpBase::Hide(bool anim) {
  engine::TweenManager* tw = Tweens();
  engine::UIImage* back = Image_Back.Get();
  engine::Node* panel = TR_Content.Get();
  if (back && tw) tw->Kill(back);
  if (panel && tw) tw->Kill(panel);
  // May run only at the end of a tween, when the popup can be gone already; hence the Ref and its
  // test instead of a bare this.
  auto deactivate = [self = engine::Ref<PopUpBase>(this)]() {
    if (!self) return;
    if (auto* b = self->Image_Back.Get()) b->node()->SetActive(false);
    if (auto* p = self->TR_Content.Get()) p->SetActive(false);
    self->node()->SetActive(false);
  };
  // The panel's tween carries the completion, so without a panel, or for a popup not shown, the
  // nodes go off at once. The backdrop fades over the same hideTime and needs no callback of its
  // own. After the tweens alpha and scale stay at zero until the next Show sets them.
  if (anim && tw && IsShown() && panel) {
    if (back) tw->Fade(back, 0, hideTime);
    tw->Scale(panel, 0.0f, hideTime).OnComplete(this, deactivate);
  } else {
    deactivate();
  }
}

void PopUpBase::Trigger_ButtonClick_Close() { Hide(false); }

// False means the name is unknown; the overrides try their own names first and come here last. The
// close call is virtual, so it reaches the actual popup's version.
bool PopUpBase::OnClickMessage(std::string_view method, engine::Component*) {
  if (method == "Trigger_ButtonClick_Close") {
    Trigger_ButtonClick_Close();
    return true;
  }
  return false;
}

// --- ManagerPopUps -----------------------------------------------------------------------------

void ManagerPopUps::Fields(engine::FieldVisitor& f) { f("arrayPopUps", arrayPopUps); }

ManagerPopUps* ManagerPopUps::Instance() { return InstanceRef().Get(); }

void ManagerPopUps::Awake() {
  if (InstanceRef() && InstanceRef().Get() != this) {
    engine::LogWarning("A second ManagerPopUps removes itself");
    engine::Destroy(this);
    // Leaving here keeps the second manager from running Init on its popups, which would replace
    // the instances the first one registered.
    return;
  }
  InstanceRef() = this;
  for (auto& p : arrayPopUps) {
    if (p) {
      p->Init();
    } else {
      engine::LogWarning("ManagerPopUps: an entry of arrayPopUps is empty");
    }
  }
}

void ManagerPopUps::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

// --- PopUp_Alert -------------------------------------------------------------------------------

void PopUp_Alert::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("Text_Message", Text_Message);
}

PopUp_Alert* PopUp_Alert::Instance() { return InstanceRef().Get(); }

void PopUp_Alert::Activate(const std::string& message) {
  PopUp_Alert* a = Instance();
  if (!a) return;
  a->Show(true);
  a->SetMessage(message);
}

void PopUp_Alert::Init() {
  PopUpBase::Init();
  InstanceRef() = this;
}

void PopUp_Alert::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Alert::SetMessage(const std::string& message) {
  if (Text_Message) Text_Message->SetText(message);
}

void PopUp_Alert::Show(bool anim) {
  PopUpBase::Show(anim);
  // The timer starts anew, so a message that arrives while an older one shows gets the full
  // kAutoCloseTime.
  engine::StopSequence(_autoClose);
  // The Ref is a parameter, not a capture: a coroutine keeps copies of its parameters, while
  // captures would die with the lambda object.
  _autoClose = engine::StartSequence(this, [](engine::Ref<PopUp_Alert> self) -> engine::Task {
    co_await engine::Wait(kAutoCloseTime);
    if (self) self->Hide(true);
  }(engine::Ref<PopUp_Alert>(this)));
}

void PopUp_Alert::Hide(bool anim) {
  engine::StopSequence(_autoClose);
  _autoClose = {};
  PopUpBase::Hide(anim);
}

void PopUp_Alert::Trigger_ButtonClick_Close() {
  ManagerSounds::PlayEffect("fx_page17");
  Hide(false);
}

// --- PopUp_Parental ----------------------------------------------------------------------------

ScopedRng PopUp_Parental::_rng;

void PopUp_Parental::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("PS", PS);
  f("UI_Stars", UI_Stars);
  f("Color_Glow1", Color_Glow1);
  f("Color_Glow2", Color_Glow2);
  f("SP_Idle", SP_Idle);
  f("SP_Correct", SP_Correct);
  f("SP_Wrong", SP_Wrong);
  f("Image_Arrow", Image_Arrow);
  f("Back", Back);
  f("arrayArrows", arrayArrows);
  f("arrayAnswers", arrayAnswers);
  f("Text_Question", Text_Question);
}

PopUp_Parental* PopUp_Parental::Instance() { return InstanceRef().Get(); }

// PopUpBase::Init is not called: the gate's own Show and Hide use a fixed scale of 1 and leave the
// backdrop's alpha alone, so they need none of the recorded defaults.
void PopUp_Parental::Init() {
  InstanceRef() = this;
  // The backdrop is the "outside" of the gate: touching it closes the gate.
  if (Image_Back) {
    engine::Ref<PopUp_Parental> self(this);
    Image_Back->onPointerDown.push_back([self](const engine::PointerEvent&) {
      if (self) self->Trigger_TouchBack();
    });
  }
}

void PopUp_Parental::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Parental::Activate(engine::Vec2 p, CallBack callback, const std::string& correctArrow) {
  PopUp_Parental* gate = Instance();
  if (!gate) {
    // No gate, no way in: a grown-up function must never open unguarded.
    engine::LogWarning("Parental gate missing: the grown-up function stays closed");
    if (callback) callback(PopUpAction::TIME_OUT);
    return;
  }
  if (gate->_open) {
    // Opening over an open gate: the earlier caller still gets its one answer.
    gate->CancelClose();
    // Has to come before the new callback is stored, because Hide takes whatever _callBack holds
    // and runs it.
    gate->Hide();
  }
  gate->_callBack = std::move(callback);
  gate->Show(p, correctArrow);
}

void PopUp_Parental::Show(bool) {
  // The generic slot opens the gate where it stands.
  Show(node()->Position().xy(), {});
}

void PopUp_Parental::Hide(bool) { Hide(); }

void PopUp_Parental::Show(engine::Vec2 p, const std::string&) {
  UiServices().SetScene("p_p");
  engine::TweenManager* tw = Tweens();
  _open = true;
  node()->SetActive(true);
  // The panel is placed at its full size (the arrow's tip must land on the control); it pops in
  // from there.
  if (auto* panel = TR_Content.Get()) {
    if (tw) tw->Kill(panel);
    panel->SetActive(true);
    panel->SetLocalScale(1.0f);
  }
  if (auto* back = Image_Back.Get()) back->node()->SetActive(true);

  // Drop buttons that were never authored so a gap cannot hold a digit.
  std::vector<engine::Ref<ButtonAnswer>> buttons;
  for (auto& b : arrayAnswers)
    if (b) buttons.push_back(b);
  ShuffleWith(_rng, buttons);
  arrayAnswers = buttons;

  // Each digit drawn leaves the list, so no two dealt buttons share one. Drawing position 4 gives
  // 5 and leaves 1 2 3 4 6 7 8 9; position 4 again gives 6, then position 0 gives 1: the question
  // shows 561 and arrayValues holds {5, 6, 1}. The first three buttons after the shuffle carry the
  // code, the others are decoys, and the loop ends once all nine digits are dealt.
  std::vector<int> candidates{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::string digits;
  arrayValues = {0, 0, 0};
  for (size_t i = 0; i < arrayAnswers.size(); ++i) {
    int k = _rng.Next(int(candidates.size()));
    int value = candidates[size_t(k)];
    candidates.erase(candidates.begin() + k);
    ButtonAnswer* b = arrayAnswers[i].Get();
    b->SetValue(value);
    if (b->Image_Back && SP_Idle) b->Image_Back->SetSprite(SP_Idle);
    if (i < 3) {
      arrayValues[i] = value;
      digits += std::to_string(value);
    }
    if (candidates.empty()) break;
  }
  if (arrayAnswers.size() < 3)
    engine::LogWarning("Parental gate has fewer than three digit buttons; it cannot be passed");

  if (PS) PS->Hide();
  if (UI_Stars) UI_Stars->Hide();
  _index = 0;
  if (Text_Question)
    Text_Question->SetText(FormatLocalText(
        ManagerLanguage::TextOr("gate_question",
                                "TYPE  <color=#c1ff3d>{0}\n <color=#FFFFFF>to Continue"),
        {digits}));

  // Chooses Image_Arrow, so it has to come before SetFlashColor, which would otherwise tint the
  // arrow of the last opening.
  GetArrow(p);
  if (auto* panel = TR_Content.Get(); panel && tw) {
    panel->SetLocalScale(0.6f);
    tw->Scale(panel, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
  }

  EnableButtons(true);
  ManagerSounds::PlayEffect("fx_page11");
  if (tw) {
    if (Image_Arrow) tw->Kill(Image_Arrow.Get());
    if (Image_Back) tw->Kill(Image_Back.Get());
  }
  _flash = {};
  SetFlashColor(engine::Color{1, 1, 1, 1});
  // This also sets the answer for a touch on the backdrop, since Trigger_TouchBack sets no action
  // itself.
  DelayClose(kTimeOut, PopUpAction::TIME_OUT);
}

// Splits the screen into five by five cells and returns {row, column}. An inner cell is moved to
// row 0 or 4, depending on the half the point is in, so the result lies on the rim. On a 1000 by
// 500 screen the point (500, 200) gives column 500 / 200 = 2 and row 200 / 100 = 2; both are inner
// and 200 < 250, so the answer is {0, 2}. The clamp catches points on the border: x = 1000 gives
// 5, then 4.
std::array<int, 2> PopUp_Parental::ArrowCell(engine::Vec2 s, engine::Vec2 screen) {
  auto cell = [](float v, float size) {
    if (size <= 0) return 0;
    int c = int(v / (size / 5.0f));
    return std::clamp(c, 0, 4);
  };
  int col = cell(s.x, screen.x);
  int row = cell(s.y, screen.y);
  if (col >= 1 && col <= 3 && row >= 1 && row <= 3) row = s.y < screen.y * 0.5f ? 0 : 4;
  return {row, col};
}

// Returns the movement for each axis, not the new place. With extent 100 and margin 10, a box of
// size 40 at -5 gets +15 and starts at 10; at 70 it would end at 110, so it gets -20. A box of
// size 90 does not fit between the margins and is centred, starting at 5.
engine::Vec2 PopUp_Parental::ShiftInside(engine::Rect box, engine::Vec2 screen, float margin) {
  auto axis = [margin](float lo, float size, float extent) {
    if (size >= extent - 2 * margin) return (extent - size) * 0.5f - lo;
    if (lo < margin) return margin - lo;
    if (lo + size > extent - margin) return extent - margin - (lo + size);
    return 0.0f;
  };
  return {axis(box.x, box.w, screen.x), axis(box.y, box.h, screen.y)};
}

void PopUp_Parental::GetArrow(engine::Vec2 p) {
  // The last opening's slide is undone first; otherwise the slides would add up from one opening
  // to the next.
  if (engine::Node* slid = _slidArrow.Get()) slid->SetLocalPosition(_slidHome);
  _slidArrow = {};
  for (auto& a : arrayArrows)
    if (a) a->SetActive(false);
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = engine::Camera::Main();
  if (!e || !cam) return;
  engine::Vec3 s3 = cam->WorldToScreenPoint(engine::Vec3{p.x, p.y, 0});
  std::array<int, 2> rc = ArrowCell(engine::Vec2{s3.x, s3.y}, cam->PixelSize());
  std::string name = "Back_Arrow_" + std::to_string(rc[0]) + "_" + std::to_string(rc[1]);
  engine::Node* arrow = Back ? Back->FindChild(name) : nullptr;
  if (!arrow) return;
  arrow->SetActive(true);
  if (auto* img = arrow->GetComponent<engine::UIImage>()) Image_Arrow = img;
  // The gate was inactive until now: lay it out so the tip's position is current.
  e->UI().Layout();
  engine::Node* tip = arrow->FindChild("Point");
  engine::Node* panel = TR_Content.Get();
  if (!tip || !panel) return;
  // The tip keeps its distance from the panel, so a panel at p minus that offset puts the tip on
  // p: with p.x = 3 and an offset of 1.2 the panel goes to 1.8.
  engine::Vec3 offset = tip->Position() - panel->Position();
  engine::Vec3 target{p.x - offset.x, p.y - offset.y, panel->Position().z};
  panel->SetPosition(target);

  // Next to a screen edge the arrow's spot alone can push the panel (or its X) off the screen:
  // move the panel inside with a margin and slide the arrow back along its edge, so the tip
  // still lands on the control.
  auto* rect = panel->GetComponent<engine::UIRect>();
  if (!rect || rect->Size().x <= 0) return;
  e->UI().Layout();
  engine::Rect box = rect->ScreenRect();
  // The box grows by the active children that have a graphic, so a button sticking out of the
  // panel is kept on the screen too. Back, which holds the arrows, is left out because its arrow
  // has to reach the control even at the very edge.
  for (const auto& child : panel->Children()) {
    if (child.get() == Back.Get() || !child->ActiveInHierarchy()) continue;
    auto* r = child->GetComponent<engine::UIRect>();
    if (!r || !r->Graphic()) continue;
    engine::Rect c = r->ScreenRect();
    float x0 = std::min(box.x, c.x), y0 = std::min(box.y, c.y);
    float x1 = std::max(box.x + box.w, c.x + c.w), y1 = std::max(box.y + box.h, c.y + c.h);
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  float scale = rect->Canvas() ? rect->Canvas()->ScaleFactor() : 1.0f;
  engine::Vec2 shift = ShiftInside(box, cam->PixelSize(), kScreenMargin * scale);
  if (shift.x == 0 && shift.y == 0) return;
  // The shift is in pixels. Two screen points that far apart, converted at the same depth, give
  // the step in world units.
  engine::Vec3 w0 = cam->ScreenToWorldPoint(s3);
  engine::Vec3 w1 = cam->ScreenToWorldPoint(engine::Vec3{s3.x + shift.x, s3.y + shift.y, s3.z});
  engine::Vec3 move{w1.x - w0.x, w1.y - w0.y, 0};
  panel->SetPosition(panel->Position() + move);

  // The arrow slides along the edge it stands on (top and bottom rows: across; side columns: up
  // and down) until its base would leave the panel's side.
  engine::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  float unit = (corners[2].x - corners[1].x) / rect->Size().x;  // world units per canvas unit
  if (unit <= 0) return;
  bool across = rc[0] == 0 || rc[0] == 4;
  auto* ar = arrow->GetComponent<engine::UIRect>();
  float arrowHalf = ar ? ar->Size().x * 0.5f : 0.0f;
  float half = (across ? rect->Size().x : rect->Size().y) * 0.5f - arrowHalf;
  engine::Vec3 home = arrow->LocalPosition();
  engine::Vec3 slid = home;
  float& along = across ? slid.x : slid.y;
  // An arrow that already stands beyond half keeps its own distance as the limit, so the clamp
  // does not pull it inwards.
  float limit = std::max(half, std::abs(along));
  // The arrow goes back by as much as the panel moved, in canvas units: with unit 0.005 and a move
  // of 0.5 it slides by 100, from 300 to 200.
  along = std::clamp(along - (across ? move.x : move.y) / unit, -limit, limit);
  _slidArrow = arrow;
  _slidHome = home;
  arrow->SetLocalPosition(slid);
}

void PopUp_Parental::EnableButtons(bool bl) {
  for (auto& b : arrayAnswers)
    if (b) b->Enable(bl);
}

void PopUp_Parental::SetFlashColor(engine::Color c) {
  if (auto* a = Image_Arrow.Get()) a->SetColor(c);
  if (auto* b = Image_Back.Get()) {
    // The backdrop keeps its own opacity: only its tint flashes.
    engine::Color keep = b->GetColor();
    b->SetColor(engine::Color{c.r, c.g, c.b, keep.a});
  }
}

engine::Task PopUp_Parental::CloseAfter(engine::Ref<PopUp_Parental> self, float time) {
  co_await engine::Wait(time);
  if (!self) co_return;
  // Cleared before Hide, whose CancelClose would otherwise stop the sequence that is still running
  // these lines.
  self->_closeTimer = {};
  if (self->_popUpAction == PopUpAction::TIME_OUT) ManagerSounds::PlayEffect("fx_parentalfail");
  self->Hide();
}

// One timer at a time: a new one replaces the old, together with the action that Hide will report.
void PopUp_Parental::DelayClose(float time, PopUpAction action) {
  CancelClose();
  _popUpAction = action;
  _closeTimer = engine::StartSequence(this, CloseAfter(engine::Ref<PopUp_Parental>(this), time));
}

void PopUp_Parental::CancelClose() {
  engine::StopSequence(_closeTimer);
  _closeTimer = {};
}

void PopUp_Parental::Hide() {
  engine::TweenManager* tw = Tweens();
  if (tw) {
    if (Image_Arrow) tw->Kill(Image_Arrow.Get());
    if (Image_Back) tw->Kill(Image_Back.Get());
    tw->Kill(this);
    // Flash tags its tweens with this object's address, so this ends them even if Image_Arrow has
    // changed.
    tw->KillId(engine::TweenId(static_cast<const void*>(this)));
    if (TR_Content) tw->Kill(TR_Content.Get());
  }
  CancelClose();
  node()->SetActive(false);
  // The state is cleared before the callback runs, so a second Hide answers nobody, and a callback
  // that reopens the gate does not get its new state overwritten.
  bool wasOpen = _open;
  _open = false;
  // Exactly one answer per opening; the callback may open the gate again.
  CallBack cb = std::move(_callBack);
  _callBack = nullptr;
  if (wasOpen && cb) cb(_popUpAction);
}

// Compares the press with the digit at _index, so the order counts: for 561, pressing 6 first
// fails. A right first or second digit moves _index on with no timer running; the third one, or a
// wrong one, arms a close with its own answer. The test on _index also keeps later presses from
// reading past arrayValues.
void PopUp_Parental::Trigger_ButtonClick(ButtonAnswer* button) {
  if (!_open || !button || _index >= 3) return;
  CancelClose();
  if (button->answerValue == arrayValues[size_t(_index)]) {
    if (button->Image_Back && SP_Correct) button->Image_Back->SetSprite(SP_Correct);
    ++_index;
    if (_index < 3) {
      ManagerSounds::PlayEffect("fx_page17");
      return;
    }
    ManagerSounds::PlayEffect("fx_successhigh5");
    DelayClose(kPassedClose, PopUpAction::PASSED);
    EnableButtons(false);
    if (engine::TweenManager* tw = Tweens()) {
      if (Image_Arrow) tw->Kill(Image_Arrow.Get());
      if (Image_Back) tw->Kill(Image_Back.Get());
    }
    if (PS) PS->Play();
    if (UI_Stars) {
      UI_Stars->PlaceAt(button->node()->Position());
      UI_Stars->Play();
    }
    SetFlashColor(engine::Color{1, 1, 1, 1});
    _flash = engine::StartSequence(this, Flash(engine::Ref<PopUp_Parental>(this)));
  } else {
    ManagerSounds::PlayEffect("fx_parentalfail");
    DelayClose(kFailedClose, PopUpAction::FAILED);
    EnableButtons(false);
    if (button->Image_Back && SP_Wrong) button->Image_Back->SetSprite(SP_Wrong);
  }
}

// The success flash: both colours to the first glow and back twice, a pause, then the second.
engine::Task PopUp_Parental::Flash(engine::Ref<PopUp_Parental> self) {
  engine::TweenManager* tw = Tweens();
  if (!self || !tw) co_return;
  auto pulse = [&](engine::Color to) {
    const void* id = self.Get();
    if (auto* a = self->Image_Arrow.Get())
      tw->ColorTo(a, to, 0.1f).SetLoops(2, engine::LoopType::Yoyo).SetId(id);
    if (auto* b = self->Image_Back.Get()) {
      engine::Color c{to.r, to.g, to.b, b->GetColor().a};
      tw->ColorTo(b, c, 0.1f).SetLoops(2, engine::LoopType::Yoyo).SetId(id);
    }
  };
  pulse(self->Color_Glow1);
  // Two legs of 0.1 s take 0.2 s; the other 0.22 s are the pause before the second glow.
  co_await engine::Wait(0.2f + 0.22f);
  if (!self) co_return;
  pulse(self->Color_Glow2);
}

// The caller gets the action armed last: TIME_OUT while the digits are still being typed, PASSED
// once the third is in and the gate waits to close.
void PopUp_Parental::Trigger_TouchBack() {
  if (!_open) return;
  ManagerSounds::PlayEffect("fx_page14");
  CancelClose();
  Hide();
}

bool PopUp_Parental::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick") {
    // A sender that is not a ButtonAnswer becomes null and is ignored, yet the message still
    // counts as handled.
    Trigger_ButtonClick(dynamic_cast<ButtonAnswer*>(sender));
    return true;
  }
  if (method == "Trigger_TouchBack") {
    Trigger_TouchBack();
    return true;
  }
  return PopUpBase::OnClickMessage(method, sender);
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerPopUps);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUpBase);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Alert);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Parental);
