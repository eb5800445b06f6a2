/*
 * Holds the current language and passes each change on to the voice set, the text fields and the
 * sprites. The id, the index and the lists of registered fields and sprites live in the engine's
 * context, shared by the static methods; the text table, fonts and voices come from the one active
 * manager. Fields and sprites register on Awake and are refilled by SetLanguage after the voices
 * have been settled. Flag buttons call SetLanguage, and the chooser notices the change by
 * comparing ids on each update.
 */
#include "lib/local/manager_language.h"

#include <algorithm>
#include <utility>

#include "lib/persisted_keys.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/store.h"
#include "platform/core/ui.h"

namespace WumoLibs {
namespace Keys = PersistedKeys;

namespace {

// Class-wide values, owned by one Engine.
struct ClassState {
  engine::Ref<ManagerLanguage> instance;
  std::string langID = std::string(kDefaultLangID);
  int langIndex = 0;
  // Read when the manager wakes, so it has to be set before that; empty means no override.
  std::string runLangID;  // --lang
  bool persist = true;    // whether the change in progress is stored (not for --lang)
  std::vector<engine::Ref<LocalTextField>> textFields;
  std::vector<engine::Ref<LocalSprite>> sprites;
};

ClassState& State() { return engine::Context<ClassState>(); }

engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

constexpr const char* kVoicePrefix = "Data/local_";

}  // namespace

ManagerLanguage* ManagerLanguage::Instance() { return State().instance.Get(); }
const std::string& ManagerLanguage::LangID() { return State().langID; }
int ManagerLanguage::LangIndex() { return State().langIndex; }
void ManagerLanguage::SetRunLanguage(std::string langID) { State().runLangID = std::move(langID); }

void ManagerLanguage::Fields(engine::FieldVisitor& f) {
  f("arrayFontSets", arrayFontSets);
  f("DataLocalTexts", DataLocalTexts);
  f("defaultLocalVoice", defaultLocalVoice);
}

void ManagerLanguage::Awake() {
  ClassState& st = State();
  // The first manager to wake keeps the place. A later one returns before it loads voices or
  // touches the language.
  if (st.instance && st.instance.Get() != this) {
    engine::LogWarning("a second ManagerLanguage is ignored");
    return;
  }
  st.instance = this;
  if (defaultLocalVoice) defaultLocalVoice->LoadIn();
  if (!st.runLangID.empty()) {
    // The last argument keeps the override out of the store, so the user's own choice is still
    // there on the next run.
    SetLanguage(st.runLangID, true, false);
    return;
  }
  engine::KeyValueStore* s = Store();
  std::string stored =
      s ? s->GetString(Keys::kLangID, Keys::kLangIDDefault) : std::string(Keys::kLangIDDefault);
  SetLanguage(stored, true);
}

void ManagerLanguage::OnDestroy() {
  ClassState& st = State();
  // An ignored second manager must not tear down the voices that the active one is using.
  if (st.instance != this) return;
  UnloadLocalVoices();
  // The default set needs its own clean-up: LoadLocalVoices puts it in use without making it
  // _localVoice, so the call above does not cover it.
  if (defaultLocalVoice && LocalVoice::InUse() == defaultLocalVoice.get()) {
    defaultLocalVoice->UnloadLocal();
    LocalVoice::SetInUse(nullptr);
  }
  st.instance.Reset();
}

// Works in a fixed order: id and index first, then voices, then fields and sprites, because the
// refills read the new index. An unknown id leaves the index as it was; with a manager and no
// voice set for that id, the fallback then sets "en" and index 0.
void ManagerLanguage::SetLanguage(std::string_view langID, bool firstLoad, bool persist) {
  ClassState& st = State();
  st.langID = std::string(langID);
  if (persist)
    if (engine::KeyValueStore* s = Store()) {
      s->SetString(Keys::kLangID, st.langID);
      // Chosen rarely, by a grown-up: keep it even if the app is killed next.
      s->Save();
    }
  int index = LangIndexOf(langID);
  if (index >= 0) st.langIndex = index;
  if (ManagerLanguage* m = Instance()) {
    st.persist = persist;
    // This may call SetLanguage again with English. If "fr" was asked for and has no voice set,
    // st.langID reads "en" on return, and the comparison below ends the outer call.
    m->LoadLocalVoices(langID, firstLoad);
    // Falling back to English has refilled everything already.
    if (st.langID != langID) return;
  }
  // By index: a refill may create fields that register themselves.
  for (size_t i = 0; i < st.textFields.size(); ++i)
    if (LocalTextField* f = st.textFields[i].Get()) f->SetLanguage();
  for (size_t i = 0; i < st.sprites.size(); ++i)
    if (LocalSprite* s = st.sprites[i].Get()) s->SetSprite();
}

void ManagerLanguage::LoadLocalVoices(std::string_view langID, bool firstLoad) {
  // Comes before any choice, so _localVoice is empty on each path below.
  UnloadLocalVoices();
  // The default set was loaded in Awake and is only put in use here. Leaving _localVoice empty
  // keeps the next switch from unloading it.
  if (defaultLocalVoice && defaultLocalVoice->langID == langID) {
    LocalVoice::SetInUse(defaultLocalVoice);
    return;
  }
  std::shared_ptr<LocalVoice> set;
  // Only a known id makes a path: a stored value can never point the load elsewhere.
  if (LangIndexOf(langID) >= 0) {
    // For "pt" the path is "Data/local_pt", and the file looked for has ".json" added.
    std::string path = kVoicePrefix + std::string(langID);
    if (engine::Engine* e = engine::Engine::Current())
      if (e->GetResources().FileExists(path, ".json"))
        set = e->GetResources().LoadRecord<LocalVoice>(path);
  }
  if (set) {
    // Kept before the pointer is moved into SetInUse below; UnloadLocalVoices needs it to find and
    // release this set.
    _localVoice = set;
    set->LoadIn();
    LocalVoice::SetInUse(std::move(set));
    return;
  }
  LocalVoice::SetInUse(nullptr);
  if (langID != kDefaultLangID) {
    engine::LogWarning("no voice set for the language '" + std::string(langID) +
                       "': switching to English");
    // Takes the flag that the outer call left in the shared state, so a run language without
    // voices falls back to English without overwriting the stored choice.
    SetLanguage(kDefaultLangID, firstLoad, State().persist);
    return;
  }
  // English is the last resort: falling back again would never end.
  engine::LogWarning("no English voice set (" + std::string(kVoicePrefix) +
                     "en): texts stay, voices play their plain clips");
}

void ManagerLanguage::UnloadLocalVoices() {
  if (!_localVoice) return;
  // Taken out of use before its contents are unloaded, and only if another set has not replaced
  // it.
  if (LocalVoice::InUse() == _localVoice.get()) LocalVoice::SetInUse(nullptr);
  _localVoice->UnloadLocal();
  if (engine::Engine* e = engine::Engine::Current())
    e->GetResources().Unload(kVoicePrefix + _localVoice->langID);
  // Released last, because the lines above still read the set through this pointer.
  _localVoice.reset();
}

void ManagerLanguage::AddTextField(LocalTextField* field, std::string_view key) {
  if (!field) return;
  // Old values belonged to the previous text and must not fill the placeholders of the new one.
  field->_arrayParams.clear();
  // An empty key or a missing manager gives no warning. The field is registered in each case, so a
  // text supplied later through SetDataText also follows language changes.
  if (const DataText* t = GetTextData(key)) {
    field->_dataText = *t;
    field->SetLanguage();
  } else if (!key.empty() && Instance()) {
    engine::LogWarning("no text under the key '" + std::string(key) + "'");
  }
  State().textFields.emplace_back(field);
}

void ManagerLanguage::AddSprite(LocalSprite* sprite) {
  if (!sprite) return;
  State().sprites.emplace_back(sprite);
  sprite->SetSprite();
}

const DataText* ManagerLanguage::GetText(std::string_view key) const {
  return DataLocalTexts ? DataLocalTexts->Find(key) : nullptr;
}

const DataText* ManagerLanguage::GetTextData(std::string_view key) {
  ManagerLanguage* m = Instance();
  return m ? m->GetText(key) : nullptr;
}

// A missing key stays visible on screen: "play" without an entry gives "#play". An entry that
// lacks a string for the current language gives an empty string, not another language's.
std::string ManagerLanguage::GetTextValue(std::string_view key) {
  if (const DataText* t = GetTextData(key)) return t->Get(LangIndex());
  engine::LogWarning("no text under the key '" + std::string(key) + "'");
  return "#" + std::string(key);
}

// Without a manager the fallback is returned silently; with one, a missing key is also logged.
std::string ManagerLanguage::TextOr(std::string_view key, std::string_view fallback) {
  if (!Instance()) return std::string(fallback);
  if (const DataText* t = GetTextData(key)) return t->Get(LangIndex());
  engine::LogWarning("no text under the key '" + std::string(key) + "'");
  return std::string(fallback);
}

// The first index picks a font set and the language index picks the font in it. A miss in either
// gives an empty string, which LocalTextField::SetLanguage takes as "keep the present font".
std::string ManagerLanguage::GetFont(int fontSetIndex) {
  ManagerLanguage* m = Instance();
  if (!m || fontSetIndex < 0 || size_t(fontSetIndex) >= m->arrayFontSets.size()) return {};
  const auto& fonts = m->arrayFontSets[size_t(fontSetIndex)].arrayFonts;
  int i = LangIndex();
  return i >= 0 && size_t(i) < fonts.size() ? fonts[size_t(i)] : std::string();
}

// --- LocalTextField ------------------------------------------------------------------------------

void LocalTextField::Fields(engine::FieldVisitor& f) {
  f("Text", Text);
  f("key", key);
  f("fontSetIndex", fontSetIndex);
}

void LocalTextField::Awake() {
  if (!Text) Text = node()->GetComponent<engine::UIText>();
  ManagerLanguage::AddTextField(this, key);
}

bool LocalTextField::SetDataText(const DataText* dataText, std::vector<std::string> values) {
  // Stored even when there is no data, so the next refill uses them; false means that nothing was
  // refilled now.
  _arrayParams = std::move(values);
  if (!dataText) return false;
  _dataText = *dataText;
  SetLanguage();
  return true;
}

void LocalTextField::SetParams(std::vector<std::string> values) {
  _arrayParams = std::move(values);
  SetLanguage();
}

void LocalTextField::SetLanguage() {
  if (!_dataText) return;
  engine::UIText* t = Text.Get();
  if (t) {
    // The size is read once, on the first refill, and restored on each later one. Otherwise a size
    // reduced for a long text in one language would carry over to the next.
    if (_authoredFontSize <= 0) _authoredFontSize = t->FontSize();
    t->SetFontSize(_authoredFontSize);
    t->SetText(FormatLocalText(_dataText->Get(ManagerLanguage::LangIndex()), _arrayParams));
    std::string font = ManagerLanguage::GetFont(fontSetIndex);
    if (!font.empty() && t->Font() != font) t->SetFont(font);
    // Has to follow the text and font changes, since it measures both.
    FitWidth();
  }
  // Runs a copy, so the callback may replace or clear CallBackChanged while it is being called.
  if (auto cb = CallBackChanged) cb();
}

namespace {

// The width the text takes at `fontSize`, canvas units, measured with the render backend at a
// fixed pixel size; 0 when it cannot be measured (no backend, no font file).
float MeasureWidth(engine::UIText& t, float fontSize) {
  engine::Engine* e = engine::Engine::Current();
  engine::IRenderBackend* backend = e ? e->RenderBackend() : nullptr;
  if (!backend) return 0;
  std::string file = e->GetResources().Resolve(t.Font(), ".ttf");
  if (file.empty()) file = e->GetResources().Resolve(t.Font(), ".otf");
  if (file.empty()) return 0;
  constexpr int kPixels = 64;
  std::vector<float> lines;
  for (const engine::TextRun& run : t.Runs()) {
    engine::TextRaster r = backend->RenderText(file, kPixels, run.text);
    if (r.texture == engine::kNoTexture) continue;
    // Runs on the same line add up. A line number past the end grows the list with zero widths.
    if (lines.size() <= size_t(run.line)) lines.resize(size_t(run.line) + 1, 0);
    lines[size_t(run.line)] += float(r.width);
    // The raster is needed only for its width; keeping it would leak a texture per run on each
    // refill.
    backend->FreeTexture(r.texture);
  }
  float widest = 0;
  for (float w : lines) widest = std::max(widest, w);
  // Scales from the 64 pixel raster: 320 pixels at font size 32 give 320 * 32 / 64 = 160 units.
  return widest * fontSize / kPixels;
}

}  // namespace

void LocalTextField::FitWidth() {
  engine::UIText* t = Text.Get();
  engine::UIRect* r = t ? t->Rect() : nullptr;
  if (!r || _authoredFontSize <= 0) return;
  // Fixed anchors give the width before any layout; stretched ones need the last layout's.
  float room = r->AnchorMin().x == r->AnchorMax().x ? r->SizeDelta().x : r->Size().x;
  float wide = MeasureWidth(*t, _authoredFontSize);
  // A text that could not be measured has width 0 and also leaves here, at its authored size.
  if (room <= 0 || wide <= room) return;
  // Size 40 in a room of 300 with a width of 400 gives 40 * 300 / 400 * 0.98 = 29.4, slightly
  // under an exact fit. A width of 1000 would give 11.76, so the floor of half the size, 20,
  // applies and the text stays wider than its room.
  t->SetFontSize(std::max(_authoredFontSize * 0.5f, _authoredFontSize * room / wide * 0.98f));
}

// --- LocalSprite ---------------------------------------------------------------------------------

void LocalSprite::Fields(engine::FieldVisitor& f) {
  f("arraySprites", arraySprites);
  f("SR", SR);
}

void LocalSprite::Awake() {
  if (!SR) SR = node()->GetComponent<engine::SpriteRenderer>();
  ManagerLanguage::AddSprite(this);
}

void LocalSprite::SetSprite() {
  int i = ManagerLanguage::LangIndex();
  // Without a sprite for this language the node keeps the one it shows.
  if (i < 0 || size_t(i) >= arraySprites.size() || !arraySprites[size_t(i)]) return;
  // A sprite renderer takes precedence; the UI image on the same node is tried only without one.
  if (engine::SpriteRenderer* sr = SR.Get()) {
    sr->SetSprite(arraySprites[size_t(i)]);
  } else if (auto* image = node()->GetComponent<engine::UIImage>()) {
    image->SetSprite(arraySprites[size_t(i)]);
  }
}

// --- ButtonFlag, LanguageChooser -----------------------------------------------------------------

void ButtonFlag::Fields(engine::FieldVisitor& f) {
  ButtonScale::Fields(f);
  f("langID", langID);
  f("Image_Flag", Image_Flag);
  f("Image_Stroke", Image_Stroke);
  f("GO_Check", GO_Check);
}

void ButtonFlag::Select(bool bl) {
  if (engine::Node* check = GO_Check.Get()) check->SetActive(bl);
  if (engine::UIImage* stroke = Image_Stroke.Get())
    stroke->SetColor(bl ? engine::Color{1, 0.9137255f, 0.34117648f, 1} : engine::Color{1, 1, 1, 1});
}

void ButtonFlag::OnPointerClick(const engine::PointerEvent& e) {
  if (!buttonEnabled) return;
  ButtonScale::OnPointerClick(e);
  // Stopped here because SetLanguage would take an unknown id as the current one.
  if (LangIndexOf(langID) < 0) {
    engine::LogWarning("language button with an unknown language '" + langID + "'");
    return;
  }
  // Choosing the current language again would unload and reload its voices for nothing.
  if (langID != ManagerLanguage::LangID()) ManagerLanguage::SetLanguage(langID);
}

void LanguageChooser::Fields(engine::FieldVisitor& f) { f("arrayFlags", arrayFlags); }

void LanguageChooser::Refresh() {
  _shown = ManagerLanguage::LangID();
  for (auto& ref : arrayFlags)
    if (ButtonFlag* b = ref.Get()) b->Select(b->langID == _shown);
}

void LanguageChooser::OnEnable() { Refresh(); }

void LanguageChooser::Update() {
  // Polling also catches changes made elsewhere, such as the fallback to English. Refresh records
  // the id, so the flags are redrawn once per change, not on each frame.
  if (_shown != ManagerLanguage::LangID()) Refresh();
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerLanguage);
ENGINE_REGISTER_COMPONENT(WumoLibs::LocalTextField);
ENGINE_REGISTER_COMPONENT(WumoLibs::LocalSprite);
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonFlag);
ENGINE_REGISTER_COMPONENT(WumoLibs::LanguageChooser);
