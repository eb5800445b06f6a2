/*
 * Maps a language id to its letters set and to the key of its letters progress; ids other than sp,
 * de and ru share the plain pair.
 */
#include "lib/local/local_letters.h"

#include "lib/local/manager_language.h"
#include "lib/persisted_keys.h"

namespace WumoLibs {
namespace Keys = PersistedKeys;

std::string LettersSetID(std::string_view langID) {
  // Keep these ids in step with LettersIndexKey, or a set would be paired with another alphabet's
  // progress.
  if (langID == "sp" || langID == "de" || langID == "ru")
    return std::string(kLettersSetID) + "_" + std::string(langID);
  return std::string(kLettersSetID);
}

std::string_view LettersIndexKey(std::string_view langID) {
  if (langID == "sp") return Keys::kIndexLettersSp;
  if (langID == "de") return Keys::kIndexLettersDe;
  if (langID == "ru") return Keys::kIndexLettersRu;
  return Keys::kIndexLetters;
}

std::string LettersSetID() { return LettersSetID(ManagerLanguage::LangID()); }
std::string_view LettersIndexKey() { return LettersIndexKey(ManagerLanguage::LangID()); }

}  // namespace WumoLibs
