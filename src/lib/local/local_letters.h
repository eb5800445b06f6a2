// The letters follow the language: each alphabet has its own letters set and its own resume
// index, so a resume never lands past the end of another alphabet.
//   en, pt, fr: "letters" (A-Z), "index_letters"
//   sp: "letters_sp", de: "letters_de", ru: "letters_ru", each with "index_letters_<id>"
#pragma once

#include <string>
#include <string_view>

namespace WumoLibs {

inline constexpr std::string_view kLettersSetID = "letters";

// The set id the letters of that language load from.
std::string LettersSetID(std::string_view langID);
// The store key of that language's letters progress.
std::string_view LettersIndexKey(std::string_view langID);
// The same for the current language.
std::string LettersSetID();
std::string_view LettersIndexKey();

}  // namespace WumoLibs
