// Tables of places first, then the build steps in order, the touch handler, the clear check
// and closing. While the clear check is open the page is deaf, so a key of the check over a
// tile or a button never reaches the page. Every label is set at a fixed size (no shrinking),
// so the type stays as large as it was laid out.
#include "screens/ProgressPage.h"

#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "screens/PopUpScene.h"
#include "state/Progress.h"

#include "engine/Actions.h"
#include "engine/Log.h"

#include <algorithm>

namespace {

using engine::Vec2;

const char* const kFont = "ARLRDBD.TTF";
const engine::Color4 kInk{40, 52, 90, 255};
const engine::Color4 kOnTraced{255, 255, 255, 255};
const engine::Color4 kUntracedInk{120, 132, 160, 255};
const engine::Color4 kCounted{30, 130, 60, 255};

// The page lies on the title's layer, which is squeezed for the wide screen: the page spreads
// beyond the design width and still fits the screen, and its letters keep their shape.
const Vec2 kPanelPosition{512, 384};
const Vec2 kCloseButtonPosition{1036, 690};
const Vec2 kClearButtonPosition{896, 86};
constexpr float kTilePitch = 42;
constexpr float kCapitalsY = 612, kSmallsY = 516;
// Inside a tile: the letter above, the times traced below.
constexpr float kLetterOffsetY = 11, kCountOffsetY = -22;
constexpr float kWrongMarkOffsetY = 40;
constexpr float kLegendY = 440;
// Two columns of five game lines; a line is the game's name and, right-aligned, its count.
// The first column holds the longest line ("Alphabet pictures", "seen 26 of 26").
constexpr float kColumnLeft[2] = {-30, 580};
constexpr float kColumnWidth[2] = {560, 476};
constexpr float kFirstLineY = 375, kLineGap = 54;
constexpr int kLinesPerColumn = 5;
// Above the page on the same host, where the title's own check would be.
constexpr int kClearCheckZOrderAbove = 1;
constexpr int kShownAtMost = 99;
constexpr float kWidestCountType = 22;

float tileX(int n) {
    return 512 + (n - 13.5f) * kTilePitch;
}

char letterOf(Game tracingGame, int n) {
    return static_cast<char>((tracingGame == Game::AbcWriteSmall ? 'a' : 'A') + n - 1);
}

std::shared_ptr<engine::Label> addLabel(engine::Node& parent, float size, engine::Size box,
                                        engine::TextAlign align, Vec2 position, int zOrder) {
    auto label = engine::Label::create("", kFont, size, box, align, engine::VerticalAlign::Center);
    label->setTextColor(kInk);
    label->setPosition(position);
    parent.addChild(label, zOrder);
    return label;
}

std::string countText(const GameRow& row, int count) {
    if (row.progressCount == ProgressCount::LettersSeen)
        return engine::format("seen %d of %d", count, Progress::kLetters);
    return std::to_string(count);
}

} // namespace

std::shared_ptr<ProgressPage> ProgressPage::create(std::function<void()> onClose) {
    return buildLayer(&ProgressPage::init, std::move(onClose));
}

void ProgressPage::init(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    wireTouches(*this, &ProgressPage::touchBegan);

    createSprite(*this, "overlay.png", {512, 384}, -1, 0)->setScaleX(2);
    createSprite(*this, "bg_progress.png", kPanelPosition, -1, 0);
    closeButton_ = createSprite(*this, "close_button.png", kCloseButtonPosition, -1, 5);
    clearButton_ = createSprite(*this, "btn_clear_progress.png", kClearButtonPosition, -1, 5);

    buildTiles();
    buildLegend();
    buildGameLines();
    show();
}

void ProgressPage::buildTiles() {
    for (Game tracing : {Game::AbcWriteCapital, Game::AbcWriteSmall}) {
        const float y = tracing == Game::AbcWriteCapital ? kCapitalsY : kSmallsY;
        auto& row = tracing == Game::AbcWriteCapital ? capitals_ : smalls_;
        for (int n = 1; n <= kLetters; ++n) {
            Tile& t = row[n];
            t.picture = createSprite(*this, "progress_tile.png", {tileX(n), y}, -1, 1);
            t.letter = addLabel(*this, kLetterType, {}, engine::TextAlign::Center,
                                {tileX(n), y + kLetterOffsetY}, 2);
            t.letter->setString(std::string(1, letterOf(tracing, n)));
            t.count = addLabel(*this, kCountType, {}, engine::TextAlign::Center,
                               {tileX(n), y + kCountOffsetY}, 2);
        }
    }
    for (int n = 1; n <= kLetters; ++n) {
        wrongMarks_[n] = createSprite(*this, "progress_wrong.png",
                                      {tileX(n), kCapitalsY + kWrongMarkOffsetY}, -1, 3);
        wrongMarks_[n]->setVisible(false);
    }
}

