// Background music and sound effects on SDL2_mixer. Every call is written to the event
// log (`music` / `effect` lines), so a session replayed without a sound card still shows
// what would have been heard.
#pragma once

#include <string>

namespace engine {

/// The process-wide audio service. The device opens on first use; when none can be opened
/// every call still logs its event and effects still get fresh ids, but nothing sounds.
/// Files are found like pictures (assetPath); MP3 and WAV are read.
class Audio final {
public:
    static Audio& shared();

    /// Starts `file` as the background music, replacing (and restarting) whatever plays.
    /// A missing or unreadable file plays nothing, warns once and stops the old music.
    void playMusic(const std::string& file, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    /// 0 … 1 (clamped); applies at once and to music started later. Kept for the process only.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    /// True from playMusic until it is stopped, paused or (not looping) runs out.
    bool isMusicPlaying() const;

    /// Plays an effect and returns its id: fresh on every call, never reused, never 0.
    /// `pan` −1 (left) … 1 (right); `gain` 0 … 1 multiplies the effects volume. `pitch` is
    /// accepted but not applied (the mixer has no pitch shift; the game only uses 1).
    /// A missing, empty or broken file plays nothing (the id is still fresh) and warns once.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    /// Stops the effect `id`; an id that has finished or was stopped is ignored.
    void stopEffect(unsigned id);
    void stopAllEffects();
    /// 0 … 1 (clamped); applies to playing effects and to later ones. Process only.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    /// True while effect `id` is sounding (always false without a device).
    bool isEffectPlaying(unsigned id) const;

    /// Headless replays and tests: an effect lasts its decoded length on the event log's
    /// simulated clock (looping ones until stopped) instead of until the device has played
    /// it, so which effects are still sounding, and whether a 257th finds a channel, does
    /// not depend on the machine's speed. Off by default (a window plays in real time).
    void setSimulatedTime(bool on) { simulatedTime_ = on; }

    /// False when no audio device could be opened (calls are then only logged).
    bool hasDevice();
    /// Stops everything, frees the decoded effects and closes the device; the next call
    /// opens it again (the runner calls this at exit; tests to switch drivers).
    void shutdown();

private:
    struct Mixer;
    Audio() = default;
    Mixer& mixer();

    Mixer* mixer_ = nullptr;
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool simulatedTime_ = false;
};

} // namespace engine
