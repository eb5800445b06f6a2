// The letters follow the language's alphabet, each with its own resume index. The Russian set
// here is a fixture of 33 letters (tests/balloons/data).
#include <gtest/gtest.h>

#include "balloon_ride_fixture.h"
#include "content/data_level.h"
#include "lib/local/local_letters.h"
#include "lib/local/manager_language.h"
#include "lib/persisted_keys.h"

namespace popride::testing {
namespace {

namespace Keys = WumoLibs::PersistedKeys;

struct LettersByLanguage : BalloonRide {
  void SetUp() override {
    extraRoots = {POPRIDE_TEST_DATA};
    Boot();
  }
  void Quiet(const std::string& main) {
    Ride(main, "Safari", BalloonMode::ANGLE);
    sys->SetState(2);
  }
  void Language(const char* id) { WumoLibs::ManagerLanguage::SetLanguage(id, false, false); }
};

TEST_F(LettersByLanguage, EachAlphabetHasItsSetAndKey) {
  struct Case {
    const char* lang;
    const char* set;
    std::string_view key;
  };
  for (Case c :
       {Case{"en", "letters", Keys::kIndexLetters}, Case{"pt", "letters", Keys::kIndexLetters},
        Case{"fr", "letters", Keys::kIndexLetters}, Case{"sp", "letters_sp", Keys::kIndexLettersSp},
        Case{"de", "letters_de", Keys::kIndexLettersDe},
        Case{"ru", "letters_ru", Keys::kIndexLettersRu}}) {
    EXPECT_EQ(WumoLibs::LettersSetID(c.lang), c.set) << c.lang;
    EXPECT_EQ(WumoLibs::LettersIndexKey(c.lang), c.key) << c.lang;
    // Built keys can never be taken over from outside.
    EXPECT_TRUE(Keys::IsReservedStoreKey(c.key)) << c.lang;
  }
}

TEST_F(LettersByLanguage, TheLettersSetFollowsTheLanguage) {
  Language("ru");
  auto ru = SavedConent::DataLevel::Load("letters");
  ASSERT_NE(ru, nullptr);
  EXPECT_EQ(ru->arrayElements.size(), 33u);
  EXPECT_EQ(ru->arrayElements[0].elementID, "А");
  // German comes from the game's own assets: A-Z and then its umlauts, without a warning.
  Language("de");
  engine::ResetSinks();
  auto de = SavedConent::DataLevel::Load("letters");
  ASSERT_NE(de, nullptr);
  ASSERT_EQ(de->arrayElements.size(), 29u);
  EXPECT_EQ(de->arrayElements[28].elementID, "Ü");
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
  Language("en");
  EXPECT_EQ(SavedConent::DataLevel::Load("letters")->arrayElements[0].elementID, "A");
}

TEST_F(LettersByLanguage, EachAlphabetResumesFromItsOwnIndexNeverPastItsEnd) {
  // Russian progress at 30, then an English ride: English resumes from its own index.
  struct Case {
    const char* lang;
    int storedRu, storedEn;
    int start;
    std::string_view written;
  };
  for (Case c :
       {Case{"ru", 30, 0, 12, Keys::kIndexLettersRu}, Case{"en", 30, 0, 0, Keys::kIndexLetters},
        Case{"en", 30, 20, 12, Keys::kIndexLetters},
        Case{"ru", 33, 20, 0, Keys::kIndexLettersRu}}) {
    SCOPED_TRACE(::testing::Message() << c.lang << " ru " << c.storedRu << " en " << c.storedEn);
    Boot();
    Language(c.lang);
    store->SetInt(Keys::kIndexLettersRu, c.storedRu);
    store->SetInt(Keys::kIndexLetters, c.storedEn);
    Quiet("letters");
    EXPECT_EQ(sys->IndexValue(), c.start);
    ItemBalloon* b = Raise(SavedConent::BalloonType::value, {0, 0});
    ASSERT_NE(b, nullptr);
    Down({0, 0});
    Frames(1);
    EXPECT_EQ(store->GetInt(c.written), c.start + 1) << "stored under the alphabet's key";
    std::string_view other =
        c.written == Keys::kIndexLetters ? Keys::kIndexLettersRu : Keys::kIndexLetters;
    EXPECT_EQ(store->GetInt(other), other == Keys::kIndexLetters ? c.storedEn : c.storedRu);
  }
}

}  // namespace
}  // namespace popride::testing
