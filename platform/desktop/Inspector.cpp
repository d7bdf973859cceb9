// Asset inspection; see Inspector.h.
#include "Inspector.h"

#include "PlayScript.h"

#include <engine/Application.h>
#include <engine/BitmapFont.h>
#include <engine/Display.h>
#include <engine/Files.h>
#include <engine/Image.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/ParticleEffect.h>
#include <engine/Random.h>
#include <engine/SkeletonNode.h>
#include <engine/SoundInfo.h>
#include <engine/Sprite.h>
#include <engine/TrueTypeText.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace runner {
namespace {

namespace fs = std::filesystem;

// Sends one file to the reader for its lower-cased extension; the reader prints what the engine's
// loader found and returns 0 or 1. All readers but the one for sounds receive the same
// InspectStage, which inspectAsset builds, and then seeds the random numbers, before anything is
// loaded. A drawing takes two steps in a fixed order: show makes the node the running scene and
// ticks once, then save draws and writes that scene. Most readers touch the stage only when
// --shots is given, but particles need it to run at all.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

/// A 1024 × 768 stage that shows one node alone, centred and fitted, as the game would draw it.
class InspectStage {
public:
    // The renderer has the same size as the design, so one design unit is one pixel of the shot.
    // The stage owns the renderer and hands the application only a raw pointer, which is why this
    // waits for the body, when both members exist.
    InspectStage() : app_(kDesign), renderer_(engine::createSoftwareRenderer(1024, 768, kDesign)) {
        app_.setRenderer(renderer_.get(), false);
    }

    /// Puts `node` (of `size` in its own units; 0 × 0 for none) in the middle of the stage.
    void show(const engine::NodePtr& node, engine::Size size) {
        // Each call builds a new scene, so nothing from an earlier one is drawn along with the
        // node.
        auto scene = engine::Scene::create();
        // Shrinks to fit 90% of the stage and never enlarges. A 2048 x 512 picture gives 921.6 /
        // 2048 = 0.45 across and 691.2 / 512 = 1.35 down, so the scale is 0.45; a 100 x 100 one
        // stays at 1. A size of 0 x 0 skips this, which also avoids dividing by zero.
        if (size.width > 0 && size.height > 0)
            node->setScale(std::min(
                {1.0f, kDesign.width * 0.9f / size.width, kDesign.height * 0.9f / size.height}));
        node->setPosition(kDesign.width / 2, kDesign.height / 2);
        scene->addChild(node);
        app_.runWithScene(scene);
        app_.tick();
    }

    void advanceFrames(int frames) { app_.advanceFrames(frames); }

