// The states a sound channel goes through, the volume actions it runs, and the two kinds of play.
#pragma once

namespace WumoLibs {

enum class SOURCE_STATE : int {
  PASSIVE = 0,     // free; its node is inactive
  ACTIVE = 1,      // playing, waiting for a delayed start, or fading out
  IN_PROCESS = 2,  // being set up inside a play call (never seen between frames)
};

enum class AUDIO_ACTION_TYPE : int {
  NONE = 0,      // volume fixed
  PLAYING = 1,   // a timed volume change has finished
  FADE_OUT = 2,  // fading to 0, then the channel stops
  FADE_IN = 3,   // a timed volume change is running (up or down)
  OFF = 4,       // the channel was stopped
};

enum class AUDIO_TYPE : int {
  EFFECT = 0,      // plays once and frees its channel by itself
  BACKGROUND = 1,  // loops until stopped
};

}  // namespace WumoLibs
