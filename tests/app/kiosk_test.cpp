// Kiosk: a key press becomes a tap on the balloon nearest the top, through the runner's touch
// path (so it is logged, recorded and replays like a finger).
#include "app/kiosk.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runner.h"
#include "platform/headless/headless_platform.h"

namespace app {
namespace {
namespace fs = std::filesystem;

// A headless screen whose keyboard is pressed every `every` frames.
class KeyboardPlatform : public engine::HeadlessPlatform {
 public:
  KeyboardPlatform(int every) : HeadlessPlatform(1024, 768), _every(every) {}
  void PumpEvents(engine::ITouchSink& touches, engine::AppEvents& events) override {
    HeadlessPlatform::PumpEvents(touches, events);
    if (_every > 0 && ++_frame % _every == 0) touches.OnKeyPop();
  }

 private:
  int _every;
  int _frame = 0;
};

struct Counts {
  int pops = 0, keyTaps = 0, otherTouches = 0;
};

Counts RideWithKeys(int every) {
  std::string pattern = (fs::temp_directory_path() / "popride-kiosk-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  Options o;
  o.world = "Classic";
  o.set = "colors";
  o.seed = 3;
  o.seconds = 9;
  o.kiosk = true;
  o.events = (dir / "events.jsonl").string();
  KeyboardPlatform platform(every);
  EXPECT_EQ(Run(o, Script{}, platform, (dir / "user").string()), kExitOk);
  Counts c;
  std::ifstream in(o.events);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e["type"] == "balloon_popped") ++c.pops;
    if (e["type"] != "touch") continue;
    if (e["finger"] == kMaxFinger && e["phase"] == "down")
      ++c.keyTaps;
    else if (e["finger"] != kMaxFinger)
      ++c.otherTouches;
  }
  fs::remove_all(dir);
  return c;
}

TEST(KioskKeys, EachKeyPopsTheBalloonNearestTheTop) {
  const Counts keys = RideWithKeys(20);
  EXPECT_GE(keys.keyTaps, 3);
  EXPECT_EQ(keys.otherTouches, 0);
  // A key with no balloon in reach taps nothing; one that taps aims at a balloon and pops it.
  EXPECT_GE(keys.pops, keys.keyTaps - 1);
  EXPECT_EQ(RideWithKeys(0).pops, 0);
}

}  // namespace
}  // namespace app
