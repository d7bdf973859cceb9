// The skeleton node: shared loading, posing on demand and drawing through the renderer.
#include "engine/SkeletonNode.h"

#include "engine/EventLog.h"
#include "engine/Log.h"

#include "ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace engine {
namespace {

// Exports name the atlas after the skeleton ("guide.json" + "guide.atlas"), or after the
// project when one atlas serves several skeletons ("boy-pro.json", "boy-ess.json" + "boy.atlas").
// Falls back to the longest atlas name beside the file that the skeleton's name starts with.
std::string defaultAtlasName(const std::string& jsonName) {
    // folderOf() supplies the prefix that is cut off to get the bare name, and the same prefix is
    // put back on whichever atlas name is returned.
    const std::string folder = folderOf(jsonName);
    std::string stem = jsonName.substr(folder.size());
    // Only the last extension goes, so "boy.v2.json" keeps the stem "boy.v2".
    if (const auto dot = stem.find_last_of('.'); dot != std::string::npos)
        stem.erase(dot);
    const std::string exact = folder + stem + ".atlas";
    // The error_code overloads keep a missing or unreadable folder from throwing; the scan below
    // simply stops on an error.
    std::error_code error;
    if (std::filesystem::exists(assetPath(exact), error))
        return exact;
    std::string best;
    const std::string searched = assetPath(folder.empty() ? "." : folder);
    for (std::filesystem::directory_iterator it(searched, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".atlas")
            continue;
        const std::string candidate = path.stem().string();
        // The character after the prefix must be a separator, so "boy" matches "boy-pro" (stem[3]
        // is '-') but not "boyish" (stem[3] is 'i'). The size test comes first and keeps
        // stem[candidate.size()] inside the name.
        const bool prefix = stem.size() > candidate.size() &&
                            stem.compare(0, candidate.size(), candidate) == 0 &&
                            std::string("-_.").find(stem[candidate.size()]) != std::string::npos;
        if (prefix && (candidate.size() > best.size() ||
                       (candidate.size() == best.size() && candidate < best)))
            best = candidate;
    }
    // With no match the exact name is returned although no such file was found, so the loader is
    // still given a definite name to try.
    return best.empty() ? exact : folder + best + ".atlas";
}

// Data lives as long as some node uses it; the guide reloads only when no screen shows it.
std::shared_ptr<const SkeletonData> sharedSkeletonData(const std::string& jsonName,
                                                       const std::string& atlasName, float scale,
                                                       std::string& error) {
    static std::map<std::string, std::weak_ptr<const SkeletonData>> loaded;
    static std::set<std::string> seen;
    // Atlas and scale are part of the key because each combination is loaded separately. "%g"
    // keeps six significant digits of the scale.
    const std::string key = jsonName + "\n" + atlasName + "\n" + format("%g", scale);
    // A first request creates an empty weak_ptr here, and an expired one also locks to null; both
    // go on to load. A hit returns without touching error.
    if (auto data = loaded[key].lock())
        return data;
    std::shared_ptr<const SkeletonData> data = loadSkeletonData(jsonName, atlasName, scale, &error);
    // Keyed by the skeleton file alone, so loading it again after release, or at another scale,
    // records no second event.
    if (seen.insert(jsonName).second) {
        const bool missing = !data || data->lacksItsAtlas();
        EventLog::shared().record("asset",
                                  {{"kind", "skeleton"}, {"file", jsonName}, {"missing", missing}});
        if (data)
            for (const std::string& warning : data->warnings)
                logOnce("skeleton-warning:" + jsonName + ":" + warning, "skeleton %s: %s",
                        jsonName.c_str(), warning.c_str());
    }
    // Failures are not cached, so the next request for the same key tries the load again.
    if (data)
        loaded[key] = data;
    return data;
}

// Maps channels from 0..255 to 0..1, for example 51 to 0.2.
SkeletonColor unitColor(Color4 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

} // namespace

std::shared_ptr<SkeletonNode> SkeletonNode::create(const std::string& jsonName,
                                                   const std::string& atlasName, float scale) {
    const std::string atlas = atlasName.empty() ? defaultAtlasName(jsonName) : atlasName;
    std::string error;
    auto data = sharedSkeletonData(jsonName, atlas, scale, error);
    // A node is built even when loading failed, so callers get a non-null pointer to a node that
    // draws nothing and lists no animations.
    auto node = std::make_shared<SkeletonNode>(data, jsonName);
    if (!data) {
        logOnce("skeleton-missing:" + jsonName + ":" + atlas, "skeleton %s not loaded: %s",
                jsonName.c_str(), error.c_str());
        node->warnings_ = {error};
    }
    return node;
}

std::shared_ptr<SkeletonNode>
SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    // The name is copied out before data is moved from, since the pointer is empty afterwards.
    std::string name = data ? data->fileName : std::string();
    return std::make_shared<SkeletonNode>(std::move(data), std::move(name));
}

