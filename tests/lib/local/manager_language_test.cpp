#include "lib/local/manager_language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "lib/persisted_keys.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/render_test_backend.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace WumoLibs::testing {
namespace {

namespace Keys = PersistedKeys;
using Op = engine::RecordingAudioBackend::Op;

std::string DataDir() { return POPRIDE_TEST_DATA; }
std::string ClipFile(const std::string& path) { return DataDir() + "/" + path + ".ogg"; }

// A fresh app with a sound manager (the English clips registered as the game registers them) and
// a language manager over the fixture data: a text table, two font sets, a Russian voice set and,
// unless left out, the English one. There is no German set.
struct LanguageTest : popride::test::GameTest {
  static constexpr float kDt = 1.0f / 64;

  // The env's: kept over a Boot, as a restart keeps the device and the saved state.
  engine::RecordingAudioBackend& audio = env.Audio();
  engine::KeyValueStore* store = nullptr;
  engine::Engine* app = nullptr;
  engine::Node* root = nullptr;
  ManagerLanguage* manager = nullptr;

  void SetUp() override { Boot(); }

  void Boot(bool withEnglish = true) {
    // The baked folder for the fonts only (it holds no data assets).
    std::vector<std::string> roots = {DataDir(), POPRIDE_BAKED_DIR};
    if (withEnglish) roots.insert(roots.begin(), DataDir() + "/en");
    app =
        &env.Boot({.seed = 1, .roots = roots, .gameAssets = false, .camera = "", .capture = false});
    store = env.Store();
    engine::ResetSinks();
    root = env.Root();

    engine::Node* sn = root->CreateChild("Sounds");
    sn->SetActive(false);
    engine::Node* ch = sn->CreateChild("Channel");
    ch->AddComponent<engine::AudioSource>();
    auto* sounds = sn->AddComponent<ManagerSounds>();
    sounds->arrayItemAudioSources = {ch->AddComponent<ItemAudioSource>()};
    sounds->dataSoundsLib.arraySimpleClips = {Clip("sounds/voice_en/fx_tx_apple"),
                                              Clip("sounds/voice_en/fx_tx_ball")};
    sn->SetActive(true);
    manager = nullptr;
  }

  // The manager wakes when its node does, reading the store as the game's does at start.
  ManagerLanguage* StartManager() {
    engine::Node* n = root->CreateChild("Language");
    n->SetActive(false);
    auto* m = n->AddComponent<ManagerLanguage>();
    m->DataLocalTexts = app->GetResources().LoadRecord<LocalTexts>("Data/LocalTexts");
    for (const char* set : {"a", "b"}) {
      DataFontSet fonts;
      for (std::string_view id : kLangIDs)
        fonts.arrayFonts.push_back(std::string("fonts/") + set + "_" + std::string(id));
      m->arrayFontSets.push_back(fonts);
    }
    if (app->GetResources().FileExists("Data/local_en", ".json"))
      m->defaultLocalVoice = app->GetResources().LoadRecord<LocalVoice>("Data/local_en");
    n->SetActive(true);
    return manager = m;
  }

  std::shared_ptr<engine::AudioClip> Clip(const std::string& path) {
    return app->GetResources().Load<engine::AudioClip>(path);
  }

  engine::Node* Fields() { return engine::Instantiate("templates/LocalFields", root); }
  static engine::UIText* TextOf(engine::Node* fields, const char* name) {
    return fields->Find(name)->GetComponent<engine::UIText>();
  }

