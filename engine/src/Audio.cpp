// Music and effects on SDL2_mixer. Effect ids are our own counter mapped onto mixer
// channels, because the mixer reuses channel numbers as soon as a sound ends.
#include "engine/Audio.h"

#include "AudioFiles.h"
#include "ReadFile.h"
#include "engine/Assets.h"
#include "engine/EventLog.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// freeChannel doubles the count when all channels are busy: 32, 64, 128, 256, and then further
// effects are refused.
constexpr int kFirstChannelCount = 32;
constexpr int kMostChannels = 256;

float clampUnit(float value) {
    // NaN would pass through std::clamp unchanged, so any non-finite value becomes silence
    // instead.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

int mixerVolume(float unit) {
    return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME));
}

// Six decimals keep a float volume readable in the log (0.3f, not 0.30000001192092896).
double loggedVolume(float volume) {
    return std::round(double(volume) * 1e6) / 1e6;
}

} // namespace

Mix_Chunk* loadSoundChunk(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, FileKind::Sound))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr; // decoded whole: the bytes may go
}

struct Audio::Mixer {
    bool open = false;
    // Decoded effects by name; nullptr marks a name that is missing or unreadable.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    // The id of the effect last started on each channel, and the gain it was started with.
    std::vector<unsigned> channelIds;
    std::vector<float> channelGains;
    // With simulated time: when each channel's effect ends on the simulated clock.
    std::vector<double> channelEnds;
    double lastStart = 0.0;
    Mix_Music* music = nullptr;
    // The file the music streams from, read whole so that the mixer never opens a path itself;
    // it lives as long as `music`.
    std::vector<std::uint8_t> musicBytes;
    // Without a device the music's state is only remembered, so isMusicPlaying still answers.
    bool musicStarted = false;
    bool musicPaused = false;

    // Id 0 marks an idle channel and must not match one. An id stays on its channel after the
    // sound has ended, until the channel is reused, so finding it does not mean it is still heard;
    // channelBusy decides that.
    int channelFor(unsigned id) const {
        if (id == 0)
            return -1;
        const auto found = std::find(channelIds.begin(), channelIds.end(), id);
        return found == channelIds.end() ? -1 : static_cast<int>(found - channelIds.begin());
    }

    bool channelBusy(int channel, bool simulated) const {
        if (!simulated)
            return Mix_Playing(channel);
        return channelIds[channel] != 0 && EventLog::shared().time() < channelEnds[channel];
    }

    // Returns the first idle channel, or grows the pool and returns the first new one: with 32
    // busy it allocates 64 and returns 32. Returns -1 once the limit is reached.
    int freeChannel(bool simulated) {
        // A clock that went back belongs to a new run (a new application): nothing of the
        // old one is still sounding.
        const double now = EventLog::shared().time();
        if (simulated && now < lastStart)
            std::fill(channelIds.begin(), channelIds.end(), 0);
        lastStart = now;
        for (int channel = 0; channel < static_cast<int>(channelIds.size()); ++channel)
            if (!channelBusy(channel, simulated)) {
                // The silent device may still be mixing what simulated time has ended.
                if (simulated)
                    Mix_HaltChannel(channel);
                return channel;
            }
        if (static_cast<int>(channelIds.size()) >= kMostChannels)
            return -1;
        const int first = static_cast<int>(channelIds.size());
        resize(first * 2);
        return first;
    }

    void resize(int count) {
        // The mixer reports how many channels it really has, and the vectors follow that number
        // rather than the request.
        count = Mix_AllocateChannels(count);
        channelIds.resize(count, 0);
        channelGains.resize(count, 1.0f);
        channelEnds.resize(count, 0.0);
    }

    // How long a decoded effect sounds, from its sample count and the device's format.
    static double lengthSeconds(const Mix_Chunk& chunk) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
            return 0.0;
        const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        // alen counts bytes: 176400 bytes at 44100 Hz, stereo, 16 bit last 176400 / (44100 * 2 *
        // 2) = 1 s.
        return bytesPerSample <= 0
                   ? 0.0
                   : double(chunk.alen) / (double(frequency) * channels * bytesPerSample);
    }
};

Audio& Audio::shared() {
    // Never destroyed: the mixer must not be torn down by a static destructor after SDL_Quit.
    static Audio* audio = new Audio();
    return *audio;
}

// Opens the device on first use. After a failure the Mixer stays with open false, so later calls
// neither retry nor warn again, and the callers fall back to logging.
Audio::Mixer& Audio::mixer() {
    if (mixer_)
        return *mixer_;
    mixer_ = new Mixer();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("audio:device", "warning: no audio device (%s); sounds are only logged",
                SDL_GetError());
        return *mixer_;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logOnce("audio:device", "warning: no audio device (%s); sounds are only logged",
                Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return *mixer_;
    }
    mixer_->open = true;
    mixer_->resize(kFirstChannelCount);
    // The volume lives in Audio, so a level set before shutdown() carries over to a device opened
    // again later.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    return *mixer_;
}

bool Audio::hasDevice() {
    return mixer().open;
}

