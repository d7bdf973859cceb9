// Asset inspection; see Inspector.h.
#include "Inspector.h"

#include <engine/Application.h>
#include <engine/BitmapFont.h>
#include <engine/Display.h>
#include <engine/Image.h>
#include <engine/Log.h>
#include <engine/SoundInfo.h>
#include <engine/Sprite.h>
#include <engine/TrueTypeText.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace runner {
namespace {

namespace fs = std::filesystem;

std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

/// Draws `node` alone, centred and fitted into a 1024 × 768 frame, to SHOTS/inspect.png.
bool drawAlone(const engine::NodePtr& node, engine::Size size, const std::string& shots,
               std::ostream& out) {
    const engine::Size design{1024, 768};
    engine::Application app(design);
    auto renderer = engine::createSoftwareRenderer(1024, 768, design);
    app.setRenderer(renderer.get(), false);
    auto scene = engine::Scene::create();
    if (size.width > 0 && size.height > 0)
        node->setScale(
            std::min({1.0f, design.width * 0.9f / size.width, design.height * 0.9f / size.height}));
    node->setPosition(design.width / 2, design.height / 2);
    scene->addChild(node);
    app.runWithScene(scene);
    app.tick();
    app.drawFrame();
    std::error_code ec;
    fs::create_directories(shots, ec);
    const std::string path = (fs::path(shots) / "inspect.png").string();
    const auto frame = renderer->readFrame();
    if (!frame || !engine::saveImagePng(*frame, path)) {
        out << "warning: cannot write " << path << "\n";
        return false;
    }
    out << "shot: " << path << "\n";
    return true;
}

int inspectPicture(const RunnerOptions& o, std::ostream& out) {
    const auto image = engine::loadImageFile(o.target);
    if (!image || image->width == 0) {
        out << "kind: picture\nwarning: cannot read " << o.target << " as a picture\n";
        return 1;
    }
    int transparent = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            transparent += image->alpha(x, y) == 0;
    out << "kind: picture\n"
        << "size: " << image->width << "x" << image->height << "\n"
        << "transparent_pixels: " << transparent << "\n";
    if (!o.shots.empty())
        drawAlone(engine::Sprite::createWithImage(image),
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
    out << "duration: " << std::fixed << std::setprecision(3) << info.seconds << "\n"
        << "decoded_rate: " << info.sampleRate << "\n"
        << "decoded_channels: " << info.channels << "\n";
    return 0;
}

const char* kSampleText = "Aa Bb Cc Xx Yy Zz 0123";

int inspectTrueType(const RunnerOptions& o, std::ostream& out) {
    out << "kind: font\nformat: ttf\n";
    engine::TrueTypeStyle style;
    style.fontFile = fs::absolute(o.target).string();
    style.fontSize = 64;
    const engine::TrueTypeText text = engine::renderTrueTypeText(kSampleText, style);
    if (!text.image || text.image->empty()) {
        out << "warning: cannot open the font\n";
        return 1;
    }
    out << "sample: " << kSampleText << "\n"
        << "sample_size_at_64: " << text.textSize.width << "x" << text.textSize.height << "\n";
    if (!o.shots.empty())
        drawAlone(engine::Sprite::createWithImage(text.image),
                  {float(text.image->width), float(text.image->height)}, o.shots, out);
    return 0;
}

int inspectBitmapFont(const RunnerOptions& o, std::ostream& out) {
    out << "kind: font\nformat: fnt\n";
    std::ifstream in(o.target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto font = engine::parseBitmapFont(text.str(), &error);
    if (!font) {
        out << "warning: " << (error.empty() ? "not a text .fnt file" : error) << "\n";
        return 1;
    }
    out << "face: " << font->info.face << "\n"
        << "size: " << std::abs(font->info.size) << "\n"
        << "line_height: " << font->common.lineHeight << "\n"
        << "base: " << font->common.base << "\n"
        << "glyphs: " << font->glyphs.size() << "\n"
        << "kernings: " << font->kernings.size() << "\n"
        << "pages: " << font->pages.size() << "\n";
    const fs::path folder = fs::path(o.target).parent_path();
    for (const auto& [id, file] : font->pages) {
        out << "page_" << id << ": " << file << "\n";
        const auto page = engine::loadImageFile((folder / file).string());
        if (!page || page->empty()) {
            out << "warning: page " << id << " \"" << file << "\" cannot be read\n";
        }
    }
    const engine::BitmapTextLayout layout = engine::layoutBitmapText(*font, kSampleText);
    if (!layout.missing.empty())
        out << "warning: " << layout.missing.size() << " characters of \"" << kSampleText
            << "\" have no glyph\n";
    return 0;
}

} // namespace

int inspectAsset(const RunnerOptions& o, std::ostream& out) {
    out << "file: " << o.target << "\n";
    std::error_code ec;
    if (!fs::is_regular_file(o.target, ec)) {
        out << "warning: no such file\n";
        return 1;
    }
    const std::string ext = lowerExtension(o.target);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return inspectPicture(o, out);
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg")
        return inspectSound(o, out);
    if (ext == ".ttf" || ext == ".otf")
        return inspectTrueType(o, out);
    if (ext == ".fnt")
        return inspectBitmapFont(o, out);
    out << "warning: no reader for \"" << ext << "\" files\n";
    return 1;
}

} // namespace runner
