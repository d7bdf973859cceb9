// The skeleton JSON reader. Exports omit every default, mix layout signals from different
// editor versions and sometimes arrive broken, so each value is read with its default and
// every index is checked here once; posing and drawing then trust the data.
#include "engine/SkeletonData.h"

#include "ReadFile.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr double kLargest = 1e30; // keeps garbage numbers finite in float maths
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Clamping comes before the cast because converting a double beyond float range is undefined. NaN
// needs its own branch, since std::clamp would hand it straight through. 1e300 becomes 1e30, and
// -1e300 becomes -1e30.
float toFloat(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// A value of the wrong type counts as missing, so "x": "12" yields the fallback instead of
// throwing. find() on a JSON value that is not an object returns end(), so this also works on the
// null that member() gives for an absent section.
float number(const Json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? toFloat(it->get<double>()) : fallback;
}

std::string text(const Json& object, const char* key, const std::string& fallback = {}) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool flag(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Absent keys give a shared null value, so lookups can be chained without testing each level. The
// result refers into `object`, which must outlive it; passing a temporary would leave the
// reference dangling.
const Json& member(const Json& object, const char* key) {
    static const Json none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// A list of numbers; false when the value is not an array of numbers only.
bool numbers(const Json& value, std::vector<float>& out) {
    // Clearing here lets callers reuse one buffer for many keys. After a false return `out` may
    // still hold the numbers that came before the bad element, so only the return value tells
    // whether the list is usable.
    out.clear();
    if (!value.is_array())
        return false;
    out.reserve(value.size());
    for (const Json& v : value) {
        if (!v.is_number())
            return false;
        out.push_back(toFloat(v.get<double>()));
    }
    return true;
}

// Returns -1 for anything that is not a hex digit. That cannot be confused with a digit value, so
// hexColor can reject the whole string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" or "RRGGBB" (alpha kept); anything else leaves the colour as it was.
SkeletonColor hexColor(const std::string& hex, SkeletonColor color) {
    if (hex.size() != 8 && hex.size() != 6)
        return color;
    float channels[4] = {color.r, color.g, color.b, color.a};
    // Each pair of digits is one channel, so six digits fill three channels and leave alpha as
    // passed in. "80FF00" gives red 128/255, about 0.502, green 1 and blue 0.
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        // Decoding goes into a copy, so a bad digit in a late pair returns the untouched input
        // colour and not a half-decoded one.
        if (high < 0 || low < 0)
            return color;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Names must match exactly, including case. An unknown or misspelt mode falls back to Normal, so a
// bone is never refused for its mode.
BoneInherit inheritMode(const std::string& name) {
    if (name == "onlyTranslation")
        return BoneInherit::OnlyTranslation;
    if (name == "noRotationOrReflection")
        return BoneInherit::NoRotationOrReflection;
    if (name == "noScale")
        return BoneInherit::NoScale;
    if (name == "noScaleOrReflection")
        return BoneInherit::NoScaleOrReflection;
    return BoneInherit::Normal;
}

SlotBlend blendMode(const std::string& name) {
    if (name == "additive")
        return SlotBlend::Additive;
    if (name == "multiply")
        return SlotBlend::Multiply;
    if (name == "screen")
        return SlotBlend::Screen;
    return SlotBlend::Normal;
}

// Latest "time" of keys anywhere below `value`, for timelines we do not play but whose keys
// still make an animation longer. Depth is bounded: garbage may nest without end.
float latestKeyTime(const Json& value, int depth = 0) {
    float latest = 0;
    // Deeper levels add nothing to the result: the walk goes from depth 0 to depth 8 and returns 0
    // below that, which bounds the recursion whatever the input holds.
    if (depth > 8)
        return latest;
    if (value.is_object()) {
        // A key without "time" counts as 0, and a negative time cannot lower the result because
        // the maximum starts at 0. For [{"name": "a"}, {"time": 1.5}] the answer is 1.5.
        latest = std::max(latest, number(value, "time", 0));
        for (const auto& item : value.items())
            latest = std::max(latest, latestKeyTime(item.value(), depth + 1));
    } else if (value.is_array()) {
        for (const Json& item : value)
            latest = std::max(latest, latestKeyTime(item, depth + 1));
    }
    return latest;
}

// Null, numbers, strings and booleans all count as empty, so a section that is absent and one of
// an unexpected scalar type are both passed over without a warning.
bool nonEmpty(const Json& value) {
    return (value.is_array() || value.is_object()) && !value.empty();
}

// Fills one SkeletonData from one parsed document. Names are turned into indices as sections are
// read, so each step relies on lists that earlier steps completed. Helper lists that only matter
// during reading live here and not in the data. An instance serves a single read() call, since its
// notes, linked meshes and region shapes are never reset.
class SkeletonReader final {
public:
    SkeletonReader(SkeletonData& data, float scale) : data_(data), scale_(scale) {}

    // The order of steps matters. Slots look up bones, ik looks up bones, and skins need slots as
    // well as the final bone count. Animations refer to all of these by index. Only a bad root,
    // bones or slots makes this return false; later sections drop what they cannot use and leave a
    // note.
    bool read(const Json& root, std::string& error) {
        if (!root.is_object())
            return fail(error, "not a JSON object");
        readHeader(member(root, "skeleton"), root);
        if (!readBones(member(root, "bones"), error) || !readSlots(member(root, "slots"), error))
            return false;
        readIkConstraints(member(root, "ik"));
        for (const char* constraint : {"transform", "path", "physics"})
            if (nonEmpty(member(root, constraint)))
                note(std::string(constraint) + " constraints are not applied (the pose may differ "
                                               "from the editor)",
                     "");
        readSkins(member(root, "skins"));
        // Links wait until every skin is read, because a parent mesh may stand in a later skin.
        // They must also be resolved before bindRegions(), which overwrites mesh uvs with page
        // coordinates: a linked mesh has to copy the uvs while they still address the original
        // image, as its own region may lie elsewhere.
        resolveLinkedMeshes();
        bindRegions();
        readAnimations(member(root, "animations"));
        // Notes only reach the data here, so anything that calls note() has to run before this
        // line.
        finishWarnings();
        return true;
    }

private:
    // A linked mesh waiting for its parent. It holds indices and not pointers because the
    // attachment and skin lists still grow while links are collected. `skin` is the link's own
    // skin, which is searched when `parentSkin` is empty.
    struct LinkedMesh {
        int attachment;
        int skin;
        int slot;
        std::string parentKey;
        std::string parentSkin;
        bool sharesDeform;
    };

    // Returns false so that callers can report a problem and leave in one statement. The text must
    // not be empty, because readSkeletonJson() judges success by whether a problem was written.
    static bool fail(std::string& error, std::string problem) {
        error = std::move(problem);
        return false;
    }

    // Warnings are grouped by what is unsupported, naming the first case and counting the rest,
    // so a file with a hundred deform keys gives one line, not a hundred.
    void note(const std::string& what, const std::string& first) {
        // The search is linear over the distinct texts. `what` therefore has to be a fixed phrase
        // or a small family of phrases; a name put into it would start a new group for each name
        // and defeat the grouping.
        for (auto& [key, example, count] : notes_)
            if (key == what) {
                ++count;
                return;
            }
        notes_.push_back({what, first, 1});
    }

    void finishWarnings() {
        for (const auto& [what, first, count] : notes_) {
            std::string line = what;
            if (!first.empty())
                line += ": " + first;
            // The count includes the example already named, so three cases read "(and 2 more)".
            if (count > 1)
                line += format(" (and %d more)", count - 1);
            data_.warnings.push_back(std::move(line));
        }
    }

    void readHeader(const Json& header, const Json& root) {
        data_.version = text(header, "spine");
        data_.x = number(header, "x", 0) * scale_;
        data_.y = number(header, "y", 0) * scale_;
        data_.width = number(header, "width", 0) * scale_;
        data_.height = number(header, "height", 0) * scale_;
        const char* version = data_.version.c_str();
        // strtol stops at the first character that is not part of the number, so "3.8.99" gives 3
        // and "4.1.17" gives 4. Text without a leading number gives 0, which the later tests treat
        // like 3. This must be known before any animation is read, because it selects how curve
        // handles and rotations are understood.
        major_ = static_cast<int>(std::strtol(version, nullptr, 10));
        if (data_.version.empty())
            major_ = member(root, "skins").is_object() ? 3 : 4; // best guess from the skin shape
    }

    void readIkConstraints(const Json& constraints) {
        if (!constraints.is_array())
            return;
        for (const Json& c : constraints) {
            if (!c.is_object())
                continue;
            IkConstraintData ik;
            ik.name = text(c, "name");
            // Clamping first keeps the cast to int defined for any number in the file.
            ik.order = static_cast<int>(std::clamp(number(c, "order", 0), -1e6f, 1e6f));
            const Json& bones = member(c, "bones");
            // A bone entry that is not a string becomes -1, the same as an unknown name. Both are
            // kept in the list so the check below can reject the whole constraint instead of
            // silently shortening it.
            if (bones.is_array())
                for (const Json& bone : bones)
                    ik.bones.push_back(bone.is_string() ? data_.findBone(bone.get<std::string>())
                                                        : -1);
            ik.target = data_.findBone(text(c, "target"));
            // Two bones qualify only when the second is a direct child of the first. The test of
            // bones[1] comes before it is used as an index. A single unknown bone still passes
            // here as a list of size one, which is why the any_of test below is needed too.
            const bool chain =
                ik.bones.size() == 1 ||
                (ik.bones.size() == 2 && ik.bones[1] >= 0 &&
                 data_.bones[static_cast<size_t>(ik.bones[1])].parent == ik.bones[0]);
            if (!chain || ik.target < 0 ||
                std::any_of(ik.bones.begin(), ik.bones.end(), [](int b) { return b < 0; })) {
                note("ik constraints that are not one bone or a parent and child are not applied",
                     ik.name);
                continue;
            }
            // Walks from the target up to its root looking for the first constrained bone. That
            // bone is the parent of the second, so testing it covers both. The walk ends because
            // readBones() only accepts parents that were read earlier, so each step goes to a
            // smaller index.
            bool targetBelow = false;
            for (int b = ik.target; b >= 0; b = data_.bones[static_cast<size_t>(b)].parent)
                targetBelow = targetBelow || b == ik.bones[0];
            if (targetBelow) {
                note("ik constraints whose target hangs from their own bones are not applied",
                     ik.name);
                continue;
            }
            ik.mix = number(c, "mix", 1);
            // Missing means true, so flag() alone would give the wrong answer for an omitted
            // value. Only an explicit false turns the bend the other way.
            ik.bendPositive = !member(c, "bendPositive").is_boolean() || flag(c, "bendPositive");
            ik.compress = flag(c, "compress");
            ik.stretch = flag(c, "stretch");
            ik.uniform = flag(c, "uniform");
            if (number(c, "softness", 0) != 0)
                note("ik softness is not applied (the joint snaps straight)", ik.name);
            if (flag(c, "skin"))
                note("skin-dependent bones and constraints are ignored", ik.name);
            data_.ikConstraints.push_back(std::move(ik));
        }
        // Stable sorting keeps file order between constraints of equal `order`. Ik timelines store
        // positions in this list, so it must not be sorted or changed again once animations are
        // read.
        std::stable_sort(
            data_.ikConstraints.begin(), data_.ikConstraints.end(),
            [](const IkConstraintData& a, const IkConstraintData& b) { return a.order < b.order; });
    }

    // Each parent has to be listed before its children, since findBone() only sees bones already
    // pushed. The gain is that a parent's index is smaller than its child's, so a single forward
    // pass can compute the whole hierarchy. Any bone that breaks this fails the whole read.
    bool readBones(const Json& bones, std::string& error) {
        if (!bones.is_array() || bones.empty())
            return fail(error, "no bones");
        for (const Json& b : bones) {
            if (!b.is_object() || !member(b, "name").is_string())
                return fail(error, "a bone without a name");
            BoneData bone;
            bone.name = text(b, "name");
            const std::string parent = text(b, "parent");
            if (!parent.empty()) {
                bone.parent = data_.findBone(parent);
                if (bone.parent < 0)
                    return fail(error, "bone " + bone.name + ": unknown parent " + parent);
            }
            // Only lengths and positions take the scale. Angles and scale factors are independent
            // of units and stay as written; an omitted scale is 1 and not 0, which would collapse
            // the bone.
            bone.length = number(b, "length", 0) * scale_;
            bone.x = number(b, "x", 0) * scale_;
            bone.y = number(b, "y", 0) * scale_;
            bone.rotation = number(b, "rotation", 0);
            bone.scaleX = number(b, "scaleX", 1);
            bone.scaleY = number(b, "scaleY", 1);
            bone.shearX = number(b, "shearX", 0);
            bone.shearY = number(b, "shearY", 0);
            // The mode is read from "inherit" first, then from "transform", and is "normal" when
            // neither holds a string.
            bone.inherit = inheritMode(text(b, "inherit", text(b, "transform", "normal")));
            if (flag(b, "skin"))
                note("skin-dependent bones are always active", bone.name);
            data_.bones.push_back(std::move(bone));
        }
        return true;
    }

    // A skeleton without slots is valid, so null passes. A slot that is present but has no name or
    // no known bone fails the read, because skipping it would shift the index of every slot after
    // it, and draw order offsets count in those indices.
    bool readSlots(const Json& slots, std::string& error) {
        if (slots.is_null())
            return true;
        if (!slots.is_array())
            return fail(error, "slots is not a list");
        for (const Json& s : slots) {
            if (!s.is_object() || !member(s, "name").is_string())
                return fail(error, "a slot without a name");
            SlotData slot;
            slot.name = text(s, "name");
            const std::string bone = text(s, "bone");
            slot.bone = data_.findBone(bone);
            if (slot.bone < 0)
                return fail(error, "slot " + slot.name + ": unknown bone " + bone);
            // A missing or malformed colour leaves a default-constructed SkeletonColor. The same
            // holds for attachment colours and for colour keys.
            slot.color = hexColor(text(s, "color"), {});
            slot.attachment = text(s, "attachment");
            slot.blend = blendMode(text(s, "blend", "normal"));
            if (member(s, "dark").is_string())
                note("two-colour tint is drawn with the light colour only", slot.name);
            data_.slots.push_back(std::move(slot));
        }
        return true;
    }

    // Skins come in two shapes: a list of objects with "name" and "attachments", or one object
    // that maps each skin name straight to its slots. Both end in readSkin() with the same
    // arguments.
    void readSkins(const Json& skins) {
        if (skins.is_array()) {
            for (const Json& skin : skins)
                if (skin.is_object()) {
                    for (const char* constraint : {"bones", "ik", "transform", "path", "physics"})
                        if (nonEmpty(member(skin, constraint)))
                            note("skin-dependent bones and constraints are ignored",
                                 text(skin, "name"));
                    readSkin(text(skin, "name"), member(skin, "attachments"));
                }
        } else if (skins.is_object()) {
            for (const auto& skin : skins.items())
                readSkin(skin.key(), skin.value());
        }
    }

    void readSkin(const std::string& name, const Json& slots) {
        if (name.empty())
            return;
        const int skinIndex = static_cast<int>(data_.skins.size());
        // The skin is added before its content is checked, so one without attachments can still be
        // found by name, and readAttachment() can index it from the first entry on.
        data_.skins.push_back({name, {}});
        if (!slots.is_object())
            return;
        for (const auto& slotEntry : slots.items()) {
            const int slot = data_.findSlot(slotEntry.key());
            if (slot < 0) {
                note("skin entries for unknown slots are skipped", slotEntry.key());
                continue;
            }
            if (!slotEntry.value().is_object())
                continue;
            for (const auto& entry : slotEntry.value().items())
                if (entry.value().is_object())
                    readAttachment(skinIndex, slot, entry.key(), entry.value());
        }
    }

    // Three names are in play. `key` is what the skin is searched by, `name` defaults to the key,
    // and `path` defaults to the name and picks the atlas region. With key "head" and only "path":
    // "faces/a" given, the name is "head" and the region looked up is "faces/a".
    void readAttachment(int skin, int slot, const std::string& key, const Json& a) {
        const std::string type = text(a, "type", "region");
        Attachment attachment;
        attachment.name = text(a, "name", key);
        attachment.path = text(a, "path", attachment.name) + sequenceSuffix(a);
        attachment.color = hexColor(text(a, "color"), {});
        if (type == "region") {
            attachment.kind = Attachment::Kind::Region;
            // Each kept attachment pushes exactly one entry to regionShapes_, because
            // bindRegions() uses the same index for both lists. Any new branch has to keep that
            // balance: the kinds that return early push nothing, and a broken mesh removes its
            // entry again.
            regionShapes_.push_back(readRegionShape(a));
        } else if (type == "mesh" || type == "linkedmesh") {
            attachment.kind = Attachment::Kind::Mesh;
            // The attachment is not in the list yet, so the current size is the index it will get.
            // A mesh starts as its own source of deform keys; resolveLinkedMeshes() may point a
            // linked one elsewhere.
            attachment.deformSource = static_cast<int>(data_.attachments.size());
            regionShapes_.push_back({});
            if (type == "linkedmesh") {
                // 3.8 calls the shared-keys flag "deform", 4.x "timelines"; both default to true.
                const char* sharesKey = a.contains("timelines") ? "timelines" : "deform";
                const bool shares = !member(a, sharesKey).is_boolean() || flag(a, sharesKey);
                // Nothing of the geometry is read here. The mesh enters the list with empty uvs,
                // which marks it as not drawable until resolveLinkedMeshes() copies them from the
                // parent.
                linked_.push_back({static_cast<int>(data_.attachments.size()), skin, slot,
                                   text(a, "parent"), text(a, "skin"), shares});
            } else if (!readMesh(a, attachment)) {
                note("broken meshes are not drawn", attachment.name);
                regionShapes_.pop_back();
                return;
            }
        } else if (type == "clipping") {
            note("clipping is not applied (clipped art shows whole)", attachment.name);
            return;
        } else if (type == "boundingbox" || type == "point" || type == "path") {
            note(type + " attachments are not used", attachment.name);
            return;
        } else {
            note("unknown attachment types are skipped", type);
            return;
        }
        // The index is stored before the push so that it names the element about to be added.
        // Swapping the two statements would make every skin entry point one too far.
        data_.skins[static_cast<size_t>(skin)].attachments[{slot, key}] =
            static_cast<int>(data_.attachments.size());
        data_.attachments.push_back(std::move(attachment));
    }

    // A sequence attachment shows its setup frame: the path with the frame number padded on.
    static std::string sequenceSuffix(const Json& a) {
        const Json& sequence = member(a, "sequence");
        if (!sequence.is_object())
            return {};
        // Start and setup are added, so start 1 and setup 2 with three digits give "003". Each is
        // clamped before the cast, which keeps the sum within int range.
        const int frame = static_cast<int>(std::clamp(number(sequence, "start", 1), 0.0f, 1e6f) +
                                           std::clamp(number(sequence, "setup", 0), 0.0f, 1e6f));
        const int digits = static_cast<int>(std::clamp(number(sequence, "digits", 0), 0.0f, 10.0f));
        // The width is a minimum: frame 12 with one digit still prints "12", and zero digits means
        // no padding.
        return format("%0*d", digits, frame);
    }

    // Placement of a region attachment as the file gives it. The corners cannot be worked out
    // while reading skins because they also depend on how the atlas stripped the picture, so the
    // shape is parked here until shapeRegion(). Meshes get an unused default entry.
    struct RegionShape {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
    };

    RegionShape readRegionShape(const Json& a) const {
        RegionShape shape;
        shape.x = number(a, "x", 0) * scale_;
        shape.y = number(a, "y", 0) * scale_;
        shape.rotation = number(a, "rotation", 0);
        shape.scaleX = number(a, "scaleX", 1);
        shape.scaleY = number(a, "scaleY", 1);
        // The scale is applied after the fallback, so an omitted width is scaled as well: at scale
        // 0.5 it becomes 16.
        shape.width = number(a, "width", 32) * scale_;
        shape.height = number(a, "height", 32) * scale_;
        return shape;
    }

    // Returns false on the first inconsistency and may leave `mesh` half filled, so the caller
    // must throw it away then. On success, triangle and bone indices are within range, which is
    // what allows later code to index without checks.
    bool readMesh(const Json& a, Attachment& mesh) {
        std::vector<float> triangles, vertices;
        if (!numbers(member(a, "uvs"), mesh.uvs) || mesh.uvs.size() % 2 != 0 ||
            !numbers(member(a, "triangles"), triangles) || triangles.size() % 3 != 0 ||
            !numbers(member(a, "vertices"), vertices))
            return false;
        const size_t count = mesh.uvs.size() / 2;
        for (float index : triangles) {
            // The comparison is written as a negated range so that NaN would fail it too. With
            // four vertices, index 3 is accepted and 4 refuses the mesh.
            if (!(index >= 0 && index < static_cast<float>(count)))
                return false;
            mesh.triangles.push_back(static_cast<int>(index));
        }
        // As many position numbers as uv numbers means plain x, y pairs and no weights. The
        // weighted form is longer in ordinary data: a vertex bound to a single bone already takes
        // five numbers against two uvs.
        if (vertices.size() == mesh.uvs.size()) {
            for (float v : vertices)
                mesh.vertices.push_back(v * scale_);
            return true;
        }
        size_t i = 0;
        for (size_t vertex = 0; vertex < count; ++vertex) {
            if (i >= vertices.size())
                return false;
            // In weighted form each vertex gives a bone count, then four numbers per bone: bone
            // index, x, y and weight. The values 1, 0, 10, 20, 1 describe one vertex on bone 0,
            // and at scale 2 they are stored as weightBones 1, 0 and weights 20, 40, 1.
            const float bones = vertices[i++];
            // Four numbers must remain for each announced bone, or the loop below would read past
            // the end. With 9 numbers left the limit is 2.25, so a count of 2 passes and 3 is
            // refused.
            if (!(bones >= 0 && bones <= static_cast<float>(vertices.size() - i) / 4))
                return false;
            mesh.weightBones.push_back(static_cast<int>(bones));
            for (int b = 0; b < static_cast<int>(bones); ++b, i += 4) {
                const float bone = vertices[i];
                if (!(bone >= 0 && bone < static_cast<float>(data_.bones.size())))
                    return false;
                mesh.weightBones.push_back(static_cast<int>(bone));
                // Only the position takes the scale; the weight is a share and stays as written.
                mesh.weights.push_back(vertices[i + 1] * scale_);
                mesh.weights.push_back(vertices[i + 2] * scale_);
                mesh.weights.push_back(vertices[i + 3]);
            }
        }
        // Numbers left over mean the counts were misread somewhere, so the mesh is refused and not
        // drawn with shifted data.
        return i == vertices.size() && !mesh.weightBones.empty();
    }

    // Copies geometry from each link's parent, found in the named skin, or in the link's own skin,
    // under the same slot. No list grows during this step, so the references and pointers into the
    // attachments stay valid throughout.
    void resolveLinkedMeshes() {
        std::vector<int> dropped;
        for (const LinkedMesh& link : linked_) {
            Attachment& mesh = data_.attachments[static_cast<size_t>(link.attachment)];
            const SkinData* skin = link.parentSkin.empty()
                                       ? &data_.skins[static_cast<size_t>(link.skin)]
                                       : data_.findSkin(link.parentSkin);
            const Attachment* parent = nullptr;
            int parentIndex = -1;
            if (skin) {
                const auto it = skin->attachments.find(std::make_pair(link.slot, link.parentKey));
                if (it != skin->attachments.end()) {
                    parentIndex = it->second;
                    parent = &data_.attachments[static_cast<size_t>(parentIndex)];
                }
            }
            // Empty uvs mark a mesh that has no geometry, such as a linked mesh that has not
            // received any. Copying from it would produce an empty mesh without a warning, so it
            // counts as having no parent.
            if (!parent || parent->kind != Attachment::Kind::Mesh || parent->uvs.empty()) {
                note("linked meshes without their parent mesh are not drawn", mesh.name);
                dropped.push_back(link.attachment);
                continue;
            }
            mesh.uvs = parent->uvs;
            mesh.triangles = parent->triangles;
            mesh.vertices = parent->vertices;
            mesh.weightBones = parent->weightBones;
            mesh.weights = parent->weights;
            // Taking the parent's own source, and not the parent itself, flattens a chain: if B
            // shares with A and C shares with B, C points straight at A. Without sharing, the mesh
            // keeps the index of itself set in readAttachment().
            if (link.sharesDeform)
                mesh.deformSource = parent->deformSource >= 0 ? parent->deformSource : parentIndex;
        }
        // A dropped linked mesh stays in the list (indices are shared) but draws nothing.
        for (int index : dropped)
            data_.attachments[static_cast<size_t>(index)].uvs.clear();
    }

    void bindRegions() {
        if (!data_.atlas)
            return; // the loader names the missing atlas once
        // Runs over indices because regionShapes_ is matched by position. Attachments that find no
        // region stay in the list with their region unset, since skins and timelines refer to them
        // by index.
        for (size_t i = 0; i < data_.attachments.size(); ++i) {
            Attachment& attachment = data_.attachments[i];
            // Meshes without uvs have nothing to map. A linked mesh that was dropped has already
            // been noted, so it is passed over here without a second warning about its region.
            if (attachment.kind == Attachment::Kind::Mesh && attachment.uvs.empty())
                continue;
            const AtlasRegion* region = data_.atlas->findRegion(attachment.path);
            // shapeRegion() divides by the original size, so a region with a zero or negative size
            // is handled like one that was not found.
            if (!region || region->originalWidth <= 0 || region->originalHeight <= 0) {
                note("attachments whose region is not in the atlas are not drawn", attachment.path);
                continue;
            }
            // The attachment keeps a plain pointer, so the atlas must live at least as long as the
            // skeleton. The shared pointer in data_.atlas takes care of that and should not be
            // swapped after reading.
            attachment.region = region;
            const auto [pageWidth, pageHeight] = data_.atlas->pageSize(region->page);
            // A page of unknown size is taken as one pixel wide, or high, to avoid dividing by
            // zero. The resulting uvs are then in pixels.
            const float pw = pageWidth > 0 ? static_cast<float>(pageWidth) : 1.0f;
            const float ph = pageHeight > 0 ? static_cast<float>(pageHeight) : 1.0f;
            if (attachment.kind == Attachment::Kind::Region)
                shapeRegion(attachment, *region, regionShapes_[i], pw, ph);
            else
                mapMeshUvs(attachment, *region, pw, ph);
        }
    }

    // Builds the four corners in bone space and the matching page uvs. Corners run bottom left,
    // top left, top right, bottom right, with y pointing up. The uv lists below must keep that
    // same order or the picture appears turned or mirrored.
    static void shapeRegion(Attachment& attachment, const AtlasRegion& r, const RegionShape& s,
                            float pageWidth, float pageHeight) {
        // kx and ky are skeleton units per original pixel. The quad covers only the packed part,
        // placed where it sat in the original. A width of 100 for 200 original pixels gives kx
        // 0.5; with offsetX 20 and packedWidth 120, left is -50 + 10 = -40 and right is -40 + 60 =
        // 20.
        const float kx = s.width / static_cast<float>(r.originalWidth);
        const float ky = s.height / static_cast<float>(r.originalHeight);
        const float left = -s.width / 2 + static_cast<float>(r.offsetX) * kx;
        const float bottom = -s.height / 2 + static_cast<float>(r.offsetY) * ky;
        const float right = left + static_cast<float>(r.packedWidth) * kx;
        const float top = bottom + static_cast<float>(r.packedHeight) * ky;
        const float radians = s.rotation * kRadiansPerDegree;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
        for (int i = 0; i < 4; ++i) {
            // The order is scale, then rotate, then move. Rotating before scaling would shear the
            // picture whenever scaleX and scaleY differ.
            const float cx = corners[2 * i] * s.scaleX, cy = corners[2 * i + 1] * s.scaleY;
            attachment.quad[2 * i] = cx * cosine - cy * sine + s.x;
            attachment.quad[2 * i + 1] = cx * sine + cy * cosine + s.y;
        }
        const float u1 = static_cast<float>(r.x) / pageWidth;
        const float v1 = static_cast<float>(r.y) / pageHeight;
        if (!r.rotated) {
            const float u2 = static_cast<float>(r.x + r.packedWidth) / pageWidth;
            const float v2 = static_cast<float>(r.y + r.packedHeight) / pageHeight;
            // v grows down the page while y grows up, so the bottom corners take the larger value
            // v2.
            attachment.uvs = {u1, v2, u1, v1, u2, v1, u2, v2};
        } else {
            // On the page a turned region is packedHeight wide and packedWidth high, so the two
            // sizes swap. The picture's top edge lies towards the page's left: going from bottom
            // left to top left moves from u2 to u1, and going right across the picture moves from
            // v2 up to v1.
            const float u2 = static_cast<float>(r.x + r.packedHeight) / pageWidth;
            const float v2 = static_cast<float>(r.y + r.packedWidth) / pageHeight;
            attachment.uvs = {u2, v2, u1, v2, u1, v1, u2, v1};
        }
    }

    // Mesh uvs address the original image; the packed part may be stripped and turned.
    static void mapMeshUvs(Attachment& mesh, const AtlasRegion& r, float pageWidth,
                           float pageHeight) {
        const float rx = static_cast<float>(r.x), ry = static_cast<float>(r.y);
        const float ow = static_cast<float>(r.originalWidth),
                    oh = static_cast<float>(r.originalHeight);
        const float ox = static_cast<float>(r.offsetX);
        // offsetY counts from the bottom of the original, whereas mesh v counts from its top, so
        // the rows stripped above have to be derived. With original height 80, packed height 60
        // and offsetY 5, that is 15 rows.
        const float fromTop = static_cast<float>(r.originalHeight - r.packedHeight - r.offsetY);
        // The uvs are replaced in place, so this may run only once per mesh; a second pass would
        // treat page coordinates as image coordinates.
        for (size_t i = 0; i + 1 < mesh.uvs.size(); i += 2) {
            const float a = mesh.uvs[i], b = mesh.uvs[i + 1];
            float px, py;
            if (!r.rotated) {
                // Finds where the unstripped image's corner would lie on the page, then steps into
                // the image. With x 300, offsetX 10 and an original width of 100, a = 0.5 lands on
                // 300 - 10 + 50 = 340.
                px = rx - ox + a * ow;
                py = ry - fromTop + b * oh;
            } else {
                // For a turned region, moving down the image goes right on the page and moving
                // right goes up. With y 200, packedWidth 70, offsetX 10 and an original width of
                // 100, a = 0.1, the left edge of the packed part, gives 270, and a = 0.8, its
                // right edge, gives 200.
                px = rx - fromTop + b * oh;
                py = ry + static_cast<float>(r.packedWidth) + ox - a * ow;
            }
            mesh.uvs[i] = px / pageWidth;
            mesh.uvs[i + 1] = py / pageHeight;
        }
    }

    void readAnimations(const Json& animations) {
        if (!animations.is_object())
            return;
        for (const auto& entry : animations.items()) {
            if (!entry.value().is_object())
                continue;
            Animation animation;
            animation.name = entry.key();
            readAnimation(entry.value(), animation);
            data_.animations.push_back(std::move(animation));
        }
    }

    // Reads each group of timelines, then works out the duration from what was kept plus the
    // groups that are only measured. Unknown bones, slots and kinds are skipped with a note, and
    // their keys do not lengthen the animation.
    void readAnimation(const Json& a, Animation& animation) {
        float duration = 0;
        const Json& bones = member(a, "bones");
        if (bones.is_object())
            for (const auto& boneEntry : bones.items()) {
                const int bone = data_.findBone(boneEntry.key());
                if (bone < 0 || !boneEntry.value().is_object()) {
                    note("animation keys for unknown bones are skipped", boneEntry.key());
                    continue;
                }
                for (const auto& timeline : boneEntry.value().items())
                    readBoneTimeline(timeline.key(), timeline.value(), bone, animation);
            }
        const Json& slots = member(a, "slots");
        if (slots.is_object())
            for (const auto& slotEntry : slots.items()) {
                const int slot = data_.findSlot(slotEntry.key());
                if (slot < 0 || !slotEntry.value().is_object()) {
                    note("animation keys for unknown slots are skipped", slotEntry.key());
                    continue;
                }
                for (const auto& timeline : slotEntry.value().items())
                    readSlotTimeline(timeline.key(), timeline.value(), slot, animation);
            }
        // Both spellings of the key are accepted; "drawOrder" wins if a file has the two.
        const Json& drawOrder =
            a.contains("drawOrder") ? member(a, "drawOrder") : member(a, "draworder");
        if (drawOrder.is_array())
            readDrawOrder(drawOrder, animation.drawOrder);
        // Up to 4.0 deform keys sit under "deform"; from 4.1 under "attachments", next to
        // sequence keys: {skin: {slot: {attachment: {"deform": [...], "sequence": [...]}}}}.
        readDeforms(member(a, "deform"), false, animation);
        readDeforms(member(a, "attachments"), true, animation);
        readIkTimelines(member(a, "ik"), animation);
        for (const char* ignored : {"events", "transform", "path", "physics"}) {
            const Json& timelines = member(a, ignored);
            if (!nonEmpty(timelines))
                continue;
            // An animation may end on an event or on a constraint key that is not played. Counting
            // those times keeps its length, and so its loop point, as exported.
            duration = std::max(duration, latestKeyTime(timelines));
            const std::string what = std::string(ignored) == "events"
                                         ? "event keys are not fired"
                                         : std::string(ignored) + " constraint keys are not played";
            note(what, animation.name);
        }
        // From here on the last key of each timeline stands for its latest time, so the result
        // relies on keys being listed in time order.
        for (const DeformTimeline& t : animation.deforms)
            duration = std::max(duration, t.progress.times.back());
        for (const IkTimeline& t : animation.ik)
            duration = std::max(duration, t.mix.times.back());
        for (const CurveTimeline& t : animation.curves)
            duration = std::max(duration, t.times.empty() ? 0.0f : t.times.back());
        for (const AttachmentTimeline& t : animation.attachments)
            duration = std::max(duration, t.times.empty() ? 0.0f : t.times.back());
        if (!animation.drawOrder.times.empty())
            duration = std::max(duration, animation.drawOrder.times.back());
        animation.durationSeconds = duration;
    }

    void readIkTimelines(const Json& constraints, Animation& animation) {
        if (!constraints.is_object())
            return;
        for (const auto& entry : constraints.items()) {
            const auto& all = data_.ikConstraints;
            const auto found = std::find_if(all.begin(), all.end(), [&](const IkConstraintData& c) {
                return c.name == entry.key();
            });
            if (found == all.end()) {
                note("animation keys for unknown ik constraints are skipped", entry.key());
                continue;
            }
            IkTimeline timeline;
            // This is the position after sorting by order, not the position in the file. It stays
            // valid because the constraint list no longer changes once animations are read.
            timeline.constraint = static_cast<int>(found - all.begin());
            // Only the curve machinery is shared; the property it names is never applied.
            timeline.mix = readCurves(entry.value(), TimelineProperty::TranslateX, 0, 1,
                                      [&](const Json& key, float* out) {
                                          // readCurves() calls this once for each key it keeps,
                                          // right before storing the key's time. Pushing the
                                          // switches here therefore keeps the three lists the same
                                          // length as mix.times.
                                          out[0] = number(key, "mix", 1);
                                          timeline.bendPositive.push_back(
                                              !member(key, "bendPositive").is_boolean() ||
                                              flag(key, "bendPositive"));
                                          timeline.compress.push_back(flag(key, "compress"));
                                          timeline.stretch.push_back(flag(key, "stretch"));
                                      });
            // An ik timeline without keys is dropped, and readAnimation() depends on it: it calls
            // back() on mix.times without a test.
            if (!timeline.mix.times.empty())
                animation.ik.push_back(std::move(timeline));
        }
    }

    // Walks skin, slot and attachment for both layouts; `nested` says whether the keys sit one
    // level deeper, beside sequence keys. An unknown skin or slot does not stop the walk, so the
    // entries below it still get their own note.
    void readDeforms(const Json& skins, bool nested, Animation& animation) {
        if (!skins.is_object())
            return;
        for (const auto& skinEntry : skins.items()) {
            const SkinData* skin = data_.findSkin(skinEntry.key());
            if (!skinEntry.value().is_object())
                continue;
            for (const auto& slotEntry : skinEntry.value().items()) {
                const int slot = data_.findSlot(slotEntry.key());
                if (!slotEntry.value().is_object())
                    continue;
                for (const auto& entry : slotEntry.value().items()) {
                    const Json& keys = nested ? member(entry.value(), "deform") : entry.value();
                    if (nested && nonEmpty(member(entry.value(), "sequence")))
                        note("sequence keys are not played (the setup frame shows)", entry.key());
                    if (!nonEmpty(keys))
                        continue;
                    const int attachment =
                        skin && slot >= 0 ? findIn(*skin, slot, entry.key()) : -1;
                    // Only meshes have points to move. The check also rules out -1 before the
                    // index is used in readDeform().
                    if (attachment < 0 || data_.attachments[static_cast<size_t>(attachment)].kind !=
                                              Attachment::Kind::Mesh) {
                        note("deform keys for unknown meshes are skipped", entry.key());
                        continue;
                    }
                    readDeform(keys, slot, attachment, animation);
                }
            }
        }
    }

    static int findIn(const SkinData& skin, int slot, const std::string& key) {
        const auto it = skin.attachments.find(std::make_pair(slot, key));
        return it == skin.attachments.end() ? -1 : it->second;
    }

    // Produces one full array of offsets per key plus a one-channel progress curve. Keys may list
    // only the stretch of numbers that changed; the rest is filled with zeros, meaning no movement
    // from the setup shape.
    void readDeform(const Json& keys, int slot, int attachment, Animation& animation) {
        DeformTimeline timeline;
        timeline.slot = slot;
        timeline.attachment = attachment;
        const size_t size = data_.attachments[static_cast<size_t>(attachment)].deformSize();
        // The value of key k is simply k, so between keys 2 and 3 the curve runs from 2 to 3: the
        // whole part names the key and the fraction says how far to blend. Keys that are not
        // objects are skipped both here and in the offsets loop, so the numbering agrees.
        float index = 0;
        // Only the curve matters here; the property it names is never applied.
        timeline.progress = readCurves(keys, TimelineProperty::TranslateX, 0, 1,
                                       [&](const Json&, float* out) { out[0] = index++; });
        // 4.x writes deform handles as progress 0…1 within the segment, not as absolute values.
        if (major_ >= 4)
            for (size_t k = 0; k < timeline.progress.curves.size(); ++k)
                if (timeline.progress.curves[k] == CurveType::Bezier) {
                    // Adding k moves a handle from 0…1 into the range k to k + 1 used by the
                    // progress values, so 0.25 on key 2 becomes 2.25. Only entries 1 and 3 are
                    // values; 0 and 2 are times. With one channel, key k's handles start at 4 * k.
                    timeline.progress.beziers[4 * k + 1] += static_cast<float>(k);
                    timeline.progress.beziers[4 * k + 3] += static_cast<float>(k);
                }
        std::vector<float> values;
        bool fits = true;
        for (const Json& key : keys) {
            if (!key.is_object())
                continue;
            // The array is added before the key is examined, so a key without "vertices" still
            // counts as one that returns to the setup shape. Skipping it would put offsets and
            // progress out of step.
            std::vector<float>& offsets = timeline.offsets.emplace_back(size, 0.0f);
            // "offset" is the index of the first listed number. At scale 0.5, offset 4 with
            // vertices [1, 2] sets entry 4 to 0.5 and entry 5 to 1.
            const float first = number(key, "offset", 0);
            if (!numbers(member(key, "vertices"), values))
                continue;
            // A start outside the mesh is only a misfit if numbers follow it. The range is tested
            // as a float before the cast to size_t, which would be undefined for a negative value.
            if (!(first >= 0 && first < static_cast<float>(size))) {
                fits = fits && values.empty();
                continue;
            }
            const size_t from = static_cast<size_t>(first);
            fits = fits && from + values.size() <= size;
            for (size_t i = 0; i < values.size() && from + i < size; ++i)
                offsets[from + i] = values[i] * scale_;
        }
        if (!fits)
            note("deform keys that do not fit their mesh are played without the extra numbers",
                 data_.attachments[static_cast<size_t>(attachment)].name);
        if (!timeline.offsets.empty())
            animation.deforms.push_back(std::move(timeline));
    }

    // Matches the kind against a table giving the property, the number of channels and the value
    // an omitted field stands for. That fallback is 1 for the scale kinds, where 0 would flatten
    // the bone, and 0 for the others.
    void readBoneTimeline(const std::string& kind, const Json& keys, int bone,
                          Animation& animation) {
        struct BoneKind {
            const char* name;
            TimelineProperty property;
            int channels;
            float fallback;
        };
        static const BoneKind kinds[] = {
            {"rotate", TimelineProperty::Rotate, 1, 0},
            {"translate", TimelineProperty::Translate, 2, 0},
            {"translatex", TimelineProperty::TranslateX, 1, 0},
            {"translatey", TimelineProperty::TranslateY, 1, 0},
            {"scale", TimelineProperty::Scale, 2, 1},
            {"scalex", TimelineProperty::ScaleX, 1, 1},
            {"scaley", TimelineProperty::ScaleY, 1, 1},
            {"shear", TimelineProperty::Shear, 2, 0},
            {"shearx", TimelineProperty::ShearX, 1, 0},
            {"sheary", TimelineProperty::ShearY, 1, 0},
        };
        for (const BoneKind& k : kinds) {
            if (kind != k.name)
                continue;
            const bool rotate = k.property == TimelineProperty::Rotate;
            CurveTimeline timeline =
                readCurves(keys, k.property, bone, k.channels, [&](const Json& key, float* out) {
                    if (rotate) {
                        // Rotation keys hold the angle in "value" or in "angle"; the first is
                        // preferred and the second serves as its fallback.
                        out[0] = number(key, "value", number(key, "angle", 0));
                    } else if (k.channels == 2) {
                        out[0] = number(key, "x", k.fallback);
                        out[1] = number(key, "y", k.fallback);
                    } else {
                        out[0] = number(key, "value", k.fallback);
                    }
                });
            const bool translate = k.property == TimelineProperty::Translate ||
                                   k.property == TimelineProperty::TranslateX ||
                                   k.property == TimelineProperty::TranslateY;
            // Runs after readCurves() because by then the handles are absolute values in the same
            // units as the keys, and both must be scaled together. Rotation, scale and shear have
            // no length unit and are left alone.
            if (translate)
                scaleValues(timeline, scale_);
            if (!timeline.times.empty())
                animation.curves.push_back(std::move(timeline));
            return;
        }
        note("bone keys of this kind are not played", kind);
    }

    void readSlotTimeline(const std::string& kind, const Json& keys, int slot,
                          Animation& animation) {
        if (kind == "attachment") {
            if (!keys.is_array())
                return;
            AttachmentTimeline timeline;
            timeline.slot = slot;
            for (const Json& key : keys) {
                if (!key.is_object())
                    continue;
                timeline.times.push_back(number(key, "time", 0));
                const Json& name = member(key, "name");
                // A key whose name is null or missing is stored as an empty optional and not
                // skipped, so that "no attachment from here on" survives and names stay level with
                // times.
                timeline.names.push_back(name.is_string()
                                             ? std::optional<std::string>(name.get<std::string>())
                                             : std::nullopt);
            }
            if (!timeline.times.empty())
                animation.attachments.push_back(std::move(timeline));
            return;
        }
        const bool twoColor = kind == "twoColor" || kind == "rgba2" || kind == "rgb2";
        const bool withAlpha =
            kind == "color" || kind == "rgba" || kind == "twoColor" || kind == "rgba2";
        if (twoColor)
            note("two-colour tint is drawn with the light colour only",
                 data_.slots[static_cast<size_t>(slot)].name);
        if (withAlpha || kind == "rgb" || kind == "rgb2") {
            // The kinds without alpha get three channels and the Rgb property, so the alpha that
            // hexColor() returns for them is left out and not recorded as a key.
            const int channels = withAlpha ? 4 : 3;
            // Two-colour keys keep the main colour under "light" instead of "color". The dark
            // colour is not read.
            const char* field = twoColor ? "light" : "color";
            CurveTimeline timeline =
                readCurves(keys, withAlpha ? TimelineProperty::Rgba : TimelineProperty::Rgb, slot,
                           channels, [&](const Json& key, float* out) {
                               const SkeletonColor c = hexColor(text(key, field), {});
                               out[0] = c.r;
                               out[1] = c.g;
                               out[2] = c.b;
                               if (channels == 4)
                                   out[3] = c.a;
                           });
            if (!timeline.times.empty())
                animation.curves.push_back(std::move(timeline));
        } else if (kind == "alpha") {
            CurveTimeline timeline =
                readCurves(keys, TimelineProperty::Alpha, slot, 1,
                           [](const Json& key, float* out) { out[0] = number(key, "value", 1); });
            if (!timeline.times.empty())
                animation.curves.push_back(std::move(timeline));
        } else {
            note("slot keys of this kind are not played", kind);
        }
    }

    // Shared reader for every interpolated timeline. For each key that is an object it calls
    // `readValues` exactly once with four zeroed floats, of which the first `channels` are stored,
    // so `channels` must not exceed 4. Each key adds one time, one curve type, `channels` values
    // and 4 * channels handle numbers; samplers index by that fixed layout.
    template <typename ReadValues>
    CurveTimeline readCurves(const Json& keys, TimelineProperty property, int target, int channels,
                             ReadValues readValues) {
        CurveTimeline timeline;
        timeline.property = property;
        timeline.target = target;
        timeline.channels = channels;
        if (!keys.is_array())
            return timeline;
        // 3.8 and older files give handles as fractions of the segment; 4.x as absolute numbers.
        const bool normalised = major_ < 4;
        std::vector<float> handles;
        for (const Json& key : keys) {
            if (!key.is_object())
                continue;
            float values[4] = {};
            readValues(key, values);
            timeline.times.push_back(number(key, "time", 0));
            timeline.values.insert(timeline.values.end(), values, values + channels);
            const Json& curve = member(key, "curve");
            // NaN marks a handle that was not given. Stepped and linear keys store the block as
            // well, which keeps the position of every key's handles computable.
            std::vector<float> group(static_cast<size_t>(4 * channels), NAN);
            CurveType type = CurveType::Linear;
            if (curve.is_string() && curve.get<std::string>() == "stepped") {
                type = CurveType::Stepped;
            } else if (curve.is_number()) {
                // The older form spreads one handle pair over four fields and omits defaults:
                // {"curve": 0.25, "c3": 0.75} stands for 0.25, 0, 0.75, 1. The pair shapes the
                // whole key, so it is copied to each channel.
                const float h[4] = {number(key, "curve", 0), number(key, "c2", 0),
                                    number(key, "c3", 1), number(key, "c4", 1)};
                for (int c = 0; c < channels; ++c)
                    std::copy(h, h + 4, group.begin() + 4 * c);
                type = CurveType::Bezier;
            } else if (numbers(curve, handles) && handles.size() >= 4) {
                for (int c = 0; c < channels; ++c)
                    for (int j = 0; j < 4; ++j) {
                        // Older files share one set of four numbers between all channels, while
                        // newer ones give each channel its own set, so channel 1 reads numbers 4
                        // to 7. If the list is too short, the missing entries stay NaN and
                        // finishBeziers() makes that channel straight.
                        const size_t from =
                            normalised ? static_cast<size_t>(j) : static_cast<size_t>(4 * c + j);
                        if (from < handles.size())
                            group[static_cast<size_t>(4 * c + j)] = handles[from];
                    }
                type = CurveType::Bezier;
            }
            timeline.curves.push_back(type);
            timeline.beziers.insert(timeline.beziers.end(), group.begin(), group.end());
        }
        // Unwrapping has to come before finishBeziers(): fractional handles are scaled by the
        // difference between neighbouring values, which would be wrong if a turn from 350 to 10
        // still counted as -340.
        if (property == TimelineProperty::Rotate && major_ < 4)
            unwrapRotation(timeline);
        finishBeziers(timeline, normalised);
        return timeline;
    }

    // 3.8 turns the short way between keys; storing unwrapped values lets one sampler serve both.
    static void unwrapRotation(CurveTimeline& t) {
        // Each step starts from the already rewritten previous value, so turns add up. For keys
        // 350, 10, 20 the first step is -340, which becomes +20 and gives 370; the next is -350,
        // which becomes +10 and gives 380. fmod first removes whole turns, and a half turn keeps
        // its sign.
        for (size_t i = 1; i < t.values.size(); ++i) {
            float step = std::fmod(t.values[i] - t.values[i - 1], 360.0f);
            if (step > 180)
                step -= 360;
            else if (step < -180)
                step += 360;
            t.values[i] = t.values[i - 1] + step;
        }
    }

    // Turns every handle into absolute (seconds, value) form; channels without usable handles,
    // and the last key's curve, become straight lines.
    static void finishBeziers(CurveTimeline& t, bool normalised) {
        const size_t keys = t.times.size();
        const size_t channels = static_cast<size_t>(t.channels);
        for (size_t k = 0; k < keys; ++k) {
            if (t.curves[k] != CurveType::Bezier)
                continue;
            // The last key has no segment after it, so its curve has no second end to be measured
            // against.
            if (k + 1 == keys) {
                t.curves[k] = CurveType::Linear;
                continue;
            }
            const float t0 = t.times[k], t1 = t.times[k + 1];
            for (size_t c = 0; c < channels; ++c) {
                // Handles are stored key by key and, within a key, channel by channel. Key 2,
                // channel 1 of a four-channel timeline starts at 4 * (2 * 4 + 1) = 36.
                float* h = &t.beziers[4 * (k * channels + c)];
                const float v0 = t.values[k * channels + c], v1 = t.values[(k + 1) * channels + c];
                const bool usable = std::all_of(h, h + 4, [](float x) { return !std::isnan(x); });
                if (!usable) {
                    // Control points at one third and two thirds of the way make a Bezier curve
                    // identical to the straight line. Other channels of the same key may still be
                    // curved, so the key as a whole keeps its Bezier type.
                    h[0] = 1.0f / 3;
                    h[1] = 1.0f / 3;
                    h[2] = 2.0f / 3;
                    h[3] = 2.0f / 3;
                }
                // The thirds above are fractions even in a file with absolute handles, so they
                // need converting in either case. For a segment from 1 s to 3 s and from 10 to 20,
                // the handle 0.25, 0.5 becomes 1.5 s and 15.
                if (normalised || !usable) {
                    h[0] = t0 + h[0] * (t1 - t0);
                    h[1] = v0 + h[1] * (v1 - v0);
                    h[2] = t0 + h[2] * (t1 - t0);
                    h[3] = v0 + h[3] * (v1 - v0);
                }
            }
        }
    }

    static void scaleValues(CurveTimeline& t, float scale) {
        for (float& v : t.values)
            v *= scale;
        // Each group of four is time, value, time, value. Only the values are scaled, because the
        // times are in seconds.
        for (size_t i = 0; i + 3 < t.beziers.size(); i += 4) {
            t.beziers[i + 1] *= scale;
            t.beziers[i + 3] *= scale;
        }
    }

    void readDrawOrder(const Json& keys, DrawOrderTimeline& timeline) {
        const int slotCount = static_cast<int>(data_.slots.size());
        for (const Json& key : keys) {
            if (!key.is_object())
                continue;
            std::vector<int> order;
            const Json& offsets = member(key, "offsets");
            // An empty `order` stands for the setup order, so a key without offsets needs no work.
            // placeOffsets() can stop halfway with places already filled, hence the clear after a
            // failure.
            if (offsets.is_array() && !offsets.empty() &&
                !placeOffsets(offsets, slotCount, order)) {
                note("draw order keys that do not fit the slots show the setup order", "");
                order.clear();
            }
            timeline.times.push_back(number(key, "time", 0));
            timeline.orders.push_back(std::move(order));
        }
    }

    // Listed slots move to their setup index plus the offset; the others keep their setup
    // order and fill the free places from the front.
    bool placeOffsets(const Json& offsets, int slotCount, std::vector<int>& order) const {
        // order[place] names the slot drawn at that place, with -1 for a free one. With four slots
        // and slot 0 moved by 2, place 2 is taken by slot 0 and slots 1, 2 and 3 fill the rest,
        // giving 1, 2, 0, 3.
        order.assign(static_cast<size_t>(slotCount), -1);
        std::vector<bool> listed(static_cast<size_t>(slotCount), false);
        for (const Json& entry : offsets) {
            if (!entry.is_object())
                return false;
            const int slot = data_.findSlot(text(entry, "slot"));
            const float offset = number(entry, "offset", 0);
            // Refuses unknown slots, slots listed twice and targets outside the list. The range is
            // tested in float before the offset is cast, since a huge number would not fit an int.
            if (slot < 0 || listed[static_cast<size_t>(slot)] ||
                !(static_cast<float>(slot) + offset >= 0 &&
                  static_cast<float>(slot) + offset < static_cast<float>(slotCount)))
                return false;
            const size_t position = static_cast<size_t>(slot + static_cast<int>(offset));
            if (order[position] >= 0)
                return false;
            order[position] = slot;
            listed[static_cast<size_t>(slot)] = true;
        }
        size_t free = 0;
        for (int slot = 0; slot < slotCount; ++slot) {
            if (listed[static_cast<size_t>(slot)])
                continue;
            // This cannot run past the end. Every listed slot took exactly one place of its own,
            // so there are as many free places as there are slots still to put down.
            while (order[free] >= 0)
                ++free;
            order[free] = slot;
        }
        return true;
    }

    // Held by reference, so the data must outlive the reader.
    SkeletonData& data_;
    const float scale_;
    // Major version from the header, or a guess from the skins when none is given. Values below 4
    // mean fractional curve handles and rotation keys that turn the short way.
    int major_ = 0;
    std::vector<RegionShape> regionShapes_; // parallel to data_.attachments while reading
    std::vector<LinkedMesh> linked_;
    // Warning text, first example and number of cases, in order of first appearance.
    // finishWarnings() turns each entry into one line.
    std::vector<std::tuple<std::string, std::string, int>> notes_;
};

// Linear search in which the first of several equal names wins. It works on lists still being
// filled, which is how readBones() sees only the bones before the current one. Returns -1 when
// nothing matches.
template <typename List> int indexByName(const List& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int SkeletonData::findBone(std::string_view name) const {
    return indexByName(bones, name);
}

int SkeletonData::findSlot(std::string_view name) const {
    return indexByName(slots, name);
}

// The pointer leads into the `skins` vector, so it is only good until a skin is added or removed.
// nullptr means that no skin has this name.
const SkinData* SkeletonData::findSkin(std::string_view name) const {
    const int index = indexByName(skins, name);
    return index < 0 ? nullptr : &skins[static_cast<size_t>(index)];
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    const int index = indexByName(animations, name);
    return index < 0 ? nullptr : &animations[static_cast<size_t>(index)];
}

std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json,
                                               std::shared_ptr<const TextureAtlas> atlas,
                                               float scale, std::string* error) {
    std::string problem;
    auto data = std::make_shared<SkeletonData>();
    // The atlas has to be in place before reading starts, because bindRegions() looks regions up
    // through the data. A null atlas is allowed and leaves attachments without regions.
    data->atlas = std::move(atlas);
    try {
        // The last argument turns off parse exceptions, so malformed text comes back as a
        // discarded value. The catch below covers what may still be thrown while reading, such as
        // running out of memory.
        const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
        if (root.is_discarded())
            problem = "not valid JSON";
        else
            SkeletonReader(*data, scale).read(root, problem);
    } catch (const std::exception& e) {
        problem = std::string("unreadable skeleton: ") + e.what();
    }
    // Success is decided by the problem text alone, and the result of read() is not used. `error`
    // is written only on failure, so a caller's earlier text stays in place after a good read.
    if (problem.empty())
        return data;
    if (error)
        *error = problem;
    return nullptr;
}

std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonName,
                                               const std::string& atlasName, float scale,
                                               std::string* error) {
    std::string json;
    if (!readWholeFile(assetPath(jsonName), json)) {
        if (error)
            *error = "cannot read skeleton " + jsonName;
        return nullptr;
    }
    // Without its atlas a skeleton still poses and plays; it just draws nothing, like a
    // picture whose file is missing. A skeleton with no attachments needs no atlas at all.
    std::string atlasProblem;
    auto atlas = loadTextureAtlas(atlasName, &atlasProblem);
    std::vector<std::string> missingPages;
    // The names are gathered before the atlas pointer is moved into readSkeletonJson(), after
    // which this local one is empty. They are kept until the data exists to take the warnings.
    if (atlas)
        for (const AtlasPage& page : atlas->pages)
            if (!page.image || page.image->empty())
                missingPages.push_back(page.name);
    auto data = readSkeletonJson(json, std::move(atlas), scale, error);
    if (!data) {
        // readSkeletonJson() has just filled `error`, as it does on every failure when given a
        // pointer, so the file name can be put in front of that text.
        if (error)
            *error = jsonName + ": " + *error;
        return nullptr;
    }
    data->fileName = jsonName;
    // Placed at the front so that the reason nothing appears is read before the smaller warnings
    // collected during reading.
    if (data->lacksItsAtlas())
        data->warnings.insert(data->warnings.begin(),
                              atlasProblem + "; the skeleton draws nothing");
    for (const std::string& page : missingPages)
        data->warnings.push_back("atlas page pictures that did not load draw nothing: " + page);
    return data;
}

} // namespace engine
