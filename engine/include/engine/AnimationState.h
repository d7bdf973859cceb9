// Tracks of animation entries playing on a skeleton: set replaces a track at once, add queues
// after the last entry; entries hand over without cross-fading. Higher tracks apply last.
#pragma once

#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One animation playing (or queued) on a track.
struct TrackEntry {
    std::string name;
    const Animation* animation = nullptr;
    bool loop = false;
    /// Queued: starts when the previous entry's trackTimeSeconds reaches this. Current: seconds
    /// still to wait before it starts playing (the setup pose shows meanwhile).
    float delaySeconds = 0;
    /// Seconds this entry has played.
    double trackTimeSeconds = 0;
    /// The animation's duration in seconds.
    float durationSeconds() const { return animation ? animation->durationSeconds : 0; }
    /// Time within the animation now: wrapped when looping, held at the end otherwise.
    float animationTimeSeconds() const;
};

using TrackEntryPtr = std::shared_ptr<const TrackEntry>;

class AnimationState final {
public:
    /// `nodeName` is written as `node` in every `anim` event (the skeleton file name).
    AnimationState(std::shared_ptr<const SkeletonData> data, std::string nodeName);

    /// Replaces the track's current entry at once and drops its queue. An unknown name is
    /// ignored (one warning per name) and returns null; the track is left as it was.
    TrackEntryPtr setAnimation(int track, const std::string& name, bool loop);
    /// Queues after the track's last entry. delaySeconds > 0: that long after the previous entry
    /// started (at the next update if that is already past); ≤ 0: when the previous entry ends (a
    /// looping one at the end of its current loop) plus the delay. On an empty track it becomes
    /// current at once, waiting a positive delay. An unknown name is ignored as for setAnimation.
    TrackEntryPtr addAnimation(int track, const std::string& name, bool loop, float delaySeconds);

    /// The track's current entry; null for an empty or unknown track.
    TrackEntryPtr current(int track) const;
    /// The entry queued right after the current one; null when none.
    TrackEntryPtr follower(int track) const;
    /// Empties every track (the skeleton returns to its setup pose on the next apply).
    void clearTracks();

    /// Advances every track by `deltaSeconds`, handing over to queued entries whose time came.
    void update(float deltaSeconds);
    /// Poses the skeleton: setup pose, then each track's current entry, lowest track first.
    /// World transforms are not updated.
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
    };

    /// Logs the call (an `add` with its delay as given), then makes the entry; null when the
    /// name or track is unknown.
    std::shared_ptr<TrackEntry> makeEntry(const char* op, int track, const std::string& name,
                                          bool loop, float delaySeconds = 0);
    Track* trackAt(int track, bool create);
    const Track* trackAt(int track) const;

    std::shared_ptr<const SkeletonData> data_;
    std::string nodeName_;
    std::vector<Track> tracks_;
};

} // namespace engine
