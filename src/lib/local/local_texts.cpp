/*
 * Finds localised strings by key and language index, and fills numbered placeholders in them. A
 * miss is reported in the return value: -1 for an unknown language id, null for an unknown key, an
 * empty string for an index outside the entry.
 */
#include "lib/local/local_texts.h"

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace WumoLibs {

int LangIndexOf(std::string_view langID) {
  for (size_t i = 0; i < kLangIDs.size(); ++i)
    if (kLangIDs[i] == langID) return int(i);
  return -1;
}

DataText DataText::Create(std::string key, int size) {
  DataText t;
  t.key = std::move(key);
  t.arrayLocalTexts.assign(size_t(size > 0 ? size : 0), std::string());
  return t;
}

const std::string& DataText::Get(int langIndex) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  if (langIndex < 0 || size_t(langIndex) >= arrayLocalTexts.size()) return kNone;
  return arrayLocalTexts[size_t(langIndex)];
}

void DataText::Fields(engine::FieldVisitor& f) {
  f("key", key);
  f("arrayLocalTexts", arrayLocalTexts);
}

const DataText* LocalTexts::Find(std::string_view key) const {
  for (const DataText& t : arrayTexts)
    if (t.key == key) return &t;
  return nullptr;
}

void LocalTexts::Fields(engine::FieldVisitor& f) { f("arrayTexts", arrayTexts); }

void DataFontSet::Fields(engine::FieldVisitor& f) { f("arrayFonts", arrayFonts); }

std::string FormatLocalText(std::string_view text, const std::vector<std::string>& values) {
  if (values.empty() || values.size() > 3) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Matches a single digit between braces: with two values {1} is replaced, while {2} and {10}
    // are copied as they stand. Inserted values are not scanned again.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
        size_t(text[i + 1] - '0') < values.size()) {
      out += values[size_t(text[i + 1] - '0')];
      // With the loop's own step this passes all three characters.
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace WumoLibs

ENGINE_REGISTER_RECORD(WumoLibs::LocalTexts);
