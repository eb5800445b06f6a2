// The language manager: holds the current language and swaps every registered text, font and
// sprite when it changes. The language comes from the key-value store ("langID", default "en"),
// or for one run from the command line; every change is stored and saved at once.
//
// Each language has a voice set (LocalVoice, "Data/local_<id>"). While one is in use, an effect
// played by name is looked up in it by its file name first ("fx_tx_apple", "el_A"), so the
// game speaks the language; a clip the set lacks plays its plain (English) clip. A language whose
// set is missing falls back to English as a whole; when the English set is missing too, the
// texts stay, no set is in use and the plain clips play.
//
//   ManagerLanguage  the manager (one instance; class-level calls work without one, minus voices)
//   LocalTextField   on a UI text: fills it with the text table's string under `key`
//   LocalSprite      on a sprite: shows arraySprites[language index]
//   ButtonFlag       a language button of the chooser: choosing it switches the language
//   LanguageChooser  ticks the flag of the current language
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/audio/local_voice.h"
#include "lib/local/local_texts.h"
#include "lib/ui/screen_buttons.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Sprite;
class SpriteRenderer;
class UIImage;
class UIText;
}  // namespace engine

namespace WumoLibs {

class LocalTextField;
class LocalSprite;

class ManagerLanguage : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  static ManagerLanguage* Instance();
  static const std::string& LangID();
  static int LangIndex();

  // Switches the language: stores it (unless `persist` is false), loads its voice set, refills
  // every registered text and sprite. An id that is not one of kLangIDs keeps the index and
  // has no voice set, so it ends in English.
  static void SetLanguage(std::string_view langID, bool firstLoad = false, bool persist = true);
  // A language for this run only (--lang): used at start instead of the stored one, not stored.
  // Cleared with "".
  static void SetRunLanguage(std::string langID);

  static void AddTextField(LocalTextField* field, std::string_view key);
  static void AddSprite(LocalSprite* sprite);

  const DataText* GetText(std::string_view key) const;
  static const DataText* GetTextData(std::string_view key);
  // The current language's string; "#key" when the key is missing (so it shows and is logged).
  static std::string GetTextValue(std::string_view key);
  // For texts set from code: the current language's string, or `fallback` (the English text)
  // when no manager runs (a warning when one runs but its table lacks the key).
  static std::string TextOr(std::string_view key, std::string_view fallback);
  // arrayFontSets[fontSetIndex].arrayFonts[LangIndex()], or "" when there is none.
  static std::string GetFont(int fontSetIndex);

  void LoadLocalVoices(std::string_view langID, bool firstLoad);
  void UnloadLocalVoices();

  // --- Authored ----------------------------------------------------------------------------------
  std::vector<DataFontSet> arrayFontSets;
  std::shared_ptr<LocalTexts> DataLocalTexts;
  std::shared_ptr<LocalVoice> defaultLocalVoice;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<LocalVoice> _localVoice;  // the set in use, when it is not the default one
};

class LocalTextField : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Keeps `values` for the placeholders; with a record: uses it, refills and returns true.
  bool SetDataText(const DataText* dataText, std::vector<std::string> values = {});
  // New placeholder values for the record in use, and a refill.
  void SetParams(std::vector<std::string> values);
  // Refills the text with the current language's string and font.
  void SetLanguage();
  bool HasText() const { return _dataText.has_value(); }

  engine::Ref<engine::UIText> Text;  // unset: the UIText on the same node
  std::string key;
  int fontSetIndex = 0;
  std::function<void()> CallBackChanged;

 protected:
  void Awake() override;

 private:
  friend class ManagerLanguage;
  std::optional<DataText> _dataText;
  // A string wider than its rectangle (another language's words) shrinks its font to fit the
  // width, down to half the authored size; each refill starts again from the authored size.
  void FitWidth();

  std::vector<std::string> _arrayParams;
  float _authoredFontSize = 0;
};

class LocalSprite : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // Shows arraySprites[LangIndex()] (nothing changes when that entry is empty).
  void SetSprite();

  std::vector<std::shared_ptr<engine::Sprite>> arraySprites;  // one per language index
  engine::Ref<engine::SpriteRenderer> SR;  // unset: the SpriteRenderer (or UIImage) on the node

 protected:
  void Awake() override;
};

class ButtonFlag : public ButtonScale {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // Selected: the tick shows and the frame turns #FFE957; else no tick and a white frame.
  void Select(bool bl);
  void OnPointerClick(const engine::PointerEvent& e) override;

  std::string langID;
  engine::Ref<engine::UIImage> Image_Flag;
  engine::Ref<engine::UIImage> Image_Stroke;
  engine::Ref<engine::Node> GO_Check;
};

class LanguageChooser : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // Ticks the flag of the current language and clears the others.
  void Refresh();

  std::vector<engine::Ref<ButtonFlag>> arrayFlags;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  std::string _shown;
};

}  // namespace WumoLibs