// What the tiles mean, in pictures with a word each; pictures of their own, so that a script
// expecting a traced tile or a mark is not answered by the legend.
void ProgressPage::buildLegend() {
    struct Key {
        const char* picture;
        float x;
        const char* text;
    };
    const Key keys[] = {{"progress_key_traced.png", 100, "traced"},
                        {"progress_key.png", 370, "not yet"},
                        {"progress_key_wrong.png", 640, "answered wrong most"}};
    for (const Key& k : keys) {
        createSprite(*this, k.picture, {k.x, kLegendY}, -1, 1);
        auto label = addLabel(*this, kLineType, {}, engine::TextAlign::Left, {}, 2);
        label->setString(k.text);
        label->setPosition(k.x + 30 + label->contentSize().width / 2, kLegendY);
    }
}

void ProgressPage::buildGameLines() {
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        const int column = i / kLinesPerColumn;
        const float y = kFirstLineY - (i % kLinesPerColumn) * kLineGap;
        const Vec2 centre{kColumnLeft[column] + kColumnWidth[column] / 2, y};
        const engine::Size box{kColumnWidth[column], kLineType * 1.4f};
        gameNames_[i] = addLabel(*this, kLineType, box, engine::TextAlign::Left, centre, 2);
        gameNames_[i]->setString(row.parentsName);
        gameValues_[i] = addLabel(*this, kLineType, box, engine::TextAlign::Right, centre, 2);
    }
}

void ProgressPage::show() {
    Progress& progress = Progress::shared();
    for (Game tracing : {Game::AbcWriteCapital, Game::AbcWriteSmall})
        for (int n = 1; n <= kLetters; ++n) {
            Tile& t = (tracing == Game::AbcWriteCapital ? capitals_ : smalls_)[n];
            const int times = progress.timesTraced(tracing, n);
            t.picture->setPicture(times > 0 ? "progress_tile_traced.png" : "progress_tile.png");
            t.letter->setTextColor(times > 0 ? kOnTraced : kUntracedInk);
            t.count->setTextColor(kOnTraced);
            t.count->setString(times == 0             ? ""
                               : times > kShownAtMost ? std::to_string(kShownAtMost) + "+"
                                                      : std::to_string(times));
            // "99+" is the widest count: a step smaller and narrowed to the tile, its glyphs
            // as tall as ever.
            t.count->setFontSize(times > kShownAtMost ? kWidestCountType : kCountType);
            const float room = t.picture->contentSize().width - 2;
            const float width = t.count->textSize().width;
            t.count->setScaleX(width > room ? room / width : 1);
        }
    const std::vector<int> wrong = progress.wrongMost();
    for (int n = 1; n <= kLetters; ++n)
        wrongMarks_[n]->setVisible(std::find(wrong.begin(), wrong.end(), n) != wrong.end());
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        const int count = progress.gameCount(row.game, row.progressCount);
        gameValues_[i]->setString(countText(row, count));
        gameValues_[i]->setTextColor(count > 0 ? kCounted : kInk);
    }
}

bool ProgressPage::touchBegan(const engine::Touch& touch) {
    if (clearCheckOpen_ || closing_)
        return true;
    const Vec2 p = convertToNodeSpace(touch.location);
    if (closeButton_->boundingBox().contains(p))
        close();
    else if (clearButton_->boundingBox().contains(p) && clearButton_->numberOfRunningActions() == 0)
        askToClearProgress();
    return true;
}

void ProgressPage::askToClearProgress() {
    playClip(kButtonClip);
    clearButton_->runAction(buttonPress(1.0f));
    clearCheckOpen_ = true;
    std::weak_ptr<engine::Node> page = shared_from_this();
    auto check = PopUpScene::create([this, page](bool rightAnswer) {
        if (!page.expired())
            clearCheckClosed(rightAnswer);
    });
    // Beside the page on its host, as the title's own check lies on the title.
    engine::Node* host = parent() ? parent() : this;
    host->addChild(check, localZOrder() + kClearCheckZOrderAbove);
}

void ProgressPage::clearCheckClosed(bool rightAnswer) {
    clearCheckOpen_ = false;
    if (!rightAnswer)
        return;
    Progress::shared().clear();
    show();
}

void ProgressPage::close() {
    closing_ = true;
    playClip(kButtonClip);
    const auto keepAlive = shared_from_this();
    removeFromParent();
    if (onClose_)
        onClose_();
}

const engine::Sprite& ProgressPage::tile(Game tracingGame, int n) const {
    return *(tracingGame == Game::AbcWriteSmall ? smalls_ : capitals_).at(n).picture;
}

const engine::Label& ProgressPage::tileCount(Game tracingGame, int n) const {
    return *(tracingGame == Game::AbcWriteSmall ? smalls_ : capitals_).at(n).count;
}

const engine::Sprite& ProgressPage::wrongMark(int n) const {
    return *wrongMarks_.at(n);
}
