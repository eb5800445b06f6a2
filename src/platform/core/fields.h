// Authored fields. A component lists its fields once:
//
//   void Fields(FieldVisitor& f) override {
//     f("_speed", _speed);            // bool, int, float, double, string, Vec2, Vec3, Color
//     f("_mode", _mode);              // any enum (authored as its integer value or name)
//     f("TR_X", _trX);                // Ref<Node> / Ref<SomeComponent>: a node path in the file
//     f("arrayGO", _arrayGO);         // std::vector of any of these
//     f("data", _record);             // a struct with its own `void Fields(FieldVisitor&)`
//     f("sprite", _sprite);           // std::shared_ptr<R> of a resource type: a resource path
//   }
//
// The same list drives loading from JSON and cloning, so the two never disagree.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Node;
class Component;
class FieldVisitor;

// A reference field, type-erased so the visitor can resolve and remap it.
struct RefSlot {
  virtual ~RefSlot() = default;
  // Points the field at the node, or at the node's component of the field's type. False when the
  // node lacks such a component (the field is left empty).
  virtual bool AssignFromNode(Node* n) = 0;
  // The object the field points at now (node or component), or nullptr.
  virtual Object* Current() const = 0;
  // Points the field at an object of the right kind; false when the kind does not match.
  virtual bool AssignObject(Object* o) = 0;
  virtual bool IsNodeRef() const = 0;
};

// A resource field (shared_ptr<R>), loaded by path through the Resources registry.
struct ResourceSlot {
  virtual ~ResourceSlot() = default;
  virtual std::type_index Type() const = 0;
  virtual std::shared_ptr<void> Get() const = 0;
  virtual void Set(std::shared_ptr<void> value) = 0;
};

// A std::vector field of any supported element type.
struct ArraySlot {
  virtual ~ArraySlot() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  // Visits element i as an unnamed value (name == nullptr).
  virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

// A nested record with its own Fields().
struct StructSlot {
  virtual ~StructSlot() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // A name of nullptr means "the current value" (an array element).
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vec2& v) = 0;
  virtual void Visit(const char* name, Vec3& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  // Enums: the integer value; enumNames (nullptr-terminated, may be null) lets JSON name them.
  virtual void VisitEnum(const char* name, int& v, const char* const* enumNames) = 0;
  virtual void VisitRef(const char* name, RefSlot& ref) = 0;
  virtual void VisitResource(const char* name, ResourceSlot& res) = 0;
  virtual void VisitArray(const char* name, ArraySlot& arr) = 0;
  virtual void VisitStruct(const char* name, StructSlot& s) = 0;

  template <class T>
  void operator()(const char* name, T& value);
};

// Optional: give an enum authored names by specialising this (values 0..n-1 in order).
template <class E>
struct EnumNames {
  static constexpr const char* const* names = nullptr;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct RefSlotT final : RefSlot {
  Ref<T>& ref;
  explicit RefSlotT(Ref<T>& r) : ref(r) {}
  bool AssignFromNode(Node* n) override;
  Object* Current() const override { return const_cast<std::remove_const_t<T>*>(ref.Get()); }
  bool AssignObject(Object* o) override {
    if (!o) {
      ref.Reset();
      return true;
    }
    auto* t = dynamic_cast<T*>(o);
    ref.Reset(t);
    return t != nullptr;
  }
  bool IsNodeRef() const override { return std::is_same_v<T, Node>; }
};

template <class R>
struct ResourceSlotT final : ResourceSlot {
  std::shared_ptr<R>& p;
  explicit ResourceSlotT(std::shared_ptr<R>& x) : p(x) {}
  std::type_index Type() const override { return typeid(R); }
  std::shared_ptr<void> Get() const override { return p; }
  void Set(std::shared_ptr<void> v) override { p = std::static_pointer_cast<R>(v); }
};

template <class T>
struct ArraySlotT final : ArraySlot {
  std::vector<T>& v;
  explicit ArraySlotT(std::vector<T>& x) : v(x) {}
  size_t Size() const override { return v.size(); }
  void Resize(size_t n) override { v.resize(n); }
  void VisitElement(size_t i, FieldVisitor& vis) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = v[i];
      vis(nullptr, b);
      v[i] = b;
    } else {
      vis(nullptr, v[i]);
    }
  }
};

template <class T>
struct StructSlotT final : StructSlot {
  T& t;
  explicit StructSlotT(T& x) : t(x) {}
  void VisitFields(FieldVisitor& vis) override { t.Fields(vis); }
};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color>) {
    Visit(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    int i = static_cast<int>(value);
    VisitEnum(name, i, EnumNames<T>::names);
    value = static_cast<T>(i);
  } else if constexpr (detail::IsRef<T>::value) {
    using Target = std::remove_reference_t<decltype(*value.Get())>;
    detail::RefSlotT<Target> slot(value);
    VisitRef(name, slot);
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    detail::ResourceSlotT<typename T::element_type> slot(value);
    VisitResource(name, slot);
  } else if constexpr (detail::IsVector<T>::value) {
    detail::ArraySlotT<typename T::value_type> slot(value);
    VisitArray(name, slot);
  } else if constexpr (HasFields<T>) {
    detail::StructSlotT<T> slot(value);
    VisitStruct(name, slot);
  } else {
    static_assert(sizeof(T) == 0, "field type not supported by FieldVisitor");
  }
}

}  // namespace engine

// RefSlotT::AssignFromNode needs the full Node.
#include "platform/core/node.h"

template <class T>
bool engine::detail::RefSlotT<T>::AssignFromNode(Node* n) {
  if constexpr (std::is_same_v<T, Node>) {
    ref.Reset(n);
    return n != nullptr;
  } else {
    T* c = n ? n->GetComponent<T>() : nullptr;
    ref.Reset(c);
    return c != nullptr;
  }
}
