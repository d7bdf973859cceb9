// Skeleton data as read from a skeleton JSON export (3.8 and 4.x layouts) and its atlas:
// bones, slots, skins, drawable attachments and animations. Shared, read-only once loaded;
// Skeleton instances pose it and AnimationState plays its animations.
#pragma once

#include "engine/TextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Skeleton;

/// A colour with channels in 0…1 (straight alpha), as skeleton files store them.
struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
};

/// How a bone takes its parent's transform.
enum class BoneInherit {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

/// A bone's setup pose. Lengths are in skeleton units (file pixels × load scale); angles in
/// degrees, counter-clockwise positive (skeleton space is y up).
struct BoneData {
    std::string name;
    /// Index of the parent bone (always earlier in the list), −1 for the root.
    int parent = -1;
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

/// Inverse kinematics: turns one bone, or a bone and its child, so the chain reaches the
/// target bone. Applied after the bones' world transforms, in `order`.
struct IkConstraintData {
    std::string name;
    int order = 0;
    /// One bone, or a parent and its direct child (indices checked at load).
    std::vector<int> bones;
    int target = 0;
    /// 0 = the animated pose, 1 = fully solved.
    float mix = 1;
    /// Two bones: the child turns counter-clockwise from the parent (the joint bends that way).
    bool bendPositive = true;
    /// One bone: scale along its length so its tip reaches a nearer / farther target.
    bool compress = false, stretch = false;
    /// With compress or stretch, scale across the length too.
    bool uniform = false;
};

/// How a slot's pixels combine with what is behind them.
enum class SlotBlend { Normal, Additive, Multiply, Screen };

/// A slot: a place in the draw order that follows one bone and shows one attachment.
struct SlotData {
    std::string name;
    /// Index of the bone it follows (always valid).
    int bone = 0;
    SkeletonColor color;
    /// Setup attachment key (looked up in the skin), empty for none.
    std::string attachment;
    SlotBlend blend = SlotBlend::Normal;
};

/// A drawable attachment: a region (a textured quad) or a mesh (textured triangles).
struct Attachment {
    enum class Kind { Region, Mesh };
    Kind kind = Kind::Region;
    std::string name;
    /// Atlas region name it draws.
    std::string path;
    SkeletonColor color;
    /// The atlas region, or null when the atlas lacks it (then nothing is drawn).
    const AtlasRegion* region = nullptr;

    /// Region: the quad's corners (bottom-left, top-left, top-right, bottom-right) in the slot
    /// bone's space, 8 numbers.
    float quad[8] = {};
    /// Texture coordinates of the vertices (u, v pairs, v = 0 at the page's top); 4 for a
    /// region, one per vertex for a mesh.
    std::vector<float> uvs;

    /// Mesh: triangle vertex indices (each below the vertex count).
    std::vector<int> triangles;
    /// Mesh without weights: x, y per vertex in the slot bone's space.
    std::vector<float> vertices;
    /// Weighted mesh: per vertex a bone count n then n bone indices (all valid); the matching
    /// bindX, bindY, weight triples (bone space) are in `weights`.
    std::vector<int> weightBones;
    std::vector<float> weights;
    bool weighted() const { return !weightBones.empty(); }
    /// The attachment whose deform keys move this mesh: itself, or the parent of a linked mesh
    /// that shares its parent's keys; −1 for a region.
    int deformSource = -1;
    /// Numbers a deform key holds for this mesh: x, y per vertex, or per bone influence (bind
    /// positions) when weighted.
    std::size_t deformSize() const { return weighted() ? weights.size() / 3 * 2 : vertices.size(); }
    /// Number of vertices (4 for a region).
    int vertexCount() const { return static_cast<int>(uvs.size() / 2); }
};

/// A skin: attachments by (slot index, attachment key). Values index SkeletonData::attachments.
struct SkinData {
    std::string name;
    std::map<std::pair<int, std::string>, int, std::less<>> attachments;
};

/// How a timeline eases from one key to the next.
enum class CurveType : std::uint8_t { Linear, Stepped, Bezier };

/// What a curve timeline changes.
enum class TimelineProperty {
    Rotate,     ///< bone, 1 value: degrees added to the setup rotation
    Translate,  ///< bone, 2 values: added to the setup position
    TranslateX, ///< bone, 1 value
    TranslateY, ///< bone, 1 value
    Scale,      ///< bone, 2 values: multiply the setup scale
    ScaleX,     ///< bone, 1 value
    ScaleY,     ///< bone, 1 value
    Shear,      ///< bone, 2 values: degrees added to the setup shear
    ShearX,     ///< bone, 1 value
    ShearY,     ///< bone, 1 value
    Rgba,       ///< slot, 4 values: replace the slot colour
    Rgb,        ///< slot, 3 values: replace red, green and blue
    Alpha,      ///< slot, 1 value: replace alpha
};

/// Keys of one animated property with a fixed number of values per key. Curves are stored in
/// absolute form for both file layouts, so one sampler serves all.
struct CurveTimeline {
    TimelineProperty property = TimelineProperty::Rotate;
    /// Bone or slot index, always valid.
    int target = 0;
    int channels = 1;
    /// Key times in seconds, non-decreasing.
    std::vector<float> times;
    /// `channels` values per key.
    std::vector<float> values;
    /// Per key: the curve from that key to the next.
    std::vector<CurveType> curves;
    /// Per key and channel: bezier handles (time1, value1, time2, value2) in seconds and values.
    std::vector<float> beziers;

