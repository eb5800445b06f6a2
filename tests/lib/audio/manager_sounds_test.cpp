/*
 * Plays the fixture's short clips through the static ManagerSounds calls, advances game time in
 * frames of 1/64 s, and checks the outcome at several levels: channel state, source volume,
 * recorded backend calls, logged sound events and stored switches. Tests start from a booted app
 * whose manager owns one channel and a library of four entries. A Boot inside a test replaces the
 * app and empties the event list, but the recording backend and the store carry over, so counts
 * and saved switches outlive it. Delays, fades and channel timeouts progress as frames are
 * stepped, while switches and focus changes are checked without stepping.
 */
#include "lib/audio/manager_sounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/audio/animator_sounds.h"
#include "lib/audio/local_voice.h"
#include "lib/persisted_keys.h"
#include "sounds_fixture.h"

namespace WumoLibs::testing {
namespace {

using Op = engine::RecordingAudioBackend::Op;
namespace Keys = PersistedKeys;

TEST_F(SoundsTest, RegistersInLibraryOrderUnderClipNamesAndPaths) {
  std::vector<std::string> names;
  // The registry lists full records first, then simple clips, then resource paths, whatever order
  // TestLib filled the arrays in. The stereo record was given no soundName, so it is registered
  // under its clip's name.
  for (auto& d : manager->Registry()) names.push_back(d->soundName);
  EXPECT_EQ(names, (std::vector<std::string>{"stereo_2_5", "one_second", "sounds/one_second",
                                             "sounds/nothing"}));
  EXPECT_FLOAT_EQ(ManagerSounds::GetAudioClip("stereo_2_5")->volume, 0.5f);
  // Pointer equality: loading the same path twice yields the same clip object, so the registry and
  // the test share it.
  EXPECT_EQ(ManagerSounds::GetAudioClip("sounds/one_second")->sound, Clip("sounds/one_second"));
  // Clips load their audio data only when first played.
  EXPECT_EQ(audio.LoadedClipCount(), 0);
}

TEST_F(SoundsTest, UnregisteredOrUnloadableNamesAreSkippedSilently) {
  bool called = false;
  // Both ways of having nothing to play are covered: "sounds/nothing" is registered but has no
  // clip, while "fx_nope" is not in the registry at all. Callers can't tell them apart, since both
  // give null and no log line.
  for (const char* name : {"fx_nope", "sounds/nothing", "", "music_lobby"}) {
    EXPECT_EQ(ManagerSounds::PlayEffect(name, 0, 0, false, [&] { called = true; }), nullptr)
        << name;
    EXPECT_EQ(ManagerSounds::PlayBackground(name), nullptr) << name;
    ManagerSounds::StopSound(name, 0.5f);
    ManagerSounds::ChangeVolume(name, 0.2f, 0.5f);
  }
  // Three seconds is well past the 1.5 s a one-second effect holds its channel, so a callback
  // queued by mistake would have run by now.
  StepSeconds(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(audio.Calls().empty());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(SoundsTest, WithoutAnInstanceEveryCallDoesNothing) {
  engine::Destroy(manager->node());
  // A frame runs between Destroy and the check that the instance is gone. The ASSERT stops the
  // test here if it is not, because the checks below would then mean nothing.
  Step();
  ASSERT_EQ(ManagerSounds::Instance(), nullptr);
  EXPECT_EQ(ManagerSounds::PlayEffect("one_second"), nullptr);
  EXPECT_EQ(ManagerSounds::PlayBackground("one_second"), nullptr);
  EXPECT_EQ(ManagerSounds::GetAudioClip("one_second"), nullptr);
  EXPECT_EQ(ManagerSounds::GetFreeAudioSource(), nullptr);
  ManagerSounds::AddLib(TestLib(), true);
  ManagerSounds::UnloadTempAudio();
  ManagerSounds::StopAllSounds();
  ManagerSounds::SetSoundOnEffects(false);
  ManagerSounds::SetSoundsOn(false);
  // Without an instance the setters write nothing to the store and leave the value in memory
  // alone, which is why SoundOnEffects still reports its default of true below.
  EXPECT_FALSE(store->HasKey(Keys::kSoundOnEffects));
  EXPECT_FALSE(store->HasKey(Keys::kSoundOn));
  EXPECT_TRUE(ManagerSounds::SoundOnEffects());
}

// An effect keeps its channel for clip length + 0.5 s from the request, whatever the switch
// says and even when its delayed start would come later.
TEST_F(SoundsTest, EffectFreesItsChannelAfterClipLengthPlusHalfASecond) {
  struct Case {
    bool effectsOn;
    float delay;
    bool heard;
  };
  // A muted effect still starts in the backend, with output 0, so it can become audible if the
  // switch is turned on. In the last case the 2 s delay is longer than the 1.5 s the channel is
  // held, so the clip is never started, yet the callback still runs.
  for (Case c : {Case{true, 0, true}, Case{false, 0, true}, Case{true, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << "on " << c.effectsOn << " delay " << c.delay);
    Boot();
    ManagerSounds::SetSoundOnEffects(c.effectsOn);
    // The backend survives Boot, so without this the Play calls of the previous case would be
    // counted in this one.
    audio.ClearCalls();
    int done = 0;
    ItemAudioSource* ch =
        ManagerSounds::PlayEffect("one_second", 0, c.delay, false, [&] { ++done; });
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->state, SOURCE_STATE::ACTIVE);
    // 1.0 s of clip plus the 0.5 s margin. The requested delay is not added, even in the 2 s case.
    EXPECT_FLOAT_EQ(ch->PlayTime(), 1.5f);
    EXPECT_FLOAT_EQ(Output(ch), c.effectsOn ? 1.0f : 0.0f);
    // Frames are 1/64 s, so 95 of them are one short of 96 / 64 = 1.5 s. This pins the release to
    // an exact frame.
    Step(95);  // 1.484 s
    EXPECT_EQ(ch->state, SOURCE_STATE::ACTIVE);
    EXPECT_TRUE(ch->node()->ActiveSelf());
    EXPECT_EQ(done, 0);
    Step();  // 1.5 s
    EXPECT_EQ(ch->state, SOURCE_STATE::PASSIVE);
    EXPECT_FALSE(ch->node()->ActiveSelf());
    EXPECT_EQ(ch->dataSound, nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Plays("sounds/one_second"), c.heard ? 1 : 0);
    // Now at 3.5 s, past the moment a 2 s delayed start would have come. It shows that freeing the
    // channel also drops the pending start and that the callback does not run again.
    StepSeconds(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Plays("sounds/one_second"), c.heard ? 1 : 0);
    EXPECT_TRUE(audio.PlayingFiles().empty());
  }
}

TEST_F(SoundsTest, EffectsOfOneNamePlayTogetherAndStopTogether) {
  ItemAudioSource* a = ManagerSounds::PlayEffect("one_second");
  // The pool begins with one channel, and it is busy, so this request has to add another.
  ItemAudioSource* b = ManagerSounds::PlayEffect("one_second");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(PoolSize(), 2u);  // the second channel is a clone of the first
  EXPECT_EQ(b->node()->Parent(), manager->node());
  EXPECT_EQ(audio.PlayingFiles().size(), 2u);
  // With two channels playing the same name, the earlier one in the pool is returned.
  EXPECT_EQ(ManagerSounds::GetPlayingAudioSource("one_second"), a);

  ManagerSounds::StopSound("one_second");
  EXPECT_EQ(a->state, SOURCE_STATE::PASSIVE);
  EXPECT_EQ(b->state, SOURCE_STATE::PASSIVE);
  EXPECT_FALSE(b->node()->ActiveSelf());
  EXPECT_TRUE(audio.PlayingFiles().empty());

  // Free channels are reused in pool order; the pool never shrinks.
  EXPECT_EQ(ManagerSounds::PlayEffect("one_second"), a);
  // Effects and backgrounds draw on the same pool: this background takes the channel an effect
  // used before. Both channels are then busy, so the next request grows the pool to three.
  EXPECT_EQ(ManagerSounds::PlayBackground("stereo_2_5"), b);
  EXPECT_NE(ManagerSounds::PlayEffect("one_second"), nullptr);
  EXPECT_EQ(PoolSize(), 3u);
  ManagerSounds::StopAllSounds();
  EXPECT_TRUE(audio.PlayingFiles().empty());
  EXPECT_EQ(PoolSize(), 3u);
}

TEST_F(SoundsTest, ABackgroundAskedForAgainOnlyChangesItsVolume) {
  ItemAudioSource* bg = ManagerSounds::PlayBackground("stereo_2_5", 0, 0, 1);
  ASSERT_NE(bg, nullptr);
  EXPECT_FLOAT_EQ(bg->Volume(), 0.5f);  // record volume x asked volume
  EXPECT_TRUE(audio.ChannelState(0).loop);
  // Five seconds is two full lengths of the 2.5 s clip. An effect would have released its channel
  // after 3 s.
  StepSeconds(5);  // loops: never frees itself
  EXPECT_EQ(bg->state, SOURCE_STATE::ACTIVE);
  EXPECT_TRUE(Sounding("sounds/stereo_2_5"));

  // The repeated request returns the same channel and fades from 0.5 to 0.3 over 1 s, so it is at
  // 0.4 halfway. The record's 0.5 is applied when a sound starts, not here; otherwise the target
  // would be 0.15.
  EXPECT_EQ(ManagerSounds::PlayBackground("stereo_2_5", 1, 0, 0.3f), bg);
  StepSeconds(0.5f);
  EXPECT_NEAR(bg->Volume(), 0.4f, 1e-5);
  StepSeconds(0.5f);
  EXPECT_NEAR(bg->Volume(), 0.3f, 1e-6);  // the asked volume itself, not x 0.5
  // A fade started by PlayBackground ends in PLAYING, whereas an immediate ChangeVolume leaves
  // NONE, as the fade test checks.
  EXPECT_EQ(bg->actionType, AUDIO_ACTION_TYPE::PLAYING);
  EXPECT_EQ(Plays("sounds/stereo_2_5"), 1);
  EXPECT_EQ(PoolSize(), 1u);
}

TEST_F(SoundsTest, AFadingOutBackgroundIsTakenBackFromWhereItReached) {
  ItemAudioSource* bg = ManagerSounds::PlayBackground("one_second");
  ManagerSounds::StopSound("one_second", 0.5f);
  EXPECT_EQ(bg->actionType, AUDIO_ACTION_TYPE::FADE_OUT);
  StepSeconds(0.25f);
  EXPECT_NEAR(bg->Volume(), 0.5f, 1e-6);
  // Halfway through the fade-out the volume is 0.5. The new fade runs from there to 1 over 0.5 s,
  // giving 0.75 after 0.25 s; a fade restarted from silence would be at 0.5.
  EXPECT_EQ(ManagerSounds::PlayBackground("one_second", 0.5f), bg);
  StepSeconds(0.25f);
  EXPECT_NEAR(bg->Volume(), 0.75f, 1e-6);
  StepSeconds(1);
  EXPECT_NEAR(bg->Volume(), 1.0f, 1e-6);
  EXPECT_EQ(bg->state, SOURCE_STATE::ACTIVE);
  EXPECT_EQ(Plays("sounds/one_second"), 1);
  // One Play and no Stop means the backend voice was kept, so the music goes on from its position
  // instead of starting over.
  for (auto& c : audio.Calls()) EXPECT_NE(c.op, Op::Stop);
}

TEST_F(SoundsTest, FadesAreLinearInGameTime) {
  struct Case {
    const char* what;
    float at;  // seconds after the request
    float volume;
  };
  // A background faded in over 1 s to 0.5, then down to 0.1 over 0.5 s from 1.25 s.
  ItemAudioSource* bg = ManagerSounds::PlayBackground("stereo_2_5", 1.0f);
  EXPECT_FLOAT_EQ(Output(bg), 0);
  float t = 0;
  // The times are absolute, so t remembers the last one and each pass steps the difference. The
  // expected values follow 0.5 x elapsed / 1 s, for example 0.125 at 0.25 s, and stay at 0.5 once
  // the fade is over.
  for (Case c : {Case{"in", 0.25f, 0.125f}, Case{"in", 0.5f, 0.25f}, Case{"in", 1.0f, 0.5f},
                 Case{"held", 1.25f, 0.5f}}) {
    StepSeconds(c.at - t);
    t = c.at;
    EXPECT_NEAR(bg->Volume(), c.volume, 1e-6) << c.what << " " << c.at;
    // With the backgrounds switch on, the source's output equals the channel's own volume. The two
    // differ when a switch mutes the channel.
    EXPECT_NEAR(Output(bg), c.volume, 1e-6) << c.what << " " << c.at;
  }
  ManagerSounds::ChangeVolume("stereo_2_5", 0.1f, 0.5f);
  // The drop starts at 1.25 s from 0.5 and covers 0.4 in 0.5 s, so 1.5 s is its midpoint at 0.3
  // and 1.75 s its end.
  for (Case c : {Case{"down", 1.5f, 0.3f}, Case{"down", 1.75f, 0.1f}, Case{"held", 3.0f, 0.1f}}) {
    StepSeconds(c.at - t);
    t = c.at;
    EXPECT_NEAR(bg->Volume(), c.volume, 1e-6) << c.what << " " << c.at;
  }
  // An immediate change cancels a running fade.
  ManagerSounds::ChangeVolume("stereo_2_5", 1.0f, 2.0f);
  // A quarter of the 2 s fade has run, leaving the volume between 0.1 and 1. If the later
  // immediate change did not cancel the fade, the volume would move off 0.6 during the next
  // second.
  StepSeconds(0.5f);
  ManagerSounds::ChangeVolume("stereo_2_5", 0.6f);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(bg->Volume(), 0.6f);
  EXPECT_EQ(bg->actionType, AUDIO_ACTION_TYPE::NONE);

  // An effect fades in while its countdown runs, and a fade-out ends it with its callback.
  int done = 0;
  ItemAudioSource* fx = ManagerSounds::PlayEffect("one_second", 0.5f, 0, false, [&] { ++done; });
  StepSeconds(0.25f);
  EXPECT_NEAR(fx->Volume(), 0.5f, 1e-6);
  // The fade-out begins at 0.25 s from a half-raised volume of 0.5 and ends at 0.75 s. That is
  // before the effect's 1.5 s countdown, so the callback seen below comes from the fade ending.
  ManagerSounds::StopSound("one_second", 0.5f);
  StepSeconds(0.25f);
  EXPECT_NEAR(fx->Volume(), 0.25f, 1e-6);
  EXPECT_EQ(done, 0);
  StepSeconds(0.25f);
  EXPECT_EQ(fx->state, SOURCE_STATE::PASSIVE);
  EXPECT_EQ(done, 1);

  // An immediate stop runs no callback.
  ManagerSounds::PlayEffect("one_second", 0, 0, false, [&] { ++done; });
  ManagerSounds::StopSound("one_second");
  // Long enough for the stopped effect's countdown to have expired. A count still at 1 shows that
  // the stop dropped the callback instead of postponing it.
  StepSeconds(2);
  EXPECT_EQ(done, 1);
}

TEST_F(SoundsTest, SwitchesAreStoredAndApplyAtOnce) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sounds_switches";
  // Values left by an earlier run would be read at Boot and change the starting switches.
  std::filesystem::remove_all(dir);
  // The app holds the raw pointer that Boot passes to SetStore, so replacing the store has to be
  // followed by a Boot before the app is used.
  store = std::make_unique<engine::FileStore>(dir.string());
  Boot();
  ItemAudioSource* fx = ManagerSounds::PlayEffect("one_second");
  ItemAudioSource* bg = ManagerSounds::PlayBackground("stereo_2_5", 0, 0, 0.8f);

  ManagerSounds::SetSoundOnEffects(false);
  // The fallback of -1 tells a stored 0 apart from a key that was not written.
  EXPECT_EQ(store->GetInt(Keys::kSoundOnEffects, -1), 0);
  EXPECT_FLOAT_EQ(Output(fx), 0);
  // 0.5 from the record x 0.8 asked. The effects switch leaves backgrounds alone.
  EXPECT_FLOAT_EQ(Output(bg), 0.4f);
  ManagerSounds::SetSoundOnBackgrounds(false);
  EXPECT_EQ(store->GetInt(Keys::kSoundOnBackgrounds, -1), 0);
  EXPECT_FLOAT_EQ(Output(bg), 0);
  EXPECT_EQ(bg->state, SOURCE_STATE::ACTIVE);  // still playing, silently
  ManagerSounds::SetSoundOnBackgrounds(true);
  EXPECT_FLOAT_EQ(Output(bg), 0.4f);  // audible at once at its old volume

  // The next launch reads them back from disk.
  store = std::make_unique<engine::FileStore>(dir.string());
  Boot();
  EXPECT_FALSE(ManagerSounds::SoundOnEffects());
  EXPECT_TRUE(ManagerSounds::SoundOnBackgrounds());
  // A sound requested while its switch is off still gets a channel; it just starts with output 0.
  EXPECT_FLOAT_EQ(Output(ManagerSounds::PlayEffect("one_second")), 0);

  // The master switch writes all three and tells its listener.
  int changed = 0;
  ManagerSounds::CallBackChanged() = [&] { ++changed; };
  ManagerSounds::SetSoundsOn(false);
  EXPECT_EQ(store->GetInt(Keys::kSoundOn, -1), 0);
  EXPECT_EQ(store->GetInt(Keys::kSoundOnBackgrounds, -1), 0);
  EXPECT_EQ(changed, 1);
  // Toggling the master back on also turns effects on, although they were off before the master
  // was switched off. The individual choice is overwritten, not restored.
  ManagerSounds::ChangeState();
  EXPECT_TRUE(ManagerSounds::SoundsOn());
  EXPECT_TRUE(ManagerSounds::SoundOnEffects());
  EXPECT_EQ(store->GetInt(Keys::kSoundOnEffects, -1), 1);
  EXPECT_EQ(changed, 2);

  // Class-wide values belong to one app: a new one without a store starts from the defaults.
  store.reset();
  Boot();
  EXPECT_TRUE(ManagerSounds::SoundOnEffects());
  // The listener captured a local counter of this test, so it must not outlive the app it was set
  // for.
  EXPECT_FALSE(ManagerSounds::CallBackChanged());
  std::filesystem::remove_all(dir);
}

TEST_F(SoundsTest, LosingFocusMutesBothUntilItReturns) {
  struct Case {
    bool effects, backgrounds;
  };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << "effects " << c.effects << " bg " << c.backgrounds);
    Boot();
    ManagerSounds::SetSoundOnEffects(c.effects);
    ManagerSounds::SetSoundOnBackgrounds(c.backgrounds);
    ItemAudioSource* fx = ManagerSounds::PlayEffect("one_second");
    ItemAudioSource* bg = ManagerSounds::PlayBackground("stereo_2_5");
    engine::AppEvents& appEvents = app->GetAppEvents();

    appEvents.NotifyFocus(false);
    EXPECT_FLOAT_EQ(Output(fx), 0);
    EXPECT_FLOAT_EQ(Output(bg), 0);
    EXPECT_FALSE(ManagerSounds::SoundOnEffects());
    // Losing focus changes the values in memory but not the store, so an app closed in the
    // background starts next time with the player's own choice.
    EXPECT_EQ(store->GetInt(Keys::kSoundOnEffects, -1), c.effects ? 1 : 0);  // not stored
    EXPECT_EQ(store->GetInt(Keys::kSoundOnBackgrounds, -1), c.backgrounds ? 1 : 0);

    appEvents.NotifyFocus(true);
    // The return brings back the earlier values and does not simply turn both on. No frame is
    // stepped between the two notices, so the outputs follow the switches directly and the
    // one-second effect is still running.
    EXPECT_EQ(ManagerSounds::SoundOnEffects(), c.effects);
    EXPECT_EQ(ManagerSounds::SoundOnBackgrounds(), c.backgrounds);
    EXPECT_EQ(store->GetInt(Keys::kSoundOnEffects, -1), c.effects ? 1 : 0);
    EXPECT_EQ(store->GetInt(Keys::kSoundOnBackgrounds, -1), c.backgrounds ? 1 : 0);
    EXPECT_FLOAT_EQ(Output(fx), c.effects ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(Output(bg), c.backgrounds ? 0.5f : 0.0f);
  }
}

// A ride's voices: registered as temporary, shadowed by the main library's names, unloaded in
// one call, and loadable again for the next ride.
TEST_F(SoundsTest, TemporaryLibrariesUnloadAndCanBeLoadedAgain) {
  auto rideLib = [&] {
    DataSoundsLib lib = DataSoundsLib::Create();
    // One clip repeats a name of the main library, one is new, and one is the very clip the main
    // library has in a record. These are the three cases unloading must tell apart.
    lib.arraySimpleClips = {Clip("sounds/temp/one_second"), Clip("sounds/temp/voice"),
                            Clip("sounds/stereo_2_5")};
    return lib;
  };
  ItemAudioSource* main = ManagerSounds::PlayBackground("stereo_2_5");
  ManagerSounds::AddLib(rideLib(), true);
  ASSERT_EQ(manager->Registry().size(), 7u);

  // The same name in the ride library is never the one played.
  ManagerSounds::PlayEffect("one_second");
  // Both entries called one_second are in the registry (4 + 3 = 7), and the lookup takes the one
  // registered first.
  EXPECT_EQ(Plays("sounds/one_second"), 1);
  EXPECT_EQ(Plays("sounds/temp/one_second"), 0);
  int done = 0;
  ItemAudioSource* voice = ManagerSounds::PlayEffect("voice", 0, 0, false, [&] { ++done; });
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(audio.IsFileLoaded(ClipFile("sounds/temp/voice")));

  // Stops channels playing temporary sounds, removes their entries and frees their audio data. The
  // stereo clip has to survive this because the main library still uses it.
  ManagerSounds::UnloadTempAudio();
  EXPECT_EQ(voice->state, SOURCE_STATE::PASSIVE);
  EXPECT_EQ(ManagerSounds::GetAudioClip("voice"), nullptr);
  EXPECT_EQ(manager->Registry().size(), 4u);
  EXPECT_FALSE(audio.IsFileLoaded(ClipFile("sounds/temp/voice")));
  // The main library's sounds stay, and a clip it shares with the ride keeps playing.
  EXPECT_EQ(ManagerSounds::GetAudioClip("one_second")->sound->Path(), "sounds/one_second");
  EXPECT_EQ(main->state, SOURCE_STATE::ACTIVE);
  EXPECT_TRUE(audio.IsFileLoaded(ClipFile("sounds/stereo_2_5")));
  EXPECT_TRUE(Sounding("sounds/stereo_2_5"));
  // Gives a callback left behind by the unloaded voice time to run; being unloaded counts as an
  // immediate stop, not as a finish.
  StepSeconds(2);
  EXPECT_EQ(done, 0);

  // The next ride loads the freed clip again.
  ManagerSounds::AddLib(rideLib(), true);
  ASSERT_NE(ManagerSounds::PlayEffect("voice"), nullptr);
  // One load for each ride: the first unload really freed the data, and the second request read
  // the file again.
  EXPECT_EQ(audio.LoadCount(ClipFile("sounds/temp/voice")), 2);
  EXPECT_TRUE(Sounding("sounds/temp/voice"));
}

TEST_F(SoundsTest, ALaterManagerHandsItsLibraryOverAndGoes) {
  DataSoundsLib lib = DataSoundsLib::Create();
  lib.arrayClipsFromRes = {"sounds/temp/voice"};
  // The node wakes inside AddManager, finds an instance already there, passes on its library and
  // is destroyed. The last argument decides whether the handed-over sounds count as temporary.
  ManagerSounds* second = AddManager("SceneSounds", lib, true);
  EXPECT_EQ(ManagerSounds::Instance(), manager);
  EXPECT_TRUE(second->node()->IsDestroyed());
  ASSERT_NE(ManagerSounds::PlayEffect("sounds/temp/voice"), nullptr);
  ManagerSounds::UnloadTempAudio();
  EXPECT_EQ(ManagerSounds::GetAudioClip("sounds/temp/voice"), nullptr);

  // Not temporary when the later manager says so.
  AddManager("KeptSounds", lib, false);
  ManagerSounds::UnloadTempAudio();
  EXPECT_NE(ManagerSounds::GetAudioClip("sounds/temp/voice"), nullptr);
}

TEST_F(SoundsTest, TheEventLogNamesEverySoundStartedAndStopped) {
  ManagerSounds::PlayBackground("stereo_2_5");
  ManagerSounds::PlayEffect("one_second", 0, 0.25f);
  ManagerSounds::PlayBackground("stereo_2_5", 0, 0, 0.2f);  // a volume change only
  StepSeconds(1.5f);                                        // the effect times out
  // Requested at 1.5 s with a 0.25 s fade, so the stop event is stamped 1.75 s, when the sound
  // ends and not when the stop was asked for.
  ManagerSounds::StopSound("stereo_2_5", 0.25f);
  StepSeconds(0.5f);
  std::vector<std::string> got;
  for (auto& ev : events)
    got.push_back(ev["action"].get<std::string>() + " " + ev["kind"].get<std::string>() + " " +
                  ev["name"].get<std::string>());
  EXPECT_EQ(got,
            (std::vector<std::string>{"play background stereo_2_5", "play effect one_second",
                                      "stop effect one_second", "stop background stereo_2_5"}));
  EXPECT_FLOAT_EQ(events[1]["delay"].get<float>(), 0.25f);
  EXPECT_DOUBLE_EQ(events[3]["t"].get<double>(), 1.75);
}

TEST_F(SoundsTest, AnimationEventsPlayAndStopEffects) {
  auto* anim = root->CreateChild("Anim")->AddComponent<AnimatorSounds>();
  engine::AnimEventArg arg;
  arg.kind = engine::AnimEventArg::Kind::String;
  arg.string = "one_second";
  EXPECT_TRUE(anim->OnAnimationEvent("Trigger_Animation_PlayEffect", arg));
  ItemAudioSource* ch = ManagerSounds::GetPlayingAudioSource("one_second");
  ASSERT_NE(ch, nullptr);
  EXPECT_TRUE(anim->OnAnimationEvent("Trigger_Animation_StopEffect", arg));
  // The animation's stop is a short fade, not a cut, so the channel stays in use until the fade is
  // done, within 0.2 s here.
  EXPECT_EQ(ch->actionType, AUDIO_ACTION_TYPE::FADE_OUT);
  StepSeconds(0.2f);
  EXPECT_EQ(ch->state, SOURCE_STATE::PASSIVE);
  EXPECT_FALSE(anim->OnAnimationEvent("Trigger_Animation_Other", arg));
}

TEST_F(SoundsTest, AVoiceSetKeepsItsClipsLoadedUntilUnloaded) {
  LocalVoice voices;
  voices.langID = "en";
  DataSound a, b, missing;
  a.soundName = "hello";
  a.sound = Clip("sounds/temp/voice");
  b.soundName = "bye";
  b.sound = Clip("sounds/one_second");
  missing.soundName = "none";
  missing.sound = Clip("sounds/nothing");
  voices.arraySounds = {a, b, missing};
  // Loads the audio data right away, unlike the manager's registry, which waits for the first
  // play. The entry whose clip could not be found is left out, hence two clips from three records.
  voices.LoadIn();
  EXPECT_EQ(voices.Clips().size(), 2u);
  EXPECT_TRUE(audio.IsFileLoaded(ClipFile("sounds/temp/voice")));
  ASSERT_NE(voices.GetSound("bye"), nullptr);
  EXPECT_EQ(voices.GetSound("bye")->sound, b.sound);
  EXPECT_EQ(voices.GetSound("nobody"), nullptr);
  voices.UnloadLocal();
  EXPECT_TRUE(voices.Clips().empty());
  EXPECT_EQ(audio.LoadedClipCount(), 0);
}

}  // namespace
}  // namespace WumoLibs::testing
