/*
 * Exercises the shared Audio object through SDL_mixer on SDL's dummy driver, so no sound hardware
 * is needed. Results are read in three ways: from Audio's own answers, from the event lines
 * captured by the base fixture and from the mixer's levels. Audio, its volumes, the simulated
 * clock and the picture cache's asset root outlive a test, so the fixture or the test itself has
 * to put them back.
 */
#include "EventCapture.h"

#include "engine/Audio.h"
#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/SoundInfo.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <set>

namespace {

using engine::Audio;

// The asset root is borrowed from PictureCache, since sounds are named relative to it; the old
// value is kept in savedRoot_ for the end of the test.
struct AudioTest : EventCapture {
    void SetUp() override {
        savedRoot_ = engine::PictureCache::shared().assetRoot();
        engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA "/media");
        useDriver("dummy");
        EventCapture::SetUp();
    }
    // Stops sounds and restores full volume before the device is shut down. The driver is set
    // again because a test may have chosen another, and the base fixture is closed last, the
    // reverse of the set-up order.
    void TearDown() override {
        Audio::shared().stopAllEffects();
        Audio::shared().stopMusic();
        Audio::shared().setEffectsVolume(1);
        Audio::shared().setMusicVolume(1);
        useDriver("dummy");
        engine::PictureCache::shared().setAssetRoot(savedRoot_);
        EventCapture::TearDown();
    }
    // SDL reads the variable when its audio part starts, so an open device has to be shut down
    // first. The next use of Audio then starts with the new driver.
    static void useDriver(const char* name) {
        Audio::shared().shutdown();
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    std::string savedRoot_;
};

TEST_F(AudioTest, StaleEffectIdsNeverStopANewerSound) {
    ASSERT_TRUE(Audio::shared().hasDevice());
    // Looping keeps the sounds going for as long as the test needs them, so only a stop can end
    // them.
    const unsigned first = Audio::shared().playEffect("tone.mp3", true);
    const unsigned second = Audio::shared().playEffect("tone.wav", true);
    EXPECT_TRUE(Audio::shared().isEffectPlaying(first));
    Audio::shared().stopEffect(first);
    EXPECT_FALSE(Audio::shared().isEffectPlaying(first));
    // The freed channel is taken again at once; the old id must not reach the new sound.
    const unsigned third = Audio::shared().playEffect("tone.mp3", true);
    Audio::shared().stopEffect(first);
    // Id 0 is not given to any of the effects here, and stopping it must leave the others alone.
    Audio::shared().stopEffect(0);
    EXPECT_TRUE(Audio::shared().isEffectPlaying(second));
    EXPECT_TRUE(Audio::shared().isEffectPlaying(third));
    Audio::shared().stopAllEffects();
    EXPECT_FALSE(Audio::shared().isEffectPlaying(second));
    EXPECT_FALSE(Audio::shared().isEffectPlaying(third));
    const unsigned fourth = Audio::shared().playEffect("tone.mp3");
    const std::set<unsigned> ids{first, second, third, fourth};
    // The set drops duplicates, so a size of four proves that no id was used twice, even after
    // channels were freed.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_LT(third, fourth);
}

TEST_F(AudioTest, ManyEffectsSoundAtOnce) {
    std::vector<unsigned> ids;
    // Forty is well above the eight channels SDL_mixer starts with, so this passes only if more
    // are allocated. Looping keeps the early ones from ending before the check.
    for (int n = 0; n < 40; ++n)
        ids.push_back(Audio::shared().playEffect(n % 2 ? "tone.mp3" : "tone.wav", true));
    for (unsigned id : ids)
        EXPECT_TRUE(Audio::shared().isEffectPlaying(id)) << id;
}

// On the simulated clock an effect sounds for exactly its length, however fast the frames run;
// a full house of channels refuses the next effect and frees again once their time is up.
TEST_F(AudioTest, WithSimulatedTimeEffectsLastTheirLengthOnTheClock) {
    ASSERT_TRUE(Audio::shared().hasDevice());
    Audio::shared().setSimulatedTime(true);
    // An arbitrary start other than zero, so the length has to be counted from the moment of
    // playing. The 0.05 s effect still sounds at 100.04 and is over at 100.06.
    engine::EventLog::shared().setTime(100.0);
    const unsigned short_ = Audio::shared().playEffect("tone.wav"); // 400 samples: 0.05 s
    const unsigned looping = Audio::shared().playEffect("tone.wav", true);
    engine::EventLog::shared().setTime(100.04);
    EXPECT_TRUE(Audio::shared().isEffectPlaying(short_));
    engine::EventLog::shared().setTime(100.06);
    EXPECT_FALSE(Audio::shared().isEffectPlaying(short_));
    EXPECT_TRUE(Audio::shared().isEffectPlaying(looping));

    std::vector<unsigned> ids;
    // The looping effect keeps one of 256 channels, so effects 0 to 254 fit and the last is
    // refused. The clock stands still meanwhile, so none of them can end and make room.
    for (int n = 0; n < 256; ++n)
        ids.push_back(Audio::shared().playEffect("tone.wav"));
    EXPECT_TRUE(Audio::shared().isEffectPlaying(ids[254]));
    EXPECT_FALSE(Audio::shared().isEffectPlaying(ids[255])) << "the looping one holds a channel";
    // The refusal leaves a single log line.
    EXPECT_EQ(lines("log").size(), 1u);
    // The effects started at 100.06 ended at 100.11, so a channel is free again.
    engine::EventLog::shared().setTime(100.2);
    EXPECT_TRUE(Audio::shared().isEffectPlaying(Audio::shared().playEffect("tone.wav")));
    // Mode and clock are shared with later tests, so both go back to their defaults.
    Audio::shared().setSimulatedTime(false);
    engine::EventLog::shared().setTime(0);
}

TEST_F(AudioTest, EveryCallIsLoggedWithItsFields) {
    const unsigned id = Audio::shared().playEffect("tone.mp3", true, 1.0f, -0.5f, 0.5f);
    Audio::shared().setEffectsVolume(0.3f);
    // Out-of-range volumes are clamped before they are logged and stored: 1.7 becomes 1.0 here,
    // and -2 becomes 0.0 for music below.
    Audio::shared().setEffectsVolume(1.7f);
    Audio::shared().stopEffect(id);
    Audio::shared().stopAllEffects();
    Audio::shared().playMusic("tone.mp3", true);
    Audio::shared().setMusicVolume(0.37f);
    Audio::shared().setMusicVolume(-2.0f);
    Audio::shared().pauseMusic();
    Audio::shared().resumeMusic();
    Audio::shared().stopMusic();
    // The expected text is built from the returned id, so the test does not rely on a particular
    // number.
    const std::string idText = std::to_string(id);
    // Only file, id and loop appear for a played effect; the three numeric arguments of the call
    // are not logged.
    EXPECT_EQ(lines("effect"),
              (std::vector<std::string>{R"({"ev":"effect","op":"play","file":"tone.mp3","id":)" +
                                            idText + R"(,"loop":true})",
                                        R"({"ev":"effect","op":"volume","value":0.3})",
                                        R"({"ev":"effect","op":"volume","value":1.0})",
                                        R"({"ev":"effect","op":"stop","id":)" + idText + "}",
                                        R"({"ev":"effect","op":"stopAll"})"}));
    EXPECT_EQ(lines("music"),
              (std::vector<std::string>{
                  R"({"ev":"music","op":"play","file":"tone.mp3","loop":true})",
                  R"({"ev":"music","op":"volume","value":0.37})",
                  R"({"ev":"music","op":"volume","value":0.0})", R"({"ev":"music","op":"pause"})",
                  R"({"ev":"music","op":"resume"})", R"({"ev":"music","op":"stop"})"}));
    EXPECT_FLOAT_EQ(Audio::shared().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Audio::shared().musicVolume(), 0.0f);
}

TEST_F(AudioTest, MusicPlaysPausesAndIsReplaced) {
    Audio::shared().playMusic("tone.mp3", true);
    EXPECT_TRUE(Audio::shared().isMusicPlaying());
    Audio::shared().pauseMusic();
    // Paused music counts as not playing, although it can be resumed.
    EXPECT_FALSE(Audio::shared().isMusicPlaying());
    Audio::shared().resumeMusic();
    EXPECT_TRUE(Audio::shared().isMusicPlaying());
    // A new file replaces the current one even when it cannot be played.
    Audio::shared().playMusic("no such music.mp3", true);
    EXPECT_FALSE(Audio::shared().isMusicPlaying());
    Audio::shared().playMusic("tone.wav", true);
    EXPECT_TRUE(Audio::shared().isMusicPlaying());
}

// The mixer's own levels of the effects sounding now, in channel order.
std::vector<int> soundingEffectLevels() {
    std::vector<int> levels;
    // Passing -1 to Mix_AllocateChannels or Mix_Volume only asks for the current value and changes
    // nothing.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel))
            levels.push_back(Mix_Volume(channel, -1));
    return levels;
}

TEST_F(AudioTest, VolumesReachTheMixer) {
    ASSERT_TRUE(Audio::shared().hasDevice());
    // Music keeps its volume apart from the effects, across a change of file.
    Audio::shared().setMusicVolume(0.5f);
    Audio::shared().playMusic("tone.mp3", true);
    // Half of SDL_mixer's maximum of 128 is 64, and the second file must start at the same level.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    Audio::shared().playMusic("tone.wav", true);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    // An effect's gain multiplies the effects volume, now and after the volume changes.
    Audio::shared().playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    // Effects volume 1 times gain 0.5 times 128 gives 64.
    EXPECT_EQ(soundingEffectLevels(), (std::vector<int>{64}));
    Audio::shared().setEffectsVolume(0.5f);
    Audio::shared().playEffect("tone.mp3", true);
    // The sounding effect drops to 0.5 * 0.5 * 128 = 32, while the new one, without a gain, gets
    // 0.5 * 128 = 64. Its level comes second because it took a later channel.
    EXPECT_EQ(soundingEffectLevels(), (std::vector<int>{32, 64}));
    Audio::shared().setEffectsVolume(0.0f);
    EXPECT_EQ(soundingEffectLevels(), (std::vector<int>{0, 0}));
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "effects volume leaves music alone";
}

TEST_F(AudioTest, InspectionMeasuresWhatAFileDecodesTo) {
    // The last three rows cover a sound file without data, a cut-off one and a missing one: each
    // must report failure and a length of about zero.
    const struct {
        const char* file;
        bool loaded;
        double seconds;
    } cases[] = {{"tone.wav", true, 0.05},
                 {"tone.mp3", true, 0.235},
                 {"nodata.wav", false, 0},
                 {"truncated.mp3", false, 0},
                 {"no such.mp3", false, 0}};
    for (const auto& c : cases) {
        const engine::SoundInfo info =
            engine::readSoundInfo(std::string(ILVORA_TEST_DATA "/media/") + c.file);
        EXPECT_EQ(info.loaded, c.loaded) << c.file;
        // MP3 decoders may add up to a frame of silence.
        EXPECT_NEAR(info.seconds, c.seconds, 0.06) << c.file;
    }
    EXPECT_TRUE(lines("effect").empty()) << "inspecting plays nothing";
}

TEST_F(AudioTest, WithoutADeviceCallsAreStillLoggedAndIdsFresh) {
    // SDL finds no driver of this name, so opening the device fails and Audio has to carry on
    // without one.
    useDriver("no-such-driver");
    EXPECT_FALSE(Audio::shared().hasDevice());
    const unsigned first = Audio::shared().playEffect("tone.mp3");
    const unsigned second = Audio::shared().playEffect("tone.mp3");
    EXPECT_NE(first, second);
    // An effect has no channel without a device, so it never counts as playing, though its id is
    // still new.
    EXPECT_FALSE(Audio::shared().isEffectPlaying(first));
    Audio::shared().playMusic("tone.mp3", true);
    // Music differs from effects here: its playing state follows the play and stop calls even
    // though nothing sounds.
    EXPECT_TRUE(Audio::shared().isMusicPlaying());
    Audio::shared().stopMusic();
    EXPECT_FALSE(Audio::shared().isMusicPlaying());
    EXPECT_EQ(lines("effect").size(), 2u);
    EXPECT_EQ(lines("music").size(), 2u);
}

} // namespace
