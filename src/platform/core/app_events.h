// What the operating system tells the app about itself: focus gained or lost, sent to the
// background or back (paused), and asked to quit. The platform backend reports these; the sound
// manager, the app shell and anything else listen. Reached as Engine::Current()->GetAppEvents().
//
// Notifications only go out on a change (a second "focus lost" in a row is dropped), so listeners
// may count on alternating values. Adding or removing listeners from inside a notification is
// safe: a listener removed during a notification is not called again, one added is called from
// the next notification on.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class AppEventListener {
 public:
  virtual ~AppEventListener() = default;
  virtual void FocusChanged(bool hasFocus) {}
  virtual void Paused(bool paused) {}
  virtual void QuitRequested() {}
};

class AppEvents {
 public:
  void AddListener(AppEventListener* l) {
    if (l && std::find(_listeners.begin(), _listeners.end(), l) == _listeners.end())
      _listeners.push_back(l);
  }
  void RemoveListener(AppEventListener* l) {
    auto it = std::find(_listeners.begin(), _listeners.end(), l);
    if (it == _listeners.end()) return;
    if (_dispatching > 0) {
      *it = nullptr;  // compacted once the outermost notification is over
    } else {
      _listeners.erase(it);
    }
  }

  bool HasFocus() const { return _focus; }
  bool IsPaused() const { return _paused; }
  bool IsQuitRequested() const { return _quit; }

  // Called by the platform backend.
  void NotifyFocus(bool hasFocus) {
    if (hasFocus == _focus) return;
    _focus = hasFocus;
    Dispatch([&](AppEventListener* l) { l->FocusChanged(hasFocus); });
  }
  void NotifyPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    Dispatch([&](AppEventListener* l) { l->Paused(paused); });
  }
  void NotifyQuit() {
    if (_quit) return;
    _quit = true;
    Dispatch([](AppEventListener* l) { l->QuitRequested(); });
  }

 private:
  template <class F>
  void Dispatch(F&& call) {
    ++_dispatching;
    // By index: listeners added during the loop are not called this time.
    for (size_t i = 0, n = _listeners.size(); i < n; ++i)
      if (_listeners[i]) call(_listeners[i]);
    if (--_dispatching == 0)
      _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), nullptr),
                       _listeners.end());
  }

  std::vector<AppEventListener*> _listeners;
  int _dispatching = 0;
  bool _focus = true;
  bool _paused = false;
  bool _quit = false;
};

}  // namespace engine
