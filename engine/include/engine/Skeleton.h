// A posed instance of skeleton data: bone transforms, slot colours and attachments, the draw
// order, and the triangles that draw it. Skeleton space is y up, angles counter-clockwise.
#pragma once

#include "engine/Renderer.h"
#include "engine/SkeletonData.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// A bone's current local values (animated) and its world transform (after
/// Skeleton::updateWorldTransform). Lengths in skeleton units, angles in degrees counter-clockwise.
struct BonePose {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    /// World matrix columns: where the bone's x axis (a, c) and y axis (b, d) point.
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;

    /// A point in the bone's space, in skeleton space.
    Vec2 toWorld(Vec2 local) const {
        return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
    }
};

/// A slot's current colour and attachment (index into SkeletonData::attachments, −1 = empty).
struct SlotPose {
    SkeletonColor color;
    int attachment = -1;
    /// Offsets from deform keys for the mesh `deformAttachment` (a deformSource); used only
    /// while the slot shows a mesh with that source and the sizes agree.
    std::vector<float> deform;
    int deformAttachment = -1;
};

/// An IK constraint's current values (the setup values, or what an animation keyed).
struct IkPose {
    float mix = 1;
    bool bendPositive = true, compress = false, stretch = false;
};

/// One run of triangles sharing a picture and a blend: draw it with Renderer::drawTriangles on
/// `vertexCount` vertices from `firstVertex`, indices (relative to that vertex) from `firstIndex`.
struct SkeletonBatch {
    /// The atlas page picture; null when the atlas was parsed without pictures.
    const Image* image = nullptr;
    BlendFunc blend;
    std::size_t firstVertex = 0, vertexCount = 0;
    std::size_t firstIndex = 0, indexCount = 0;
};

/// Everything needed to draw a skeleton once, in skeleton space, in draw order.
struct SkeletonDrawList {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<SkeletonBatch> batches;
};

class Skeleton final {
public:
    /// Starts in the setup pose with the "default" skin (world transforms already computed).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    /// Chooses the skin looked up before "default"; false (and no change) when unknown.
    /// Slots keep their attachments until the next setup pose.
    bool setSkin(std::string_view name);
    /// The chosen skin; null when only "default" is used.
    const SkinData* skin() const { return skin_; }

    /// Bones, slots and draw order back to the setup pose (world transforms are not updated).
    void setToSetupPose();
    /// The attachment for (slot, key): the chosen skin first, then "default"; −1 when neither has
    /// it.
    int findAttachment(int slot, std::string_view key) const;

    /// Mirrors or scales the whole skeleton at its root (−1 mirrors an axis).
    void setRootScale(float scaleX, float scaleY);
    /// Multiplies every vertex colour (the node passes its opacity as alpha).
    void setColor(SkeletonColor color) { color_ = color; }

    /// Recomputes every bone's world transform from the local values, root first, then turns
    /// the bones of each IK constraint towards its target (their local values stay as animated).
    void updateWorldTransform();

    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<SlotPose>& slots() { return slots_; }
    const std::vector<SlotPose>& slots() const { return slots_; }
    /// Slot indices, first drawn first; always a permutation of all slots.
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    /// One per SkeletonData::ikConstraints.
    std::vector<IkPose>& ik() { return ik_; }
    const std::vector<IkPose>& ik() const { return ik_; }

    /// Fills `out` (cleared first) with the triangles of every visible attachment in draw order,
    /// in skeleton space, batched by picture and blend.
    void buildDrawList(SkeletonDrawList& out) const;

private:
    /// What a bone's world transform is built from: its local values, or what IK made of them.
    struct Applied {
        float rotation = 0, scaleX = 1, scaleY = 1;
    };

    void computeWorld(std::size_t bone);
    void applyIk(const IkConstraintData& constraint, const IkPose& pose);
    /// Recomputes `bone` and every bone below it.
    void refreshBelow(std::size_t bone);
    void appendAttachment(const SlotPose& slot, const SlotData& slotData,
                          SkeletonDrawList& out) const;

    std::shared_ptr<const SkeletonData> data_;
    const SkinData* skin_ = nullptr;
    const SkinData* defaultSkin_ = nullptr;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
    std::vector<int> drawOrder_;
    std::vector<IkPose> ik_;
    std::vector<Applied> applied_;
    std::vector<char> moved_;
    float rootScaleX_ = 1, rootScaleY_ = 1;
    SkeletonColor color_;
};

} // namespace engine
