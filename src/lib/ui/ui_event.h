// Click events of the buttons: authored calls (a node and the name of a handler on it) plus
// listeners added in code.
//
// Authored as a list of calls:
//   "onClick": [{"target": "Popups/Alert", "method": "Trigger_ButtonClick_Close"}]
// A call goes to the components of the target node that implement IClickReceiver, in component
// order, until one of them takes it; a call nobody takes is logged, so a misspelt handler shows
// up the first time the button is pressed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace WumoLibs {

// A component that handles authored calls by name ("Trigger_ButtonClick_Close").
class IClickReceiver {
 public:
  virtual ~IClickReceiver() = default;
  // True when `method` is one of its handlers (and it ran). `sender` is the button.
  virtual bool OnClickMessage(std::string_view method, engine::Component* sender) = 0;
};

struct ClickCall {
  engine::Ref<engine::Node> target;
  std::string method;
  void Fields(engine::FieldVisitor& f) {
    f("target", target);
    f("method", method);
  }
};

// Runs one authored call; false (logged) when no receiver on the target took it.
bool RunClickCall(const ClickCall& call, engine::Component* sender);

// A list of callbacks run in order: the authored calls first, then the code listeners. Safe to
// change from inside a callback (the run in progress keeps the list it started with).
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  std::vector<ClickCall> calls;  // authored

  void AddListener(Listener fn) {
    if (fn) _listeners.push_back(std::move(fn));
  }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }

  void Invoke(engine::Component* sender, Args... args) {
    // Copies: a handler may close the popup that owns this button, or add a listener.
    std::vector<ClickCall> authored = calls;
    std::vector<Listener> listeners = _listeners;
    for (const ClickCall& c : authored) RunClickCall(c, sender);
    for (auto& fn : listeners) fn(args...);
  }

 private:
  std::vector<Listener> _listeners;
};

using ClickEvent = UIEvent<>;

}  // namespace WumoLibs