  std::string LastPlayed() const {
    std::string file;
    for (auto& c : audio.Calls())
      if (c.op == Op::Play) file = c.file;
    return file;
  }
};

TEST_F(LanguageTest, AFirstStartUsesAndStoresEnglishAndALaterStartTheStoredLanguage) {
  StartManager();
  EXPECT_EQ(ManagerLanguage::LangID(), "en");
  EXPECT_EQ(ManagerLanguage::LangIndex(), 0);
  EXPECT_EQ(store->GetString(Keys::kLangID), "en");
  EXPECT_EQ(LocalVoice::InUse(), manager->defaultLocalVoice.get());

  store->SetString(Keys::kLangID, "ru");
  Boot();
  StartManager();
  EXPECT_EQ(ManagerLanguage::LangID(), "ru");
  EXPECT_EQ(ManagerLanguage::LangIndex(), 5);
  ASSERT_NE(LocalVoice::InUse(), nullptr);
  EXPECT_EQ(LocalVoice::InUse()->langID, "ru");
}

TEST_F(LanguageTest, ChoosingRussianRefillsEveryTextWithItsStringAndFontAndEverySprite) {
  StartManager();
  engine::Node* f = Fields();
  auto* sprite = f->Find("Flag")->GetComponent<LocalSprite>();
  for (int i = 0; i < 6; ++i) {
    auto s = std::make_shared<engine::Sprite>();
    s->path = "flag" + std::to_string(i);
    sprite->arraySprites.push_back(s);
  }
  sprite->SetSprite();
  auto* sr = f->Find("Flag")->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sr->GetSprite()->path, "flag0");
  EXPECT_EQ(TextOf(f, "Hello")->Text(), "Hello");
  EXPECT_EQ(TextOf(f, "Hello")->Font(), "fonts/a_en");
  f->Find("Score")->GetComponent<LocalTextField>()->SetParams({"3", "7"});
  // A field made after a change starts in the current language; a destroyed one is skipped.
  engine::Node* gone = Fields();
  engine::Destroy(gone);
  app->Step(kDt);

  ManagerLanguage::SetLanguage("ru");
  EXPECT_EQ(store->GetString(Keys::kLangID), "ru");
  EXPECT_EQ(TextOf(f, "Hello")->Text(), "Привет");
  EXPECT_EQ(TextOf(f, "Hello")->Font(), "fonts/a_ru");
  EXPECT_EQ(TextOf(f, "Score")->Text(), "3 из 7");
  EXPECT_EQ(TextOf(f, "Score")->Font(), "fonts/b_ru");
  EXPECT_EQ(TextOf(f, "Missing")->Text(), "kept");
  EXPECT_EQ(sr->GetSprite()->path, "flag5");
  engine::Node* later = Fields();
  EXPECT_EQ(TextOf(later, "Hello")->Text(), "Привет");
  EXPECT_EQ(ManagerLanguage::GetTextValue("hello"), "Привет");
  EXPECT_EQ(ManagerLanguage::GetTextValue("nope"), "#nope");
}

TEST_F(LanguageTest, ALanguageWithoutAVoiceSetEndsInEnglishStoredAndShown) {
  StartManager();
  engine::Node* f = Fields();
  ManagerLanguage::SetLanguage("ru");
  // "de" has no set; the others are no language at all and never name a file.
  for (const char* id : {"de", "xx", "../en", ""}) {
    SCOPED_TRACE(id);
    ManagerLanguage::SetLanguage("ru");
    ManagerLanguage::SetLanguage(id);
    EXPECT_EQ(ManagerLanguage::LangID(), "en");
    EXPECT_EQ(ManagerLanguage::LangIndex(), 0);
    EXPECT_EQ(store->GetString(Keys::kLangID), "en");
    EXPECT_EQ(TextOf(f, "Hello")->Text(), "Hello");
    EXPECT_EQ(TextOf(f, "Hello")->Font(), "fonts/a_en");
    EXPECT_EQ(LocalVoice::InUse(), manager->defaultLocalVoice.get());
  }
  EXPECT_GE(engine::LogCount(engine::LogLevel::Warning), 4);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);

  // A language for one run that falls back stores nothing either.
  store->SetString(Keys::kLangID, "ru");
  Boot();
  ManagerLanguage::SetRunLanguage("de");
  StartManager();
  EXPECT_EQ(ManagerLanguage::LangID(), "en");
  EXPECT_EQ(store->GetString(Keys::kLangID), "ru");
}

