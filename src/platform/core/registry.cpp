/*
 * Keeps two process-wide tables: component names and classes to factories, and record classes to
 * loaders. Registration appends entries that stay for good, and lookups scan them in order, giving
 * null or an empty string when nothing matches. A component finds its own type name through the
 * same table that creates it by name.
 */
#include "platform/core/registry.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  // Built on first use, so registrations from static initialisers of any library see it.
  static ComponentRegistry registry;
  return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::FindByName(std::string_view name) const {
  for (auto& e : _entries)
    if (e->name == name) return e.get();
  return nullptr;
}

const ComponentRegistry::Entry* ComponentRegistry::FindByType(std::type_index type) const {
  for (auto& e : _entries)
    if (e->type == type) return e.get();
  return nullptr;
}

bool ComponentRegistry::Register(std::string_view name, std::type_index type, Factory factory) {
  // Cuts after the last "::", so "A::B::C" is stored as "C", and "X::C" would then clash with it.
  // "A::" leaves nothing and is rejected below.
  if (size_t colon = name.rfind("::"); colon != std::string_view::npos)
    name.remove_prefix(colon + 2);
  if (name.empty() || !factory) {
    LogError("ComponentRegistry: a registration has no name or no factory");
    return false;
  }
  if (const Entry* e = FindByName(name)) {
    // Repeating the same pair succeeds without adding a second entry; the first factory stays.
    if (e->type == type) return true;
    LogError("ComponentRegistry: the name '" + std::string(name) +
             "' is already registered for another class; keeping the first");
    return false;
  }
  // The name is free here, so a match means the class has another name. Refusing it keeps NameOf
  // unambiguous.
  if (const Entry* e = FindByType(type)) {
    LogError("ComponentRegistry: class already registered as '" + e->name + "', not also as '" +
             std::string(name) + "'");
    return false;
  }
  _entries.push_back(std::make_unique<Entry>(Entry{std::string(name), type, factory}));
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const Entry* e = FindByName(name);
  return e ? e->factory() : nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::type_index type) const {
  const Entry* e = FindByType(type);
  return e ? e->factory() : nullptr;
}

const char* ComponentRegistry::NameOf(std::type_index type) const {
  const Entry* e = FindByType(type);
  return e ? e->name.c_str() : "";
}

bool ComponentRegistry::Has(std::string_view name) const { return FindByName(name) != nullptr; }

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& e : _entries) out.push_back(e->name);
  // Entries sit in registration order, which can vary with static initialisation across source
  // files; sorting hides that.
  std::sort(out.begin(), out.end());
  return out;
}

RecordRegistry& RecordRegistry::Instance() {
  static RecordRegistry registry;
  return registry;
}

void RecordRegistry::Register(std::type_index type, Loader loader) {
  // A repeated type keeps its first loader, with no log line.
  for (auto& [t, l] : _loaders)
    if (t == type) return;
  _loaders.emplace_back(type, loader);
}

RecordRegistry::Loader RecordRegistry::Find(std::type_index type) const {
  for (auto& [t, l] : _loaders)
    if (t == type) return l;
  return nullptr;
}

// Declared in component.h: the name comes from the registry, so registered classes need no
// override of their own.
const char* Component::TypeName() const {
  // typeid sees the most derived class, except during construction or destruction, when it sees
  // the class whose constructor or destructor is running.
  return ComponentRegistry::Instance().NameOf(typeid(*this));
}

}  // namespace engine
