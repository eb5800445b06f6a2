// The authored text table and the chooser, checked against the fonts the language manager loads:
// every key has six non-empty strings and every character has a glyph in each language's font
// (a Cyrillic string must render, not boxes).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "lib/local/local_texts.h"

namespace WumoLibs::testing {
namespace {

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Be(const std::vector<uint8_t>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | (at + size_t(i) < d.size() ? d[at + size_t(i)] : 0);
  return v;
}

// The code points a TrueType font maps to a glyph (its cmap's Unicode subtables, formats 4 and 12).
std::set<uint32_t> MappedCodePoints(const std::vector<uint8_t>& f) {
  std::set<uint32_t> out;
  uint32_t cmap = 0;
  for (uint32_t i = 0, n = Be(f, 4, 2); i < n; ++i)
    if (Be(f, 12 + 16 * i, 4) == 0x636d6170) cmap = Be(f, 12 + 16 * i + 8, 4);
  if (!cmap) return out;
  for (uint32_t i = 0, n = Be(f, cmap + 2, 2); i < n; ++i) {
    uint32_t platform = Be(f, cmap + 4 + 8 * i, 2);
    if (platform != 0 && platform != 3) continue;
    size_t t = cmap + Be(f, cmap + 4 + 8 * i + 4, 4);
    uint32_t format = Be(f, t, 2);
    if (format == 4) {
      uint32_t segs = Be(f, t + 6, 2) / 2;
      size_t ends = t + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
             offsets = deltas + 2 * segs;
      for (uint32_t s = 0; s < segs; ++s) {
        uint32_t end = Be(f, ends + 2 * s, 2), start = Be(f, starts + 2 * s, 2);
        uint32_t delta = Be(f, deltas + 2 * s, 2), ro = Be(f, offsets + 2 * s, 2);
        for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
          // Without a range offset the glyph is c + delta; with one, a looked-up glyph + delta.
          uint32_t g = ro ? Be(f, offsets + 2 * s + ro + 2 * (c - start), 2) : c;
          if (g && ((g + delta) & 0xFFFF)) out.insert(c);
        }
      }
    } else if (format == 12) {
      for (uint32_t g = 0, n12 = Be(f, t + 12, 4); g < n12; ++g) {
        uint32_t start = Be(f, t + 16 + 12 * g, 4), end = Be(f, t + 20 + 12 * g, 4);
        for (uint32_t c = start; c <= end; ++c) out.insert(c);
      }
    }
  }
  return out;
}

// The code points of a UTF-8 text, without colour tags and line breaks.
std::vector<uint32_t> Visible(const std::string& s) {
  std::vector<uint32_t> out;
  bool tag = false;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    uint32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < len && i + size_t(k) < s.size(); ++k)
      c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
    i += size_t(len);
    if (c == '<') tag = true;
    if (!tag && c != '\n') out.push_back(c);
    if (c == '>') tag = false;
  }
  return out;
}

TEST(LocalTextsContent, EveryTextHasSixStringsAndEveryCharacterAGlyphInItsLanguagesFont) {
  const std::string assets = POPRIDE_ASSET_DIR;
  nlohmann::json table = ReadJson(assets + "/Data/LocalTexts.json");
  nlohmann::json manager = ReadJson(assets + "/templates/ManagerLanguage.json");
  nlohmann::json chooser = ReadJson(assets + "/templates/ui/LanguageChooser.json");
  ASSERT_TRUE(table.is_object() && manager.is_object() && chooser.is_object());
  const nlohmann::json& fontSets = manager["components"][0]["arrayFontSets"];
  ASSERT_FALSE(fontSets.empty());

  std::set<std::string> keys;
  for (const auto& t : table["arrayTexts"]) {
    std::string key = t["key"];
    EXPECT_TRUE(keys.insert(key).second) << "key twice: " << key;
    ASSERT_EQ(t["arrayLocalTexts"].size(), kLangIDs.size()) << key;
    for (const auto& s : t["arrayLocalTexts"]) EXPECT_FALSE(s.get<std::string>().empty()) << key;
  }
  // The chooser's names, each in every font (it is shown whatever the language).
  std::vector<std::string> names;
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
    for (const auto& c : node.value("components", nlohmann::json::array()))
      if (c["type"] == "UIText") names.push_back(c["text"]);
    for (const auto& child : node.value("children", nlohmann::json::array())) collect(child);
  };
  collect(chooser);
  EXPECT_EQ(names.size(), 2 * kLangIDs.size()) << "a name and a tick per language";

  for (const auto& set : fontSets) {
    ASSERT_EQ(set["arrayFonts"].size(), kLangIDs.size());
    for (size_t lang = 0; lang < kLangIDs.size(); ++lang) {
      std::string font = set["arrayFonts"][lang];
      std::vector<uint8_t> data = ReadFile(std::string(POPRIDE_BAKED_DIR) + "/" + font + ".ttf");
      ASSERT_FALSE(data.empty()) << font;
      std::set<uint32_t> mapped = MappedCodePoints(data);
      ASSERT_TRUE(mapped.count(U'A')) << font << ": cmap not read";
      std::vector<std::string> texts = names;
      for (const auto& t : table["arrayTexts"]) texts.push_back(t["arrayLocalTexts"][lang]);
      for (const std::string& s : texts)
        for (uint32_t c : Visible(s))
          EXPECT_TRUE(mapped.count(c))
              << font << " has no glyph U+" << std::hex << c << " of '" << s << "'";
    }
  }
}