TEST_F(LanguageTest, WithoutTheEnglishSetTooItFallsBackOnceKeepsTheTextsAndPlaysPlainClips) {
  Boot(/*withEnglish=*/false);
  store->SetString(Keys::kLangID, "de");
  StartManager();
  engine::Node* f = Fields();
  EXPECT_EQ(ManagerLanguage::LangID(), "en");
  EXPECT_EQ(TextOf(f, "Hello")->Text(), "Hello");
  EXPECT_EQ(LocalVoice::InUse(), nullptr);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 3);  // de, en, the missing key
  ManagerSounds::PlayEffect("fx_tx_apple");
  EXPECT_EQ(LastPlayed(), ClipFile("sounds/voice_en/fx_tx_apple"));
  // A language that has its set still works.
  ManagerLanguage::SetLanguage("ru");
  EXPECT_EQ(TextOf(f, "Hello")->Text(), "Привет");
  ManagerSounds::PlayEffect("fx_tx_apple");
  EXPECT_EQ(LastPlayed(), ClipFile("sounds/voice_ru/fx_tx_apple"));
}

TEST_F(LanguageTest, EffectsPlayTheLanguagesVoiceByFileNameAndFallBackToTheEnglishClip) {
  StartManager();
  ManagerLanguage::SetLanguage("ru");
  struct Case {
    const char* asked;
    const char* heard;
  };
  for (Case c : {Case{"fx_tx_apple", "sounds/voice_ru/fx_tx_apple"},
                 Case{"sounds/voice_en/fx_tx_apple", "sounds/voice_ru/fx_tx_apple"},
                 Case{"fx_tx_ball", "sounds/voice_en/fx_tx_ball"}}) {
    SCOPED_TRACE(c.asked);
    ItemAudioSource* ch = ManagerSounds::PlayEffect(c.asked);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(LastPlayed(), ClipFile(c.heard));
    // Still reachable by the name it was asked by.
    EXPECT_EQ(ManagerSounds::GetPlayingAudioSource(c.asked), ch);
    ManagerSounds::StopSound(c.asked);
    EXPECT_EQ(ManagerSounds::GetPlayingAudioSource(c.asked), nullptr);
  }
  EXPECT_FLOAT_EQ(ManagerSounds::PlayEffect("fx_tx_apple")->dataSound->volume, 0.8f);
  app->Step(kDt);
  // Leaving Russian frees its set's clips.
  EXPECT_TRUE(audio.IsFileLoaded(ClipFile("sounds/voice_ru/fx_tx_apple")));
  ManagerSounds::StopAllSounds();
  ManagerLanguage::SetLanguage("en");
  EXPECT_FALSE(audio.IsFileLoaded(ClipFile("sounds/voice_ru/fx_tx_apple")));
  ManagerSounds::PlayEffect("fx_tx_apple");
  EXPECT_EQ(LastPlayed(), ClipFile("sounds/voice_en/fx_tx_apple"));
}

TEST_F(LanguageTest, PlaceholdersFillOnlyWithOneToThreeValues) {
  struct Case {
    std::vector<std::string> values;
    const char* out;
  };
  for (const Case& c :
       {Case{{}, "{0}+{1}+{2}"}, Case{{"a"}, "a+{1}+{2}"}, Case{{"a", "b"}, "a+b+{2}"},
        Case{{"a", "b", "c"}, "a+b+c"}, Case{{"a", "b", "c", "d"}, "{0}+{1}+{2}"}}) {
    SCOPED_TRACE(c.values.size());
    EXPECT_EQ(FormatLocalText("{0}+{1}+{2}", c.values), c.out);
  }
  EXPECT_EQ(FormatLocalText("{0}{", {"x"}), "x{");

  StartManager();
  auto* score = Fields()->Find("Score")->GetComponent<LocalTextField>();
  int changed = 0;
  score->CallBackChanged = [&] { ++changed; };
  EXPECT_TRUE(score->SetDataText(ManagerLanguage::GetTextData("score"), {"1", "2", "3", "4"}));
  EXPECT_EQ(score->Text->Text(), "{0} of {1}");
  EXPECT_TRUE(score->SetDataText(ManagerLanguage::GetTextData("score"), {"2", "5"}));
  EXPECT_EQ(score->Text->Text(), "2 of 5");
  EXPECT_FALSE(score->SetDataText(nullptr, {"9", "9"}));
  EXPECT_EQ(score->Text->Text(), "2 of 5");
  EXPECT_EQ(changed, 2);
}

