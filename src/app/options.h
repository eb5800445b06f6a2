// The command line of `popride`. Every option is one row of the table in options.cpp: its name,
// its argument, its help line and how it is stored. A later feature adds its option by adding a
// row there (and a field here); the parser and the usage text never change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  int width = 0;  // 0: the default size of the mode (--size)
  int height = 0;
  int frames = 0;       // 0: not given (--frames)
  double seconds = 0;   // 0: not given (--seconds), game time
  uint64_t seed = 0;    // 0: not given: drawn from the clock
  std::string userDir;  // "": SDL's per-user folder (windowed) or a fresh temporary folder
  std::string script;
  std::string record;
  std::string events;
  std::string screenshot;
  double screenshotAt = -1;            // --at, game time; < 0: not given
  std::vector<std::string> assetDirs;  // searched first, in the order given
  bool help = false;
  // Options of the game itself (a world to open, a set, ...) go below, each with its row in
  // OptionTable().
  std::string settingsUrl;  // --settings-url: remote settings server ("": the build's, or none)
  std::string world;        // --world: a world id whose landscape opens straight away ("": none)
  std::string set;          // --set: with --world, ride that world with this set at once
  bool preview = false;     // --preview: with --world, only the landscape, scrolling
  std::string scene;        // --scene: a scene to open instead of the main scene ("": Main)
  bool autoplay = false;    // --autoplay: a touch player plays the game (autoplay.h)
  std::string playWorld;    // --play-world: the world the player goes for ("": any)
  std::string playSet;      // --play-set: the set it picks ("": any)
  bool playNoExit = false;  // --play-no-exit: it never leaves a ride early
  int playRides = 0;        // --play-rides: end the run after that many rides (0: no limit)
  std::string playExit;     // --play-exit: "ride" or "minigame": leave the first ride there
  bool playCloseSelection = false;  // --play-close-selection: close the first set selection
  // --minigame: open the minigame test scene straight into that minigame; --world and --set then
  // choose the world behind it and the set its elements come from.
  std::string minigame;
  bool airborne = false;  // --airborne: with --minigame, build it airborne
  std::string lang;       // --lang: the language of this run, not stored ("": the stored one)
  // --kiosk: the toddler-safe window for this run (also on when the saved "kiosk" switch is)
  bool kiosk = false;
  // A popride: link the program was opened with (the desktop entry passes it); "" when none.
  // Handed to the deep-link handler once analytics is ready.
  std::string link;
};

// The scheme of the links the desktop hands the program.
inline constexpr std::string_view kLinkScheme = "popride:";

struct OptionSpec {
  const char* name;      // "--size"
  const char* argument;  // "WxH", or nullptr for a flag
  const char* help;
  bool repeatable;  // may be given more than once (else a second one is an error)
  // Stores the argument (empty for a flag); returns an error message, or "" when it is good.
  std::function<std::string(Options&, std::string_view)> apply;
};

// Every option, in the order the usage text lists them.
const std::vector<OptionSpec>& OptionTable();

struct ParseResult {
  Options options;
  std::string error;  // "" when the command line is good
  bool ok() const { return error.empty(); }
};

// args excludes the program name. Checks each value and the combinations. One argument that is
// not an option may be a popride: link (printable ASCII, up to 2048 characters).
ParseResult ParseOptions(const std::vector<std::string>& args);
// The usage text: synopsis, every option of the table and the touch-script format.
std::string Usage(std::string_view program);

}  // namespace app
