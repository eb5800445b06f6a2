// The main sound library, loaded the way the game loads it (the ManagerSounds template and its
// "Data/MainSoundsLib"): every name the game's code plays resolves to a real clip, and every
// library entry has its file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace WumoLibs {
namespace {

// Played by name from the game's code.
const char* const kLiteralNames[] = {"fx_ballkick",
                                     "fx_boost_engine",
                                     "fx_candyrain",
                                     "fx_car_loop1",
                                     "fx_cartoonjump1",
                                     "fx_cartoonslip",
                                     "fx_cartoonwink1",
                                     "fx_chearing2",
                                     "fx_correct2",
                                     "fx_correct9",
                                     "fx_drag1",
                                     "fx_drop2",
                                     "fx_fall",
                                     "fx_gameready1",
                                     "fx_gameready18",
                                     "fx_page11",
                                     "fx_page14",
                                     "fx_page16",
                                     "fx_page17",
                                     "fx_parachute",
                                     "fx_parentalfail",
                                     "fx_pop1",
                                     "fx_raining",
                                     "fx_rocket",
                                     "fx_scroll",
                                     "fx_snowing",
                                     "fx_sparklesdrag",
                                     "fx_successhigh1",
                                     "fx_successhigh2",
                                     "fx_successhigh5",
                                     "fx_successhigh6",
                                     "fx_swoosh2",
                                     "fx_tap_on_eggs",
                                     "fx_turbo",
                                     "fx_tx_boost",
                                     "fx_tx_bye_bye",
                                     "fx_tx_candy_rain",
                                     "fx_tx_canyousolvethis",
                                     "fx_tx_go_faster",
                                     "fx_tx_good_job",
                                     "fx_tx_good_one",
                                     "fx_tx_great",
                                     "fx_tx_its_raining",
                                     "fx_tx_its_snowing",
                                     "fx_tx_lets_play",
                                     "fx_tx_lets_play_v2",
                                     "fx_tx_match_the_silhouettes",
                                     "fx_tx_nice",
                                     "fx_tx_pop_the_balloons",
                                     "fx_tx_rain",
                                     "fx_tx_rainbow",
                                     "fx_tx_rocket_drive",
                                     "fx_tx_smart",
                                     "fx_tx_snow",
                                     "fx_tx_sort_by_color",
                                     "fx_tx_sort_by_size",
                                     "fx_tx_tap_the_balloons",
                                     "fx_tx_try_again",
                                     "fx_tx_welcome",
                                     "fx_tx_well_done",
                                     "fx_tx_wow",
                                     "fx_wrong7",
                                     "music_lobby"};
// Two neighbouring literals with a missing comma would join into one string and still compile, and
// the joined name would hide both sounds. The count turns that slip into a compile error, so
// adding or removing a name means changing the number too.
static_assert(std::size(kLiteralNames) == 63);

// Members initialise in the order they are declared, so app has to stay first: Boot must have run
// before env is asked for its root and its audio record. GoogleTest builds a new fixture for each
// test, so each one boots its own game and starts with nothing played.
struct LibraryCheck : popride::test::GameTest {
  // The real asset folders, the clock's seed, the authored sound manager over the audio record.
  engine::Engine& app = env.Boot({.seed = 0,
                                  .camera = "",
                                  .sounds = popride::test::Sounds::Template,
                                  .store = false,
                                  .capture = false});
  engine::Node* root = env.Root();
  engine::RecordingAudioBackend& audio = env.Audio();

  // A fatal failure here keeps the test body from running, which matters because the bodies use
  // the manager without checking it again. The check sits in SetUp because ASSERT macros cannot be
  // used in a constructor.
  void SetUp() override { ASSERT_NE(ManagerSounds::Instance(), nullptr); }
};

// Goes through the library's three lists as authored, then through what the manager registered.
// The first part finds entries without a file, the second finds files that exist but hold no
// playable sound.
TEST_F(LibraryCheck, EveryEntryHasItsFile) {
  auto lib = app.GetResources().Load<MainSoundsLib>("Data/MainSoundsLib");
  ASSERT_NE(lib, nullptr);
  const DataSoundsLib& l = lib->dataSoundsLib;
  // These entries hold clips directly. A null one ends the test, since the next line dereferences
  // it.
  for (const auto& clip : l.arraySimpleClips) {
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsMissing()) << "no file for " << clip->Path();
  }
  // An entry either carries its clip or, with no clip set, uses its soundName as the resource path
  // of the file, without the extension.
  for (const auto& d : l.arrayDataSounds) {
    if (d.sound)
      EXPECT_FALSE(d.sound->IsMissing()) << d.soundName << ": no file for " << d.sound->Path();
    else
      EXPECT_TRUE(app.GetResources().FileExists(d.soundName, ".ogg"))
          << "no file for " << d.soundName;
  }
  for (const auto& path : l.arrayClipsFromRes)
    EXPECT_TRUE(app.GetResources().FileExists(path, ".ogg")) << "no file for " << path;

  // Registered, each has a readable clip and a name no earlier entry already took (a later one
  // would never play).
  std::map<std::string, int> seen;
  // Only a null clip stops the loop; the other checks let it go on, so one run lists all the
  // silent or repeated names.
  for (const auto& d : ManagerSounds::Instance()->Registry()) {
    ASSERT_NE(d->sound, nullptr) << d->soundName;
    // Asking for the length makes a clip load its data. A file that is there but is not readable
    // audio passes IsMissing and shows up here with length 0.
    EXPECT_GT(d->sound->Length(), 0.0f) << d->soundName << ": " << d->sound->File();
    // A name starts at 0 in the map, so its first entry gives 1 and passes; a second entry with
    // the same name gives 2 and fails.
    EXPECT_EQ(++seen[d->soundName], 1) << d->soundName << " is in the library twice";
  }
  // Counted last, so that warnings raised while the loop above loaded the clips are included.
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(LibraryCheck, EveryNameTheCodePlaysResolves) {
  for (const char* name : kLiteralNames) {
    std::shared_ptr<DataSound> d = ManagerSounds::GetAudioClip(name);
    // Recorded without ending the test, so one run reports every unresolved name; the continue
    // keeps the null result from being dereferenced below.
    if (!d) {
      ADD_FAILURE() << "the main library has no sound '" << name << "'";
      continue;
    }
    EXPECT_GT(d->sound->Length(), 0.0f) << name << ": " << d->sound->File();
  }
}

TEST_F(LibraryCheck, TheLobbyMusicAndTheWelcomeVoicePlay) {
  // The order of the two plays matters: the checks below expect the music at index 0 and on
  // channel 0, and the voice at index 1.
  ItemAudioSource* music = ManagerSounds::PlayBackground("music_lobby");
  ItemAudioSource* voice = ManagerSounds::PlayEffect("fx_tx_welcome");
  ASSERT_TRUE(music && voice);
  auto playing = audio.PlayingFiles();
  // Fatal, because the next lines index both elements.
  ASSERT_EQ(playing.size(), 2u);
  // Searched for as a part of the string, since the recorded file name begins with the asset
  // folder, which differs between machines.
  EXPECT_NE(playing[0].find("sounds/music/music_lobby.ogg"), std::string::npos);
  EXPECT_NE(playing[1].find("sounds/voice_en/fx_tx_welcome.ogg"), std::string::npos);
  EXPECT_TRUE(audio.ChannelState(0).loop);
  // The engine is not stepped between the play and this check, so a value above half a second
  // cannot be time already played.
  EXPECT_GT(voice->PlayTime(), 0.5f);
}

}  // namespace
}  // namespace WumoLibs
