/*
 * Feeds hand-made SDL events to a real SdlWindowPlatform and checks what comes out at the two ends
 * of PumpEvents: touches and key pops at an ITouchSink, focus, pause and quit at AppEvents and its
 * listeners. Helpers queue the events with SDL_PushEvent, and nothing is seen until the test calls
 * PumpEvents, so a whole gesture can be queued and then compared as one recorded list. The video
 * driver is chosen through the environment, which has to happen before the window is built.
 * KeyActionFor and the listener list of AppEvents are also tested on their own, without a window.
 */
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/core/app_events.h"

namespace engine {
namespace {

// The defaulted comparison is exact, floats included, so the tests use coordinates that binary
// floats hold exactly, such as halves and quarters.
struct Touch {
  RawTouchKind kind;
  int finger;
  float x, y;
  bool operator==(const Touch&) const = default;
};

// Keeps touches in order of arrival. Key pops are only counted, so their place among the touches
// is not recorded.
struct Sink : ITouchSink {
  std::vector<Touch> got;
  int keyPops = 0;
  void OnTouch(RawTouchKind k, int f, float x, float y) override { got.push_back({k, f, x, y}); }
  void OnKeyPop() override { ++keyPops; }
};

// Writes one word per notification into a single list, so a test can check the order across focus,
// pause and quit, and that nothing was repeated.
struct Journal : AppEventListener {
  std::vector<std::string> got;
  void FocusChanged(bool f) override { got.push_back(f ? "focus" : "blur"); }
  void Paused(bool p) override { got.push_back(p ? "pause" : "resume"); }
  void QuitRequested() override { got.push_back("quit"); }
};

// A real SDL window over the dummy video driver: no display needed, events pushed by hand.
struct SdlWindow : ::testing::Test {
  // Runs before the first fixture object exists. The window is a member, built ahead of SetUp, so
  // setting the driver there would come too late.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  SdlWindowPlatform window{WindowOptions{"test", 320, 240, false, true}};
  Sink sink;
  AppEvents events;
  Journal journal;

  void SetUp() override {
    ASSERT_TRUE(window.Ok());
    // The journal joins before the first pump and may therefore hear opening events, which is why
    // both records are emptied afterwards.
    events.AddListener(&journal);
    window.PumpEvents(sink, events);  // whatever SDL queued when the window opened
    sink.got.clear();
    journal.got.clear();
  }

  // SDL_Event is a union, so the coordinates go into the member that the type selects. The button
  // state of a motion event stays zero, so a drag is recognised only if the window remembers the
  // earlier press. SDL copies the event into its queue, so a local is enough here and in the other
  // helpers.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  // Takes SDL's normalised coordinates, 0 to 1 across the window, unlike Mouse, which takes
  // pixels.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // The window id is left at zero. If PumpEvents came to filter by id, these events would no
  // longer arrive.
  void Window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    SDL_PushEvent(&e);
  }
  void Simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
};

TEST_F(SdlWindow, OpensWithAWorkingRenderer) {
  EXPECT_EQ(window.Width(), 320);
  EXPECT_EQ(window.Height(), 240);
  EXPECT_FALSE(window.DriverName().empty());
  auto& b = window.RenderBackend();
  b.BeginFrame({1, 0, 0, 1});
  b.EndFrame();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(b.ReadPixels(px, w, h));  // before Present, as the runner does
  EXPECT_EQ(w, 320);
  // The first pixel is the red of the clear, which also fixes the byte order: red first, then
  // green.
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  window.Present();
  EXPECT_GT(window.WaitNextFrame(), 0.0f);
}

TEST_F(SdlWindow, TheLeftMouseButtonIsFingerZero) {
  Mouse(SDL_MOUSEMOTION, 1, 1);  // hovering is not a touch
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  Mouse(SDL_MOUSEMOTION, 30, 40);
  Mouse(SDL_MOUSEBUTTONDOWN, 30, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // made from a touch
  Mouse(SDL_MOUSEBUTTONUP, 50, 60);
  Mouse(SDL_MOUSEMOTION, 70, 80);
  window.PumpEvents(sink, events);
  // Seven events give three touches: the hover, the right button, the press made from a touch and
  // the motion after the release leave no trace. Mouse pixels are reported at their centres, so
  // 10, 20 becomes 10.5, 20.5.
  const std::vector<Touch> expected = {
      {RawTouchKind::Down, 0, 10.5f, 20.5f},
      {RawTouchKind::Move, 0, 30.5f, 40.5f},
      {RawTouchKind::Up, 0, 50.5f, 60.5f},
  };
  EXPECT_EQ(sink.got, expected);
}

TEST_F(SdlWindow, TouchScreenFingersGetSmallIdsFromOne) {
  Finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f);  // began before we looked: ignored
  Finger(SDL_FINGERDOWN, 1234567890123, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f);
  Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 1234567890123, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 7, 1.0f, 1.0f);  // takes the freed id 1
  window.PumpEvents(sink, events);
  // Positions are scaled by the 320 x 240 window: 0.5, 0.25 becomes 160, 60. Ids start at 1
  // because 0 belongs to the mouse, and finger 42 keeps id 2 after the other finger lifts.
  const std::vector<Touch> expected = {
      {RawTouchKind::Down, 1, 160, 60},  {RawTouchKind::Down, 2, 80, 120},
      {RawTouchKind::Move, 2, 160, 120}, {RawTouchKind::Up, 1, 160, 60},
      {RawTouchKind::Down, 1, 320, 240},
  };
  EXPECT_EQ(sink.got, expected);
}