    /// The values at `timeSeconds` into `out` (`channels` floats). False before the first key,
    /// when the property keeps its current value.
    bool sample(float timeSeconds, float* out) const;
};

/// Attachment switches of one slot (stepped); an empty optional empties the slot.
struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::optional<std::string>> names;
};

/// Draw order changes (stepped): each key is a full order of slot indices, or empty for setup.
struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;
};

/// Mesh deform keys of one attachment in one slot: each key holds offsets (deformSize() numbers)
/// added to the mesh's vertices or bind positions.
struct DeformTimeline {
    int slot = 0;
    /// Index into SkeletonData::attachments, always a mesh.
    int attachment = 0;
    /// One channel whose value at key k is k: sampling gives the key and the eased progress
    /// towards the next one, so deform keys ease with the same curves as everything else.
    CurveTimeline progress;
    /// Per key, the full list of offsets (missing numbers are 0).
    std::vector<std::vector<float>> offsets;
};

/// Keys of one IK constraint: mix eases like any curve, the flags switch at each key.
struct IkTimeline {
    int constraint = 0;
    CurveTimeline mix;
    std::vector<bool> bendPositive, compress, stretch;
};

/// A named animation. Its duration is the latest key time of any timeline (0 for a pose).
struct Animation {
    std::string name;
    float durationSeconds = 0;
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    DrawOrderTimeline drawOrder;
    std::vector<DeformTimeline> deforms;
    std::vector<IkTimeline> ik;

    /// Poses `skeleton` at `timeSeconds` (already wrapped for looping) over its current pose:
    /// keyed properties are set from the setup pose, unkeyed ones are left alone.
    void apply(Skeleton& skeleton, float timeSeconds) const;
};

/// A loaded skeleton. Indices inside it are checked at load, so a pose never reads outside.
struct SkeletonData {
    /// The file it was read from (for logs and events), and the `skeleton.spine` version text.
    std::string fileName;
    std::string version;
    /// Setup-pose bounds from the file (informational), in skeleton units.
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    /// Sorted by order.
    std::vector<IkConstraintData> ikConstraints;
    std::vector<SkinData> skins;
    std::vector<Attachment> attachments;
    std::vector<Animation> animations;
    /// Every feature of the file that was read but is not played (some constraints, clipping,
    /// events, …), one line each.
    std::vector<std::string> warnings;
    /// Keeps the regions the attachments point at alive.
    std::shared_ptr<const TextureAtlas> atlas;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    /// Null when the skin is unknown.
    const SkinData* findSkin(std::string_view name) const;
    /// Null when the animation is unknown.
    const Animation* findAnimation(std::string_view name) const;
    /// True when there are attachments to draw but no atlas to draw them from.
    bool lacksItsAtlas() const { return !atlas && !attachments.empty(); }
};

/// Reads skeleton JSON against an atlas, multiplying every length by `scale`. Returns null and
/// sets `error` (if given) on input that is not a usable skeleton; never throws or crashes.
/// Attachments whose region the atlas lacks are kept but not drawn (and warned about).
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json,
                                               std::shared_ptr<const TextureAtlas> atlas,
                                               float scale, std::string* error);

/// Loads a skeleton asset and its atlas (names under PictureCache's asset root unless absolute;
/// page pictures relative to the atlas). Null and `error` set when the skeleton file is missing
/// or broken; a missing or broken atlas leaves `atlas` null and a warning, and nothing is drawn.
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonName,
                                               const std::string& atlasName, float scale,
                                               std::string* error);

} // namespace engine