    /// Draws the stage to SHOTS/inspect.png and says where.
    void save(const std::string& shots, std::ostream& out) {
        // The frame has to be drawn before readFrame below can return it. A shot that cannot be
        // written prints a warning, but the caller's return value stays as it was.
        app_.drawFrame();
        std::error_code ec;
        // An error here goes into ec instead of being thrown; a folder that could not be made
        // shows up as the failed write below.
        fs::create_directories(shots, ec);
        const std::string path = (fs::path(shots) / "inspect.png").string();
        const auto frame = renderer_->readFrame();
        if (frame && engine::saveImagePng(*frame, path))
            out << "shot: " << path << "\n";
        else
            out << "warning: cannot write " << path << "\n";
    }

private:
    static constexpr engine::Size kDesign{1024, 768};
    engine::Application app_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// For nodes that need no time to pass between being shown and being drawn. Particles do, so
// inspectParticles calls the two steps itself.
void showAndSave(InspectStage& stage, const engine::NodePtr& node, engine::Size size,
                 const std::string& shots, std::ostream& out) {
    stage.show(node, size);
    stage.save(shots, out);
}

int inspectPicture(const RunnerOptions& o, InspectStage& stage, std::ostream& out) {
    const auto image = engine::loadImageFile(o.target);
    if (!image || image->width == 0) {
        out << "kind: picture\nwarning: cannot read " << o.target << " as a picture\n";
        return 1;
    }
    int transparent = 0;
    // Counts only pixels with alpha exactly 0, since the comparison adds 1 or 0; a pixel with
    // alpha 1 is already not counted.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            transparent += image->alpha(x, y) == 0;
    out << "kind: picture\n"
        << "size: " << image->width << "x" << image->height << "\n"
        << "transparent_pixels: " << transparent << "\n";
    if (!o.shots.empty())
        showAndSave(stage, engine::Sprite::createWithImage(image),
                    {float(image->width), float(image->height)}, o.shots, out);
    return 0;
}

int inspectSound(const RunnerOptions& o, std::ostream& out) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // decoding needs no speakers
    const engine::SoundInfo info = engine::readSoundInfo(o.target);
    out << "kind: sound\n";
    if (!info.loaded) {
        out << "warning: cannot decode: " << info.error << "\n";
        return 1;
    }
    // Fixed notation with three decimals prints a sound of one and a half seconds as 1.500.
    out << "duration: " << std::fixed << std::setprecision(3) << info.seconds << "\n"
        << "decoded_rate: " << info.sampleRate << "\n"
        << "decoded_channels: " << info.channels << "\n";
    return 0;
}

// Shared by both font readers, so their samples can be compared. It mixes capitals, small letters,
// digits and spaces, 22 characters in all.
const char* kSampleText = "Aa Bb Cc Xx Yy Zz 0123";

int inspectTrueType(const RunnerOptions& o, InspectStage& stage, std::ostream& out) {
    out << "kind: font\nformat: ttf\n";
    engine::TrueTypeStyle style;
    style.fontFile = fs::absolute(o.target).string();
    // The key sample_size_at_64 below names this size, so the two must change together.
    style.fontSize = 64;
    const engine::TrueTypeText text = engine::renderTrueTypeText(kSampleText, style);
    if (!text.image || text.image->empty()) {
        out << "warning: cannot open the font\n";
        return 1;
    }
    out << "sample: " << kSampleText << "\n"
        << "sample_size_at_64: " << text.textSize.width << "x" << text.textSize.height << "\n";
    // The sprite is fitted by the size of the image, not by textSize, which is the figure printed
    // above.
    if (!o.shots.empty())
        showAndSave(stage, engine::Sprite::createWithImage(text.image),
                    {float(text.image->width), float(text.image->height)}, o.shots, out);
    return 0;
}

int inspectBitmapFont(const RunnerOptions& o, InspectStage& stage, std::ostream& out) {
    out << "kind: font\nformat: fnt\n";
    std::string text, error;
    engine::readWholeFile(o.target, text, engine::FileKind::Text);
    const auto font = engine::parseBitmapFont(text, &error);
    if (!font) {
        // The parser can fail without giving a message, so a general one stands in for it.
        out << "warning: " << (error.empty() ? "not a text .fnt file" : error) << "\n";
        return 1;
    }
    // A .fnt file may store its size as a negative number, so -32 is printed as 32.
    out << "face: " << font->info.face << "\n"
        << "size: " << std::abs(font->info.size) << "\n"
        << "line_height: " << font->common.lineHeight << "\n"
        << "base: " << font->common.base << "\n"
        << "glyphs: " << font->glyphs.size() << "\n"
        << "kernings: " << font->kernings.size() << "\n"
        << "pages: " << font->pages.size() << "\n";
    // Page names in a .fnt are relative to the font file, not to the working directory.
    const fs::path folder = fs::path(o.target).parent_path();
    for (const auto& [id, file] : font->pages) {
        out << "page_" << id << ": " << file << "\n";
        const auto page = engine::loadImageFile((folder / file).string());
        // A page that cannot be read is only a warning: the remaining pages are still tried and
        // the result stays 0.
        if (!page || page->empty()) {
            out << "warning: page " << id << " \"" << file << "\" cannot be read\n";
        }
    }
    // Lays out the sample only to learn which of its characters the font lacks. This too warns
    // without changing the result.
    const engine::BitmapTextLayout layout = engine::layoutBitmapText(*font, kSampleText);
    if (!layout.missing.empty())
        out << "warning: " << layout.missing.size() << " characters of \"" << kSampleText
            << "\" have no glyph\n";
    if (!o.shots.empty()) {
        // The sample line as the game's labels draw it, pages found beside the .fnt.
        auto label = engine::BitmapLabel::create(kSampleText, fs::absolute(o.target).string());
        showAndSave(stage, label, label->contentSize(), o.shots, out);
    }
    return 0;
}

int inspectSkeleton(const RunnerOptions& o, InspectStage& stage, std::ostream& out) {
    out << "kind: skeleton\n";
    const std::string path = fs::absolute(o.target).string();
    auto node = engine::SkeletonNode::create(path);
    // Warnings are printed before the loaded check, so the reasons for a failure are seen even
    // when the function returns 1 straight after.
    for (const std::string& warning : node->warnings())
        out << "warning: " << warning << "\n";
    const engine::SkeletonData* data = node->data();
    if (!node->isLoaded() || !data)
        return 1;
    out << "version: " << data->version << "\n"
        << "bones: " << data->bones.size() << "\n"
        << "slots: " << data->slots.size() << "\n"
        << "skins:";
    // All skin names go on the one "skins:" line, each after a space; the newline that ends it is
    // at the start of the next output.
    for (const auto& skin : data->skins)
        out << " " << skin.name;
    out << "\nanimations: " << data->animations.size() << "\n";
    // The number format stays set on the stream, so once an animation has been printed,
    // pose_bounds further down has three decimals as well.
    for (const auto& animation : data->animations)
        out << "animation: " << animation.name << " " << std::fixed << std::setprecision(3)
            << animation.durationSeconds << "s\n";
    if (!o.animation.empty()) {
        // An unknown name only warns, and the skeleton is then measured and drawn with no
        // animation set.
        if (!data->findAnimation(o.animation)) {
            out << "warning: no animation \"" << o.animation << "\"\n";
        } else {
            node->setAnimation(0, o.animation, true);
            // Moves the animation to the time given by --at in one step, so the bounds and the
            // shot show that moment.
            node->update(o.at);
        }
    }
    // Must follow the animation step and come before poseBounds, which measures the pose. It runs
    // without an animation too.
    node->updatePose();
    const engine::Rect bounds = node->poseBounds();
    out << "pose_bounds: " << bounds.origin.x << " " << bounds.origin.y << " " << bounds.size.width
        << " " << bounds.size.height << "\n";
    // Tested only now, so the counts, animations and bounds are printed even though the result is
    // 1.
    if (data->lacksItsAtlas())
        return 1; // it plays, but there is nothing to look at
    if (!o.shots.empty()) {
        // Centre the pose itself, whatever the skeleton's origin.
        auto holder = engine::Node::create();
        holder->setContentSize(bounds.size);
        holder->setAnchorPoint({0.5f, 0.5f});
        // Shifts the pose so that its lower corner lies on the holder's origin. With bounds
        // starting at (-50, 0) and 100 wide, the node moves to x = 50 and the pose covers 0 to
        // 100, exactly the holder's width. The holder's middle anchor then centres it.
        node->setPosition(-bounds.origin.x, -bounds.origin.y);
        holder->addChild(node);
        showAndSave(stage, holder, bounds.size, o.shots, out);
    }
    return 0;
}

int inspectParticles(const RunnerOptions& o, InspectStage& stage, std::ostream& out) {
    out << "kind: particle\n";
    auto effect = engine::ParticleEffect::create(fs::absolute(o.target).string());
    if (!effect) {
        out << "warning: not a particle plist\n";
        return 1;
    }
    // There are two ways to fail: no effect at all, handled above, or an effect whose data did not
    // load, in which case these warnings come out before the return below.
    for (const std::string& warning : effect->warnings())
        out << "warning: " << warning << "\n";
    const engine::ParticleData& data = effect->data();
    if (!data.loaded)
        return 1;
    out << "mode: " << (data.mode == engine::EmitterMode::Gravity ? "gravity" : "radial") << "\n"
        << "max_particles: " << data.maxParticles << "\n"
        << "duration: " << data.durationSeconds << "\n"
        << "emission_rate: " << data.emissionRatePerSecond() << "\n"
        << "life: " << data.lifeSeconds.base << " +- " << data.lifeSeconds.variance << "\n"
        << "blend: " << data.blend.source << " " << data.blend.destination << "\n"
        << "texture: " << (data.textureFileName.empty() ? "(embedded)" : data.textureFileName)
        << " " << data.texture->width << "x" << data.texture->height << "\n";
    // Emit for --at seconds in whole frames, from the middle of the stage, as the game would.
    stage.show(effect, {0, 0});
    // show has already ticked one frame, hence the minus one: if framesFor gives 120, the tick and
    // 119 more make up the full time.
    stage.advanceFrames(framesFor(o.at) - 1);
    out << "particles_at_" << o.at << "s: " << effect->particleCount() << "\n";
    // Saves without calling show again, which would start a new scene and tick once more, so the
    // shot would no longer match the count just printed.
    if (!o.shots.empty())
        stage.save(o.shots, out);
    return 0;
}

} // namespace