TEST_F(SdlWindow, FocusPauseAndQuitReachTheAppEvents) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);  // no change: not repeated
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Simple(SDL_APP_WILLENTERBACKGROUND);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Simple(SDL_APP_DIDENTERFOREGROUND);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_CLOSE);
  Simple(SDL_QUIT);
  window.PumpEvents(sink, events);
  // Going to the background and being minimised are one paused state, so the first minimise adds
  // no second pause. The close and the SDL_QUIT after it likewise give a single quit.
  EXPECT_EQ(journal.got, (std::vector<std::string>{"blur", "focus", "pause", "resume", "pause",
                                                   "resume", "quit"}));
  EXPECT_TRUE(events.IsQuitRequested());
  EXPECT_TRUE(sink.got.empty());
}

// Only the keycode and the repeat flag are filled in; scancode and modifiers stay zero.
void Key(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

TEST(KeyAction, KioskPopsOnTypingKeysAndSwallowsShortcutAndSystemKeys) {
  struct Case {
    SDL_Keycode key;
    KeyAction kiosk, normal;
  };
  // Neither the control characters nor the scancode bit decides alone: Return and Backspace pop
  // while Tab and Escape do not, and the arrows and keypad keys carry the same bit as F4 and the
  // modifiers.
  const Case cases[] = {
      {SDLK_a, KeyAction::Pop, KeyAction::None},
      {SDLK_z, KeyAction::Pop, KeyAction::None},
      {SDLK_7, KeyAction::Pop, KeyAction::None},
      {SDLK_SPACE, KeyAction::Pop, KeyAction::None},
      {SDLK_RETURN, KeyAction::Pop, KeyAction::None},
      {SDLK_BACKSPACE, KeyAction::Pop, KeyAction::None},
      {SDLK_DELETE, KeyAction::Pop, KeyAction::None},
      {SDLK_SLASH, KeyAction::Pop, KeyAction::None},
      {SDL_Keycode(0x0439), KeyAction::Pop, KeyAction::None},  // a Cyrillic layout's letter
      {SDLK_LEFT, KeyAction::Pop, KeyAction::None},
      {SDLK_PAGEDOWN, KeyAction::Pop, KeyAction::None},
      {SDLK_KP_5, KeyAction::Pop, KeyAction::None},
      {SDLK_KP_ENTER, KeyAction::Pop, KeyAction::None},
      {SDLK_ESCAPE, KeyAction::None, KeyAction::Quit},
      {SDLK_TAB, KeyAction::None, KeyAction::None},
      {SDLK_F4, KeyAction::None, KeyAction::None},
      {SDLK_F11, KeyAction::None, KeyAction::None},
      {SDLK_LALT, KeyAction::None, KeyAction::None},
      {SDLK_RCTRL, KeyAction::None, KeyAction::None},
      {SDLK_LGUI, KeyAction::None, KeyAction::None},
      {SDLK_LSHIFT, KeyAction::None, KeyAction::None},
      {SDLK_CAPSLOCK, KeyAction::None, KeyAction::None},
      {SDLK_PRINTSCREEN, KeyAction::None, KeyAction::None},
      {SDLK_APPLICATION, KeyAction::None, KeyAction::None},
      {SDLK_POWER, KeyAction::None, KeyAction::None},
      {SDLK_AUDIOMUTE, KeyAction::None, KeyAction::None},
      {SDLK_VOLUMEUP, KeyAction::None, KeyAction::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    // The second argument says whether the key is repeating, the third whether kiosk mode is on.
    EXPECT_EQ(KeyActionFor(c.key, false, true), c.kiosk);
    EXPECT_EQ(KeyActionFor(c.key, false, false), c.normal);
    // A key held down pops once, and a held Escape quits once.
    EXPECT_EQ(KeyActionFor(c.key, true, true), KeyAction::None);
    EXPECT_EQ(KeyActionFor(c.key, true, false), KeyAction::None);
  }
}

TEST_F(SdlWindow, EscapeAndTheCloseButtonQuitANormalWindow) {
  // The letter is pumped by itself first, so the quit seen later can only come from Escape.
  Key(SDLK_a);
  window.PumpEvents(sink, events);
  EXPECT_EQ(sink.keyPops, 0);
  EXPECT_FALSE(events.IsQuitRequested());
  Key(SDLK_ESCAPE);
  window.PumpEvents(sink, events);
  EXPECT_TRUE(events.IsQuitRequested());
}

// Kiosk: keys reach the sink as pops and the window manager's close is refused.
TEST(SdlKioskWindow, KeysPopAndNoCloseRequestQuits) {
  // This test does not use the fixture, so it must choose the driver itself, before the window is
  // built.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The sixth option turns kiosk mode on from the start; the others are those of the fixture.
  SdlWindowPlatform window{WindowOptions{"test", 320, 240, false, true, true}};
  ASSERT_TRUE(window.Ok());
  Sink sink;
  AppEvents events;
  window.PumpEvents(sink, events);
  for (SDL_Keycode k : {SDLK_a, SDLK_ESCAPE, SDLK_F4, SDLK_SPACE, SDLK_LALT}) Key(k);
  Key(SDLK_b, true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  window.PumpEvents(sink, events);
  // The two pops are A and Space. Escape, F4 and Alt are swallowed, and B arrives only as a
  // repeat.
  EXPECT_EQ(sink.keyPops, 2);
  EXPECT_FALSE(events.IsQuitRequested());
  // The system itself ending the app still ends it.
  SDL_Event term{};
  term.type = SDL_APP_TERMINATING;
  SDL_PushEvent(&term);
  window.PumpEvents(sink, events);
  EXPECT_TRUE(events.IsQuitRequested());
}

// Switched while running, by the grown-ups' setting.
TEST_F(SdlWindow, KioskModeCanBeSwitchedOnAndOffWhileRunning) {
  window.SetKiosk(true);
  EXPECT_TRUE(SDL_GetWindowFlags(window.NativeWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  Key(SDLK_ESCAPE);
  Key(SDLK_a);
  Window(SDL_WINDOWEVENT_CLOSE);
  // Pumped before the mode is switched back, so these three events are handled in kiosk mode and
  // the next two in normal mode.
  window.PumpEvents(sink, events);
  EXPECT_EQ(sink.keyPops, 1);
  EXPECT_FALSE(events.IsQuitRequested());
  window.SetKiosk(false);
  // The desktop fullscreen flag is a mask of two bits, and this needs both of them clear.
  EXPECT_FALSE(SDL_GetWindowFlags(window.NativeWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  Key(SDLK_a);
  Key(SDLK_ESCAPE);
  window.PumpEvents(sink, events);
  // Still the one pop from kiosk mode: the second A did nothing.
  EXPECT_EQ(sink.keyPops, 1);
  EXPECT_TRUE(events.IsQuitRequested());
}

// Listeners may leave or join from inside a notification.
TEST(AppEvents, ListenersMayChangeDuringANotification) {
  AppEvents events;
  // Leaves the list during its own first call and can bring in another listener at the same
  // moment, so the list both shrinks and grows while it is being walked.
  struct SelfRemoving : AppEventListener {
    AppEvents* ev;
    AppEventListener* join = nullptr;
    int calls = 0;
    void Paused(bool) override {
      ++calls;
      ev->RemoveListener(this);
      if (join) ev->AddListener(join);
    }
  };
  Journal late;
  SelfRemoving a;
  a.ev = &events;
  a.join = &late;
  Journal b;
  // Joins ahead of b on purpose: if listeners are called in joining order, its removal moves b up
  // a place, and a plain index loop over the live list would skip b.
  events.AddListener(&a);
  events.AddListener(&b);
  events.NotifyPaused(true);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.got, (std::vector<std::string>{"pause"}));
  EXPECT_TRUE(late.got.empty());  // joined during the notification: hears the next one
  events.NotifyPaused(false);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(late.got, (std::vector<std::string>{"resume"}));
  EXPECT_EQ(b.got, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace engine
