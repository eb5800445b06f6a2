// The component registry: authored "type" names -> factories, so scenes and templates can create
// components by name and clones can re-create a component of the same class.
//
// Register a component once, in any .cpp of any library (the libraries are shared, so the static
// registration is never dropped by the linker):
//
//   ENGINE_REGISTER_COMPONENT(SpriteRenderer);               // name "SpriteRenderer"
//   ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerTime);        // namespace dropped: "ManagerTime"
//   ENGINE_REGISTER_COMPONENT_AS(ItemBalloonV2, "ItemBalloon");
//
// The class needs a default constructor. Component::TypeName() answers from this registry by the
// object's dynamic type (typeid), so registered classes need no override; code-only classes
// answer "" and cannot be cloned.
//
// Plain records with Fields() that are held as resource fields (std::shared_ptr<DataLevel>) and
// loaded from data assets register with ENGINE_REGISTER_RECORD(SavedConent::DataLevel), so a
// resource field of that type loads "<path>.json" into a new record. Resources::LoadRecord<T>
// works without it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class Resources;

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();

  // The process-wide table. It only holds what static registration put there (class names and
  // factories), never per-app state.
  static ComponentRegistry& Instance();

  // Adds a type. A name taken by another class, or a class registered under a second name, is
  // logged and ignored (the first registration stays). Namespaces are dropped from `name`.
  bool Register(std::string_view name, std::type_index type, Factory factory);

  // A new default-constructed component of that registered name, or nullptr.
  std::unique_ptr<Component> Create(std::string_view name) const;
  // A new component of the same registered class, or nullptr.
  std::unique_ptr<Component> Create(std::type_index type) const;
  // The registered name of a class, or "" (the pointer stays valid for the whole process).
  const char* NameOf(std::type_index type) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    std::type_index type;
    Factory factory;
  };
  const Entry* FindByName(std::string_view name) const;
  const Entry* FindByType(std::type_index type) const;
  // unique_ptr keeps each name's storage fixed while the vector grows.
  std::vector<std::unique_ptr<Entry>> _entries;
};

// Record types that resource fields may hold: type -> "make one from this data asset".
class RecordRegistry {
 public:
  using Loader = std::shared_ptr<void> (*)(Resources&, const std::string& path);
  static RecordRegistry& Instance();
  void Register(std::type_index type, Loader loader);
  Loader Find(std::type_index type) const;

 private:
  std::vector<std::pair<std::type_index, Loader>> _loaders;
};

namespace detail {
template <class T>
std::unique_ptr<Component> MakeComponent() {
  return std::make_unique<T>();
}
template <class T>
std::shared_ptr<void> LoadRecordErased(Resources& r, const std::string& path);
}  // namespace detail

}  // namespace engine

#define ENGINE_REGISTRY_CAT2(a, b) a##b
#define ENGINE_REGISTRY_CAT(a, b) ENGINE_REGISTRY_CAT2(a, b)

#define ENGINE_REGISTER_COMPONENT_AS(Type, Name)                                                \
  namespace {                                                                                   \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engine_registered_, __COUNTER__) =            \
      ::engine::ComponentRegistry::Instance().Register(Name, typeid(Type),                      \
                                                       &::engine::detail::MakeComponent<Type>); \
  }                                                                                             \
  static_assert(true, "")

#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_COMPONENT_AS(Type, #Type)

// Needs platform/core/resources.h where it is used (it instantiates Resources::LoadRecord<T>).
#define ENGINE_REGISTER_RECORD(Type)                                                             \
  namespace {                                                                                    \
  [[maybe_unused]] const bool ENGINE_REGISTRY_CAT(engine_record_, __COUNTER__) =                 \
      (::engine::RecordRegistry::Instance().Register(typeid(Type),                               \
                                                     &::engine::detail::LoadRecordErased<Type>), \
       true);                                                                                    \
  }                                                                                              \
  static_assert(true, "")
