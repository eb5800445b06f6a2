// The language list and the localised data records: the text table (LocalTexts, a data asset,
// "Data/LocalTexts"), its entries (DataText, one string per language) and the font sets
// (DataFontSet, one font per language). A language's index selects its string, font and sprite
// everywhere.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace WumoLibs {

// The languages, in index order.
inline constexpr std::array<std::string_view, 6> kLangIDs = {"en", "sp", "pt", "fr", "de", "ru"};
inline constexpr std::string_view kDefaultLangID = "en";

// The index of a language id, or -1 for anything else.
int LangIndexOf(std::string_view langID);

struct DataText {
  std::string key;
  std::vector<std::string> arrayLocalTexts;  // one per language index

  // A record with `size` empty strings.
  static DataText Create(std::string key, int size);
  // The string of that language index ("" when the record has none for it).
  const std::string& Get(int langIndex) const;

  void Fields(engine::FieldVisitor& f);
};

struct LocalTexts {
  std::vector<DataText> arrayTexts;

  // The first entry with that key, or none (valid while this table lives).
  const DataText* Find(std::string_view key) const;

  void Fields(engine::FieldVisitor& f);
};

struct DataFontSet {
  std::vector<std::string> arrayFonts;  // font resource paths, one per language index

  void Fields(engine::FieldVisitor& f);
};

// Fills {0}, {1}, {2} with the values when there are exactly 1, 2 or 3 of them; with any other
// number the text comes back unchanged, placeholders and all.
std::string FormatLocalText(std::string_view text, const std::vector<std::string>& values);

}  // namespace WumoLibs
