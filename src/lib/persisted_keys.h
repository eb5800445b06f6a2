// Every key the game keeps in the key-value store, with the value a read gives when the key is
// absent. Code reads and writes these names only through the constants below, so this list is
// the whole of the saved state.
//
// Some keys are built from ids that arrive from the remote settings (another app's id, an
// experiment id). IsReservedStoreKey() tells whether an id would land on one of the game's own
// keys; such an id is refused where it enters (see services/server_settings.h), so a server can
// never overwrite the child's saved state.
#pragma once

#include <string>
#include <string_view>

namespace WumoLibs::PersistedKeys {

// Launches so far, this one included.
inline constexpr std::string_view kSessionCount = "SessionCount";
inline constexpr int kSessionCountDefault = 0;
// Balloon set chosen last (string).
inline constexpr std::string_view kContentID = "ContentID";
inline constexpr std::string_view kContentIDDefault = "letters";
// 1 once the rate link was followed.
inline constexpr std::string_view kCustomDone = "CustomDone";
inline constexpr int kCustomDoneDefault = 0;
// Value-balloon pops, counted in pairs.
inline constexpr std::string_view kFinishGameCount = "FinishGameCount";
inline constexpr int kFinishGameCountDefault = 0;
// Progress through the "letters" set, one key per alphabet: the Latin A-Z (English, Portuguese,
// French), then the Spanish, German and Russian ones.
inline constexpr std::string_view kIndexLetters = "index_letters";
inline constexpr std::string_view kIndexLettersSp = "index_letters_sp";
inline constexpr std::string_view kIndexLettersDe = "index_letters_de";
inline constexpr std::string_view kIndexLettersRu = "index_letters_ru";
inline constexpr int kIndexLettersDefault = 0;
// Chosen language (string).
inline constexpr std::string_view kLangID = "langID";
inline constexpr std::string_view kLangIDDefault = "en";
// Sound switches: 1 on, 0 off.
inline constexpr std::string_view kSoundOn = "SoundOn";
inline constexpr std::string_view kSoundOnEffects = "SoundOnEffects";
inline constexpr std::string_view kSoundOnBackgrounds = "SoundOnBackgrounds";
inline constexpr int kSoundDefault = 1;
// First share link / first install link already reported.
inline constexpr std::string_view kIsFirstTime1 = "IsFirstTime1";
inline constexpr std::string_view kIsFirstTime2 = "IsFirstTime2";
inline constexpr int kIsFirstTimeDefault = 0;
// 1 once the installed-apps statistics were sent.
inline constexpr std::string_view kInstStats = "inst_stats";
inline constexpr int kInstStatsDefault = 0;

// Toddler-safe window at start: 1 on, 0 off (read at start, so a change counts from the next one).
inline constexpr std::string_view kKiosk = "kiosk";
inline constexpr int kKioskDefault = 0;
// Anonymous usage statistics may go to the collector: 1 yes, 0 no (off until a grown-up says so).
inline constexpr std::string_view kShareStats = "ShareStats";
inline constexpr int kShareStatsDefault = 0;

// "TestDone" + experiment id: 1 once that experiment was shown.
inline constexpr std::string_view kTestDonePrefix = "TestDone";
inline constexpr int kTestDoneDefault = 0;
// Other app id + "_try": how many times that app's promotion was tried.
inline constexpr std::string_view kTrySuffix = "_try";
inline constexpr int kTryDefault = -1;
// Other app id itself (string): how that app's install was reached.
inline constexpr std::string_view kOtherAppDefault = "0";

inline std::string TestDoneKey(std::string_view testID) {
  return std::string(kTestDonePrefix) + std::string(testID);
}
inline std::string TryKey(std::string_view appID) {
  return std::string(appID) + std::string(kTrySuffix);
}

// The keys of fixed name.
inline constexpr std::string_view kFixedKeys[] = {
    kSessionCount,   kContentID,      kCustomDone,     kFinishGameCount,    kIndexLetters,
    kLangID,         kSoundOn,        kSoundOnEffects, kSoundOnBackgrounds, kIsFirstTime1,
    kIsFirstTime2,   kInstStats,      kKiosk,          kShareStats,         kIndexLettersSp,
    kIndexLettersDe, kIndexLettersRu,
};

// True when `id` is one of the fixed keys or has the shape of a built key ("TestDone…",
// "…_try"): an id from outside that may be used as, or in, a store key must not be one.
inline bool IsReservedStoreKey(std::string_view id) {
  for (std::string_view k : kFixedKeys)
    if (id == k) return true;
  if (id.substr(0, kTestDonePrefix.size()) == kTestDonePrefix) return true;
  if (id.size() >= kTrySuffix.size() && id.substr(id.size() - kTrySuffix.size()) == kTrySuffix)
    return true;
  return false;
}

}  // namespace WumoLibs::PersistedKeys