// state_ is built from the members, not the moved-from parameters, so data_ and fileName_ must be
// declared before it in the class.
SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data, std::string fileName)
    : data_(std::move(data)), fileName_(std::move(fileName)), state_(data_, fileName_) {
    if (data_) {
        skeleton_ = std::make_unique<Skeleton>(data_);
        warnings_ = data_->warnings;
    }
}

std::vector<std::string> SkeletonNode::animationNames() const {
    std::vector<std::string> names;
    if (data_)
        for (const Animation& animation : data_->animations)
            names.push_back(animation.name);
    return names;
}

TrackEntryPtr SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    poseStale_ = true;
    return state_.setAnimation(track, name, loop);
}

TrackEntryPtr SkeletonNode::addAnimation(int track, const std::string& name, bool loop,
                                         float delaySeconds) {
    poseStale_ = true;
    return state_.addAnimation(track, name, loop, delaySeconds);
}

void SkeletonNode::clearTracks() {
    poseStale_ = true;
    state_.clearTracks();
}

// Returns false when no data was loaded.
bool SkeletonNode::setSkin(const std::string& name) {
    poseStale_ = true;
    return skeleton_ && skeleton_->setSkin(name);
}

// Only track time advances here. Posing waits for draw() or poseBounds(), so several updates in a
// row cost one pose.
void SkeletonNode::update(float dtSeconds) {
    state_.update(dtSeconds);
    poseStale_ = true;
}

void SkeletonNode::updatePose() {
    if (!skeleton_ || !poseStale_)
        return;
    // Tracks are applied first because the world transforms are computed from the pose they leave
    // behind.
    state_.apply(*skeleton_);
    skeleton_->updateWorldTransform();
    poseStale_ = false;
}

// Bounds are in the node's own space, as no world transform is applied. Vertices spanning (-10, 0)
// to (30, 50) give origin (-10, 0) and size 40 by 50.
Rect SkeletonNode::poseBounds() {
    updatePose();
    if (!skeleton_)
        return {};
    skeleton_->buildDrawList(drawList_);
    if (drawList_.vertices.empty())
        return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box when the figure
    // lies away from it.
    Vec2 low = drawList_.vertices.front().position, high = low;
    for (const Vertex& vertex : drawList_.vertices) {
        low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y)};
        high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y)};
    }
    return {low, {high.x - low.x, high.y - low.y}};
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::draw(Renderer& renderer, const Affine& world, Color4 displayed) {
    // Runs before the alpha test, so a fully transparent node still brings its pose up to date.
    updatePose();
    if (!skeleton_ || displayed.a == 0)
        return;
    skeleton_->setColor(unitColor(displayed));
    // Rebuilt on each draw because the loop below moves the vertices to world space in place;
    // reusing the list would apply world twice.
    skeleton_->buildDrawList(drawList_);
    for (Vertex& vertex : drawList_.vertices)
        vertex.position = world.apply(vertex.position);
    for (const SkeletonBatch& batch : drawList_.batches) {
        // A missing page picture draws nothing, like any missing picture.
        if (!batch.image || batch.image->empty())
            continue;
        renderer.drawTriangles(batch.image, &drawList_.vertices[batch.firstVertex],
                               batch.vertexCount, &drawList_.indices[batch.firstIndex],
                               batch.indexCount, batch.blend);
    }
}

} // namespace engine