int inspectAsset(const RunnerOptions& o, std::ostream& out) {
    out << "file: " << o.target << "\n";
    std::error_code ec;
    // The ec overload reports errors as false instead of throwing. A folder is not a regular file
    // either, so it gets the same warning.
    if (!fs::is_regular_file(o.target, ec)) {
        out << "warning: no such file\n";
        return 1;
    }
    // The extension alone picks the reader, in any mix of cases: HERO.PNG is read as a picture,
    // and a picture named .ttf goes to the font reader and fails there.
    const std::string ext = lowerExtension(o.target);
    // The stage comes first: starting its application resets the engine's scheduler.
    InspectStage stage;
    // Seeded like a headless replay, so a particle effect shows the same every time.
    engine::seedRandom(o.seed.value_or(0));
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return inspectPicture(o, stage, out);
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg")
        return inspectSound(o, out);
    if (ext == ".ttf" || ext == ".otf")
        return inspectTrueType(o, stage, out);
    if (ext == ".fnt")
        return inspectBitmapFont(o, stage, out);
    if (ext == ".json")
        return inspectSkeleton(o, stage, out);
    if (ext == ".plist")
        return inspectParticles(o, stage, out);
    // A file without an extension ends up here too, with an empty name between the quotes.
    out << "warning: no reader for \"" << ext << "\" files\n";
    return 1;
}

} // namespace runner
