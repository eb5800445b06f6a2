// Base of everything that lives in the scene tree, and Ref<T>: the one safe way to hold an
// object you do not own. A Ref reads as empty once its object is destroyed (even while the
// memory is still waiting for the end-of-frame sweep) or freed.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
  bool destroyed = false;
};

class Object {
 public:
  Object() : _life(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // True from the moment Destroy() was asked for.
  bool IsDestroyed() const { return _life->destroyed; }
  const std::shared_ptr<LifeToken>& Life() const { return _life; }

 protected:
  void MarkDestroyed() { _life->destroyed = true; }

 private:
  std::shared_ptr<LifeToken> _life;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Reset(p); }  // NOLINT: a Ref is built from a plain pointer everywhere
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {  // NOLINT
    Reset(o.Get());
  }

  void Reset(T* p = nullptr) {
    _p = p;
    if (p) {
      const auto& life = static_cast<const Object*>(p)->Life();
      _token = life.get();
      _weak = life;
    } else {
      _token = nullptr;
      _weak.reset();
    }
  }

  // The object, or nullptr once it is destroyed or freed.
  T* Get() const { return (_p && !_weak.expired() && !_token->destroyed) ? _p : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  // The pointer as stored, alive or not: for identity keys only, never to dereference.
  const T* Raw() const { return _p; }
  // True while the memory exists, even if Destroy() was asked for.
  bool MemoryAlive() const { return _p && !_weak.expired(); }

 private:
  T* _p = nullptr;
  LifeToken* _token = nullptr;
  std::weak_ptr<LifeToken> _weak;
};

}  // namespace engine
