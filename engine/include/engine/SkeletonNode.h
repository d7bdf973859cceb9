// A skeleton on screen: loads a skeleton export with its atlas at a scale, plays animations on
// tracks and draws the posed attachments as textured triangles. The skeleton's origin sits at
// the node's position; skeleton space (y up) is the node's own space.
#pragma once

#include "engine/AnimationState.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SkeletonNode : public Node {
public:
    /// Loads `jsonName` and `atlasName` under the asset root, every length times `scale`. The
    /// default atlas is the JSON name with ".atlas", or else the atlas beside it whose name the
    /// JSON name starts with ("boy.atlas" for "boy-pro.json"). Never null: a missing or broken
    /// file gives a node that draws nothing, ignores animation calls and logs one warning.
    /// Loaded data is shared by every node made from the same files and scale while one lives.
    static std::shared_ptr<SkeletonNode> create(const std::string& jsonName,
                                                const std::string& atlasName = {}, float scale = 1);
    /// A node over data read elsewhere (null = an empty node, as for a missing file).
    static std::shared_ptr<SkeletonNode> createWithData(std::shared_ptr<const SkeletonData> data);

    SkeletonNode(std::shared_ptr<const SkeletonData> data, std::string fileName);

    std::string className() const override { return "SkeletonNode"; }
    std::string fileName() const override { return fileName_; }

    /// True when the skeleton loaded; false for a node standing in for a missing file.
    bool isLoaded() const { return skeleton_ != nullptr; }
    /// The loaded data; null when not loaded.
    const SkeletonData* data() const { return data_.get(); }
    /// What the file holds that is not played or drawn, one line each (empty when all is
    /// supported). For a file that did not load: the reason.
    const std::vector<std::string>& warnings() const { return warnings_; }
    /// Animation names, sorted.
    std::vector<std::string> animationNames() const;

    /// Replaces the track's current entry at once and drops its queue. Every call writes an
    /// `anim` event; an unknown name is ignored with one warning and returns null.
    TrackEntryPtr setAnimation(int track, const std::string& name, bool loop);
    /// Queues after the track's last entry: delay ≤ 0 = when that entry ends (a looping one at
    /// the end of its current loop) plus the delay; > 0 = that long after it started.
    TrackEntryPtr addAnimation(int track, const std::string& name, bool loop,
                               float delaySeconds = 0);
    /// The track's playing entry and the one queued after it; null when none.
    TrackEntryPtr current(int track) const { return state_.current(track); }
    TrackEntryPtr follower(int track) const { return state_.follower(track); }
    /// Empties every track: the setup pose shows.
    void clearTracks();
    /// Chooses the skin looked up before "default"; false (no change) when unknown.
    bool setSkin(const std::string& name);

    /// Advances every track (called each frame while the node is in a running scene).
    void update(float dtSeconds) override;
    /// Poses the skeleton from its tracks now, if anything changed since the last pose. Drawing
    /// does this itself; call it before reading bones.
    void updatePose();
    /// The posed skeleton (bones, slots), for following a bone; null when not loaded.
    const Skeleton* skeleton() const { return skeleton_.get(); }

    /// The box around everything the current pose draws, in the node's own points; empty when
    /// nothing is drawn.
    Rect poseBounds();

    void onEnter() override;
    /// Submits the posed attachments through Renderer::drawTriangles, one call per run of
    /// triangles sharing a picture and blend, tinted and faded by `displayed`.
    void draw(Renderer& renderer, const Affine& world, Color4 displayed) override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::string fileName_;
    std::vector<std::string> warnings_;
    std::unique_ptr<Skeleton> skeleton_;
    AnimationState state_;
    SkeletonDrawList drawList_;
    bool poseStale_ = true;
};

using SkeletonNodePtr = std::shared_ptr<SkeletonNode>;

} // namespace engine