// Sounds are halted before their data is freed, and the data is freed before the device closes.
// The next call that needs mixer() starts afresh with an empty cache.
void Audio::shutdown() {
    if (!mixer_)
        return;
    if (mixer_->open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (mixer_->music)
            Mix_FreeMusic(mixer_->music);
        for (auto& [name, chunk] : mixer_->chunks)
            if (chunk)
                Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete mixer_;
    mixer_ = nullptr;
}

void Audio::playMusic(const std::string& file, bool loop) {
    EventLog::shared().record("music", {{"op", "play"}, {"file", file}, {"loop", loop}});
    Mixer& m = mixer();
    const std::string path = assetPath(file);
    if (!m.open) {
        const bool found = !file.empty() && isReadableFile(path, FileKind::Sound);
        reportAssetLoad("sound", file, !found);
        m.musicStarted = found;
        m.musicPaused = false;
        return;
    }
    Mix_HaltMusic();
    if (m.music) {
        Mix_FreeMusic(m.music);
        m.music = nullptr;
    }
    m.musicBytes.clear();
    if (!file.empty() && readWholeFile(path, m.musicBytes, FileKind::Sound)) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(m.musicBytes.data(), static_cast<int>(m.musicBytes.size()));
        m.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    }
    if (m.music && Mix_PlayMusic(m.music, loop ? -1 : 1) != 0) {
        Mix_FreeMusic(m.music);
        m.music = nullptr;
    }
    if (!m.music)
        m.musicBytes = {};
    reportAssetLoad("sound", file, m.music == nullptr);
}

// The music stays loaded; the next playMusic or shutdown() frees it.
void Audio::stopMusic() {
    EventLog::shared().record("music", {{"op", "stop"}});
    Mixer& m = mixer();
    m.musicStarted = false;
    if (m.open)
        Mix_HaltMusic();
}

void Audio::pauseMusic() {
    EventLog::shared().record("music", {{"op", "pause"}});
    Mixer& m = mixer();
    m.musicPaused = true;
    if (m.open)
        Mix_PauseMusic();
}

void Audio::resumeMusic() {
    EventLog::shared().record("music", {{"op", "resume"}});
    Mixer& m = mixer();
    m.musicPaused = false;
    if (m.open)
        Mix_ResumeMusic();
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    EventLog::shared().record("music", {{"op", "volume"}, {"value", loggedVolume(musicVolume_)}});
    if (mixer().open)
        Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// Reads mixer_ directly, so asking never opens the device. Mix_PlayingMusic stays true during a
// pause, hence the second test.
bool Audio::isMusicPlaying() const {
    if (!mixer_)
        return false;
    if (mixer_->open)
        return Mix_PlayingMusic() && !Mix_PausedMusic();
    return mixer_->musicStarted && !mixer_->musicPaused;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                           float gain) {
    const unsigned id = nextEffectId_++;
    EventLog::shared().record("effect",
                              {{"op", "play"}, {"file", file}, {"id", id}, {"loop", loop}});
    Mixer& m = mixer();
    auto found = m.chunks.find(file);
    if (found == m.chunks.end()) {
        const std::string path = assetPath(file);
        Mix_Chunk* chunk = nullptr;
        bool missing = true;
        if (m.open && !file.empty()) {
            chunk = loadSoundChunk(path);
            // A file the decoder accepts but that yields no samples is as good as absent.
            if (chunk && chunk->alen == 0) {
                Mix_FreeChunk(chunk);
                chunk = nullptr;
            }
            missing = chunk == nullptr;
        } else if (!file.empty()) {
            missing = !isReadableFile(path, FileKind::Sound);
        }
        reportAssetLoad("sound", file, missing);
        found = m.chunks.emplace(file, chunk).first;
    }
    Mix_Chunk* chunk = found->second;
    if (!m.open || !chunk)
        return id;
    const int channel = m.freeChannel(simulatedTime_);
    if (channel < 0) {
        logOnce("audio:channels", "warning: %d effects at once; \"%s\" not played", kMostChannels,
                file.c_str());
        return id;
    }
    m.channelIds[channel] = id;
    m.channelGains[channel] = clampUnit(gain);
    m.channelEnds[channel] = loop ? std::numeric_limits<double>::infinity()
                                  : EventLog::shared().time() + Mixer::lengthSeconds(*chunk);
    Mix_Volume(channel, mixerVolume(effectsVolume_ * m.channelGains[channel]));
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p))));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        m.channelIds[channel] = 0;
    return id;
}

void Audio::stopEffect(unsigned id) {
    EventLog::shared().record("effect", {{"op", "stop"}, {"id", id}});
    Mixer& m = mixer();
    const int channel = m.channelFor(id);
    if (channel < 0)
        return;
    // Clearing the id frees the channel at once under simulated time, whatever end was noted for
    // it.
    m.channelIds[channel] = 0;
    if (m.open)
        Mix_HaltChannel(channel);
}

void Audio::stopAllEffects() {
    EventLog::shared().record("effect", {{"op", "stopAll"}});
    Mixer& m = mixer();
    std::fill(m.channelIds.begin(), m.channelIds.end(), 0);
    if (m.open)
        Mix_HaltChannel(-1);
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    EventLog::shared().record("effect",
                              {{"op", "volume"}, {"value", loggedVolume(effectsVolume_)}});
    Mixer& m = mixer();
    if (!m.open)
        return;
    // Reaches effects already playing: a volume of 0.5 and a gain of 0.8 give 0.4, which is 51 of
    // the mixer's 128.
    for (int channel = 0; channel < static_cast<int>(m.channelGains.size()); ++channel)
        Mix_Volume(channel, mixerVolume(effectsVolume_ * m.channelGains[channel]));
}

// Without a device this is always false, unlike isMusicPlaying, which then answers from remembered
// state.
bool Audio::isEffectPlaying(unsigned id) const {
    if (!mixer_ || !mixer_->open)
        return false;
    const int channel = mixer_->channelFor(id);
    return channel >= 0 && mixer_->channelBusy(channel, simulatedTime_);
}

} // namespace engine
