// Playing animations on tracks. Queued entries start on the previous entry's own clock, and
// the overshoot of a frame carries into the next entry, so a chain of animations loses no time.
#include "engine/AnimationState.h"

#include "engine/EventLog.h"
#include "engine/Log.h"

#include <cmath>

namespace engine {
namespace {

// Frame times are sums of 1/60; a hand-over due "at 1.0 s" must not slip a frame on rounding.
constexpr double kTimeSlack = 1e-6;

constexpr int kMostTracks = 64; // far beyond any screen; keeps a stray index from growing memory

} // namespace

// A looping entry wraps its time by the duration; any other entry stops at the duration and so
// holds its last frame. A loop of zero length takes the second path too, which keeps fmod from
// dividing by zero.
float TrackEntry::animationTimeSeconds() const {
    const double duration = durationSeconds();
    if (loop && duration > 0) {
        double wrapped = std::fmod(trackTimeSeconds, duration);
        // A sum that lands just under a full turn, such as 2.9999999 s of a 1 s loop, counts as
        // the start of the next turn; otherwise the loop's last pose would show for a frame.
        if (duration - wrapped < kTimeSlack)
            wrapped = 0;
        return static_cast<float>(wrapped);
    }
    return static_cast<float>(std::min(trackTimeSeconds, duration));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data, std::string nodeName)
    : data_(std::move(data)), nodeName_(std::move(nodeName)) {}

// Shared front half of setAnimation and addAnimation: logs the request, looks the animation up and
// makes sure the track exists. A non-null result therefore promises that trackAt(track, true)
// succeeds, and both callers dereference it unchecked.
std::shared_ptr<TrackEntry> AnimationState::makeEntry(const char* op, int track,
                                                      const std::string& name, bool loop,
                                                      float delaySeconds) {
    std::vector<EventField> fields = {
        {"op", op}, {"track", track}, {"name", name}, {"loop", loop}, {"node", nodeName_}};
    if (std::string_view(op) == "add")
        fields.emplace_back("delay", delaySeconds);
    // Recorded before the checks, so the log also holds requests that are then ignored, with the
    // delay as the caller gave it.
    EventLog::shared().record("anim", fields);
    const Animation* animation = data_ ? data_->findAnimation(name) : nullptr;
    if (!animation) {
        logOnce("animation:" + nodeName_ + ":" + name,
                "skeleton %s has no animation \"%s\"; ignored", nodeName_.c_str(), name.c_str());
        return nullptr;
    }
    // Checked after the name, so an unknown animation never grows the track list.
    if (!trackAt(track, true)) {
        logOnce("track:" + std::to_string(track), "skeleton track %d is out of range; ignored",
                track);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->name = name;
    entry->animation = animation;
    entry->loop = loop;
    return entry;
}

// Growing may move every Track, so a pointer from an earlier call must not be kept across one that
// creates.
AnimationState::Track* AnimationState::trackAt(int track, bool create) {
    if (track < 0 || track >= kMostTracks)
        return nullptr;
    if (static_cast<size_t>(track) >= tracks_.size()) {
        if (!create)
            return nullptr;
        tracks_.resize(static_cast<size_t>(track) + 1);
    }
    return &tracks_[static_cast<size_t>(track)];
}

const AnimationState::Track* AnimationState::trackAt(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size())
        return nullptr;
    return &tracks_[static_cast<size_t>(track)];
}

TrackEntryPtr AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    auto entry = makeEntry("set", track, name, loop);
    if (!entry)
        return nullptr;
    Track& t = *trackAt(track, true);
    // Setting drops everything queued, since those start times were counted on the clock of the
    // entry being replaced.
    t.queue.clear();
    t.current = entry;
    return entry;
}