// Texts set from code (the loading line, the gate's question) come from the table in the current
// language, and are the English fallback without a manager or with a key the table lacks.
TEST_F(LanguageTest, TextsSetFromCodeFollowTheLanguageAndFallBackToTheirEnglish) {
  EXPECT_EQ(ManagerLanguage::TextOr("hello", "Hi"), "Hi");
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
  StartManager();
  ManagerLanguage::SetLanguage("ru");
  EXPECT_EQ(ManagerLanguage::TextOr("hello", "Hi"), "Привет");
  EXPECT_EQ(FormatLocalText(ManagerLanguage::TextOr("score", "{0}/{1}"), {"1", "3"}), "1 из 3");
  EXPECT_EQ(ManagerLanguage::TextOr("missing", "Hi"), "Hi");
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 1);
}

// Another language's words may be wider than the rectangle authored for English: the font
// shrinks to fit, never below half, and a string that fits gets the authored size back.
TEST_F(LanguageTest, AStringWiderThanItsRectangleShrinksItsFontToFit) {
  engine::testing::RecordingBackend backend;  // ten pixels per byte at any pixel size
  app->SetRenderBackend(&backend);
  StartManager();
  for (auto& font : manager->arrayFontSets[1].arrayFonts) font = "fonts/Andika-Regular";
  auto* score = Fields()->Find("Score")->GetComponent<LocalTextField>();
  engine::UIText* t = score->Text.Get();
  ASSERT_FLOAT_EQ(t->FontSize(), 48);
  struct Case {
    std::string value;
    float size;
  };
  // "<value> of b" in a rectangle 100 wide: 48 * 100 / width * 0.98, at least 24.
  for (const Case& c : {Case{std::string(20, 'a'), 48 * 100 / (25 * 10 * 48 / 64.0f) * 0.98f},
                        Case{"1", 48}, Case{std::string(200, 'a'), 24}}) {
    SCOPED_TRACE(c.value);
    score->SetParams({c.value, "b"});
    EXPECT_NEAR(t->FontSize(), c.size, 0.01f);
  }
  app->SetRenderBackend(nullptr);
}

TEST_F(LanguageTest, AFlagSwitchesTheLanguageAndTheChooserTicksTheCurrentOne) {
  StartManager();
  engine::Node* f = Fields();
  auto* flag = f->Find("Ru")->GetComponent<ButtonFlag>();
  auto* chooser = f->AddComponent<LanguageChooser>();
  chooser->arrayFlags = {flag};
  chooser->Refresh();
  EXPECT_FALSE(flag->GO_Check->ActiveSelf());
  flag->OnPointerClick({});
  EXPECT_EQ(ManagerLanguage::LangID(), "ru");
  app->Step(kDt);
  EXPECT_TRUE(flag->GO_Check->ActiveSelf());
  EXPECT_EQ(flag->Image_Stroke->GetColor(), (engine::Color{1, 0.9137255f, 0.34117648f, 1}));
  ManagerLanguage::SetLanguage("en");
  app->Step(kDt);
  EXPECT_FALSE(flag->GO_Check->ActiveSelf());
  EXPECT_EQ(flag->Image_Stroke->GetColor(), engine::Color::White());
}

}  // namespace
}  // namespace WumoLibs::testing