// Every text field of every template and scene names a key of the table, and the text it was
// authored with is that key's English string (so the English in a generator and in the table
// cannot drift apart unnoticed).
TEST(LocalTextsContent, EveryLocalTextFieldNamesAKeyWhoseEnglishIsTheAuthoredText) {
  const std::filesystem::path assets = POPRIDE_ASSET_DIR;
  nlohmann::json table = ReadJson((assets / "Data/LocalTexts.json").string());
  std::map<std::string, std::string> english;
  for (const auto& t : table["arrayTexts"]) english[t["key"]] = t["arrayLocalTexts"][0];
  int fields = 0;
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& node, const std::string& file) {
        if (!node.is_object()) return;
        const nlohmann::json* authored = nullptr;
        std::string key;
        bool local = false;
        static const nlohmann::json kNone = nlohmann::json::array();
        const nlohmann::json& comps = node.contains("components") ? node["components"] : kNone;
        for (const auto& c : comps) {
          if (!c.is_object()) continue;
          if (c.value("type", "") == "UIText") authored = &c;
          if (c.value("type", "") == "LocalTextField") local = true, key = c.value("key", "");
        }
        if (local) {
          ++fields;
          auto it = english.find(key);
          EXPECT_NE(it, english.end()) << file << ": no text under the key '" << key << "'";
          if (it != english.end() && authored && !authored->value("text", "").empty())
            EXPECT_EQ(authored->value("text", ""), it->second) << file << ": " << key;
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, file);
      };
  for (const char* folder : {"templates", "scenes"})
    for (const auto& f : std::filesystem::recursive_directory_iterator(assets / folder))
      if (f.path().extension() == ".json") walk(ReadJson(f.path().string()), f.path().string());
  EXPECT_GE(fields, 3) << "the gate, the exit hint and the grown-ups' labels at least";
}

// Every key the code asks for by name (ManagerLanguage::TextOr("key", ...)) is in the table; a key
// built from parts ("notification_" + n) is left to its own code.
TEST(LocalTextsContent, EveryKeyTheCodeAsksForIsInTheTable) {
  const std::filesystem::path assets = POPRIDE_ASSET_DIR;
  nlohmann::json table = ReadJson((assets / "Data/LocalTexts.json").string());
  std::set<std::string> keys;
  for (const auto& t : table["arrayTexts"]) keys.insert(t["key"]);
  const std::string call = "TextOr(\"";
  int asked = 0;
  for (const auto& f :
       std::filesystem::recursive_directory_iterator(assets.parent_path() / "src")) {
    if (f.path().extension() != ".cpp") continue;
    std::ifstream in(f.path());
    std::string code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
      size_t from = at + call.size(), to = code.find('"', from);
      std::string key = code.substr(from, to - from);
      if (code.compare(to + 1, 2, " +") == 0) continue;
      ++asked;
      EXPECT_TRUE(keys.count(key))
          << f.path().string() << ": no text under the key '" << key << "'";
    }
  }
  EXPECT_GE(asked, 5);
}

}  // namespace
}  // namespace WumoLibs::testing