TrackEntryPtr AnimationState::addAnimation(int track, const std::string& name, bool loop,
                                           float delaySeconds) {
    auto entry = makeEntry("add", track, name, loop, delaySeconds);
    if (!entry)
        return nullptr;
    Track& t = *trackAt(track, true);
    // On an empty track the delay is a plain countdown that update() runs down. For a queued entry
    // the same field is instead a moment on the previous entry's track time.
    if (!t.current) {
        entry->delaySeconds = std::max(delaySeconds, 0.0f);
        t.current = entry;
        return entry;
    }
    if (delaySeconds <= 0) {
        // Relative to the end of the last entry, judged by where that entry stands right now.
        const TrackEntry& previous = t.queue.empty() ? *t.current : *t.queue.back();
        const double duration = previous.durationSeconds();
        double end = previous.trackTimeSeconds;
        // A loop ends at its next full turn: with a duration of 1 s and 2.3 s played, end is 3,
        // and a delay of -0.5 gives a start at 2.5. The slack makes a loop standing at 1.9999999
        // count as past its second turn.
        if (duration > 0 && previous.loop)
            end = duration * (std::floor(previous.trackTimeSeconds / duration + kTimeSlack) + 1);
        else if (duration > 0)
            end = std::max(duration, previous.trackTimeSeconds);
        delaySeconds = static_cast<float>(std::max(end + delaySeconds, 0.0));
    } else if (t.queue.empty() && delaySeconds < t.current->trackTimeSeconds) {
        // The moment has passed already: start on the next update rather than part-way in.
        delaySeconds = static_cast<float>(t.current->trackTimeSeconds);
    }
    entry->delaySeconds = delaySeconds;
    t.queue.push_back(entry);
    return entry;
}

// Also returns an entry that is still waiting out its delay.
TrackEntryPtr AnimationState::current(int track) const {
    const Track* t = trackAt(track);
    return t ? t->current : nullptr;
}

TrackEntryPtr AnimationState::follower(int track) const {
    const Track* t = trackAt(track);
    return t && !t->queue.empty() ? t->queue.front() : nullptr;
}

void AnimationState::clearTracks() {
    tracks_.clear();
}

void AnimationState::update(float deltaSeconds) {
    for (Track& t : tracks_) {
        if (!t.current)
            continue;
        double delta = deltaSeconds;
        TrackEntry& current = *t.current;
        if (current.delaySeconds > 0) {
            current.delaySeconds -= deltaSeconds;
            if (current.delaySeconds > kTimeSlack)
                continue;
            // Only the part of the frame after the wait counts as playing time: 0.010 s left and a
            // frame of 0.016 s gives the entry 0.006 s.
            delta = std::max(-static_cast<double>(current.delaySeconds), 0.0);
            current.delaySeconds = 0;
        }
        current.trackTimeSeconds += delta;
        // One long frame may pass through several short entries. The loop reads t.current afresh
        // each time, because the reference taken above may dangle once the entry is replaced.
        while (!t.queue.empty() &&
               t.current->trackTimeSeconds + kTimeSlack >= t.queue.front()->delaySeconds) {
            const double overshoot =
                std::max(t.current->trackTimeSeconds - t.queue.front()->delaySeconds, 0.0);
            t.current = t.queue.front();
            t.queue.pop_front();
            // The field held a moment on the old entry's clock; left in place it would read as a
            // countdown, and apply() would skip the entry.
            t.current->delaySeconds = 0;
            t.current->trackTimeSeconds = overshoot;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    if (skeleton.sharedData() != data_) {
        logOnce("animation-state-data:" + nodeName_,
                "skeleton %s: animations applied to a skeleton of other data; ignored",
                nodeName_.c_str());
        return;
    }
    // Starts from the setup pose each time, so nothing of the last frame's pose lingers. Tracks
    // then apply in ascending order, later ones over what earlier ones have set.
    skeleton.setToSetupPose();
    for (const Track& t : tracks_)
        if (t.current && t.current->delaySeconds <= 0)
            t.current->animation->apply(skeleton, t.current->animationTimeSeconds());
}

} // namespace engine
