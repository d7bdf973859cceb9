// The jigsaw over the asset kit: the cut, the tray, picking and dropping with the lowest
// target deciding, the fly-back, completion and the reveal, and a seed that replays the game.
#include "KitScreens.h"

#include "games/jigsaw/JIgShowPuzzle.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/Display.h"
#include "engine/Random.h"
#include "engine/RenderToImage.h"

#include <algorithm>
#include <set>

namespace {

using engine::TouchPhase;
using engine::Vec2;

engine::Color4 patternAt(int x, int y) {
    return {static_cast<std::uint8_t>(x * 13), static_cast<std::uint8_t>(y * 11),
            static_cast<std::uint8_t>(7 * (x + y)), 255};
}

std::shared_ptr<engine::Image> image(int width, int height,
                                     const std::function<engine::Color4(int, int)>& colour) {
    auto made = engine::blankImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const engine::Color4 c = colour(x, y);
            std::uint8_t* p = &made->rgba[(std::size_t(y) * width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return made;
}

// A mask opaque in its middle with a soft rim two pixels wide, transparent at the border.
std::uint8_t maskAlphaAt(int x, int y, int width, int height) {
    const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
    return edge == 0 ? 0 : edge == 1 ? 70 : edge == 2 ? 180 : 255;
}

std::uint32_t packed(engine::Color4 c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) |
           c.a;
}

// The piece holds the picture's own pixels under the mask with the mask's alpha, whether the
// game runs headless with the software renderer attached or with none; and the software
// renderer shows those same pixels where the piece stands.
TEST(JigsawCut, APieceHoldsThePicturesPixelsWithTheMasksSoftEdge) {
    constexpr int kMaskW = 12, kMaskH = 10, kPictureW = 40, kPictureH = 30;
    auto layer = engine::Node::create();
    auto picture = engine::Sprite::createWithImage(image(kPictureW, kPictureH, patternAt));
    picture->setPosition(20, 15); // bottom-left corner at (0, 0)
    auto mask =
        engine::Sprite::createWithImage(image(kMaskW, kMaskH, [](int x, int y) -> engine::Color4 {
            return {255, 255, 255, maskAlphaAt(x, y, kMaskW, kMaskH)};
        }));
    mask->setPosition(13.25f, 20.75f); // between pixels, as the targets are
    layer->addChild(picture);
    layer->addChild(mask);
    // The picture's column and row under the middle of the mask's pixel (x, y).
    auto expected = [&](int x, int y) {
        const int px = static_cast<int>(std::floor(13.25f - kMaskW / 2.0f + x + 0.5f));
        const int py =
            static_cast<int>(std::floor(kPictureH - (20.75f + kMaskH / 2.0f) + y + 0.5f));
        engine::Color4 c = patternAt(px, py);
        c.a = maskAlphaAt(x, y, kMaskW, kMaskH);
        return c.a == 0 ? 0u : packed(c);
    };

    auto check = [&](const engine::Image& cut) {
        ASSERT_EQ(cut.width, kMaskW);
        ASSERT_EQ(cut.height, kMaskH);
        for (int y = 0; y < kMaskH; ++y)
            for (int x = 0; x < kMaskW; ++x)
                EXPECT_EQ(cut.pixel(x, y), expected(x, y)) << "pixel " << x << "," << y;
    };
    const auto alone = JIgShowPuzzle::maskedSpriteWithSprite(*picture, *mask);
    check(*alone->image());
    {
        SCOPED_TRACE("headless");
        engine::Application app;
        auto frame = engine::createSoftwareRenderer(1024, 768, {1024, 768});
        app.setRenderer(frame.get(), false);
        check(*JIgShowPuzzle::maskedSpriteWithSprite(*picture, *mask)->image());
        app.setRenderer(nullptr, false);
    }
    SCOPED_TRACE("drawn by the software renderer");
    auto software = engine::createSoftwareRenderer(kMaskW, kMaskH, {kMaskW, kMaskH});
    alone->setPosition(kMaskW / 2.0f, kMaskH / 2.0f);
    software->beginFrame({0, 0, 0, 0});
    const auto drawn =
        engine::renderToImage(*software, *alone, kMaskW, kMaskH, {{0, 0}, {kMaskW, kMaskH}});
    software->endFrame();
    // Its target keeps 8-bit premultiplied pixels, so a soft pixel's colour reads back within
    // half a step of its alpha.
    for (int y = 0; y < kMaskH; ++y)
        for (int x = 0; x < kMaskW; ++x) {
            const std::uint32_t want = expected(x, y);
            const int alpha = int(want & 255);
            EXPECT_NEAR(int(drawn->pixel(x, y) & 255), alpha, 1) << "pixel " << x << "," << y;
            for (int shift : {24, 16, 8})
                EXPECT_NEAR(int((drawn->pixel(x, y) >> shift) & 255), int((want >> shift) & 255),
                            alpha ? 1 + 128 / alpha : 0)
                    << "pixel " << x << "," << y;
        }
}

struct Jigsaw : gametest::KitScreens {
    JIgShowPuzzle& board() const { return dynamic_cast<JIgShowPuzzle&>(screen()); }
    void openBoard() { open(&JIgShowPuzzle::createScene); }
    engine::Sprite& piece(int i) const { return board().piece(i); }
    /// Where a point of the layer is on screen.
    Vec2 onScreen(Vec2 layerPoint) const { return board().convertToWorldSpace(layerPoint); }
    void touch(TouchPhase phase, Vec2 at, int id = 0) {
        app->injectTouch(phase, at, id);
        app->tick();
    }
    /// Picks piece `i` where it stands, carries it to `layerPoint` and lets go.
    void dropAt(int i, Vec2 layerPoint) {
        touch(TouchPhase::Began, onScreen(piece(i).position()));
        touch(TouchPhase::Moved, onScreen(layerPoint));
        touch(TouchPhase::Ended, onScreen(layerPoint));
    }
    static void expectAt(const engine::Node& node, Vec2 point) {
        EXPECT_NEAR(node.position().x, point.x, 1e-3);
        EXPECT_NEAR(node.position().y, point.y, 1e-3);
    }
    void placeAll() {
        for (int i = 1; i <= JIgShowPuzzle::kPieces; ++i) {
            dropAt(i, JIgShowPuzzle::target(i));
            seconds(0.3);
        }
    }
};

TEST_F(Jigsaw, EveryTrayShowsAllSixPiecesInOneRowInARandomOrder) {
    std::set<std::vector<int>> orders;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        engine::seedRandom(seed);
        openBoard();
        std::vector<int> order{1, 2, 3, 4, 5, 6};
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return piece(a).position().x < piece(b).position().x; });
        orders.insert(order);
        for (std::size_t n = 0; n < order.size(); ++n) {
            const engine::Sprite& p = piece(order[n]);
            EXPECT_EQ(p.position().y, 80);
            EXPECT_EQ(p.scaleX(), JIgShowPuzzle::kTrayScale);
            if (n == 0) {
                EXPECT_EQ(p.position().x, 80);
                continue;
            }
            const engine::Rect left = piece(order[n - 1]).boundingBox(), box = p.boundingBox();
            EXPECT_NEAR(box.minX() - left.maxX(), 50, 1.5)
                << "between pieces " << order[n - 1] << " and " << order[n];
        }
    }
    EXPECT_GT(orders.size(), 4u);
}

TEST_F(Jigsaw, ADropOnItsOwnPlaceSnapsInAndOtherwiseFliesBack) {
    openBoard();
    const Vec2 home = piece(5).position();
    // Outside any target: back to the tray, unpickable while on its way.
    dropAt(5, {200, 500});
    seconds(0.1);
    touch(TouchPhase::Began, onScreen(piece(5).position()));
    EXPECT_EQ(board().selectedPiece(), 0);
    touch(TouchPhase::Ended, onScreen(piece(5).position()));
    seconds(0.2);
    expectAt(piece(5), home);
    EXPECT_EQ(piece(5).scaleX(), JIgShowPuzzle::kTrayScale);

    // Its own target inside its box, but piece 2's lower-numbered one too: wrong.
    const Vec2 between = (JIgShowPuzzle::target(2) + JIgShowPuzzle::target(5)) * 0.5f;
    dropAt(5, between);
    seconds(0.3);
    expectAt(piece(5), home);
    EXPECT_EQ(board().placedCount(), 0);
    EXPECT_FALSE(logLines("CountMove 0").empty());

    // Its own target just inside its box: in.
    const engine::Size held{0, piece(5).contentSize().height * JIgShowPuzzle::kHeldScale};
    dropAt(5, JIgShowPuzzle::target(5) - Vec2{0, held.height / 2 - 1});
    EXPECT_EQ(board().placedCount(), 1);
    EXPECT_EQ(piece(5).opacity(), JIgShowPuzzle::kPlaced);
    EXPECT_EQ(plays("particle.mp3"), 1u);
    EXPECT_EQ(effectsNamed("jig_show_place (").size(), 1u);
    seconds(0.3);
    expectAt(piece(5), JIgShowPuzzle::target(5));
    EXPECT_EQ(piece(5).scaleX(), 1);
    expectAt(board().decoration(5), piece(5).position());

    // Placed for good.
    touch(TouchPhase::Began, onScreen(piece(5).position()));
    EXPECT_EQ(board().selectedPiece(), 0);
    touch(TouchPhase::Ended, onScreen(piece(5).position()));
}

// The decoration is carried with its piece; a second finger cannot take the piece away, and a
// touch the system cancels sends the piece home.
TEST_F(Jigsaw, OneFingerCarriesAPieceWithItsDecoration) {
    openBoard();
    const Vec2 home = piece(3).position();
    touch(TouchPhase::Began, onScreen(home), 0);
    EXPECT_EQ(board().selectedPiece(), 3);
    EXPECT_EQ(piece(3).scaleX(), JIgShowPuzzle::kHeldScale);
    touch(TouchPhase::Moved, onScreen({300, 420}), 0);
    expectAt(piece(3), Vec2{300, 420});
    expectAt(board().decoration(3), Vec2{300, 420});
    EXPECT_EQ(board().decoration(3).scaleX(), JIgShowPuzzle::kHeldScale);

    touch(TouchPhase::Began, onScreen(piece(1).position()), 1);
    touch(TouchPhase::Moved, onScreen({700, 300}), 1);
    EXPECT_EQ(board().selectedPiece(), 3);
    expectAt(piece(3), Vec2{300, 420});
    EXPECT_EQ(piece(1).scaleX(), JIgShowPuzzle::kTrayScale);
    touch(TouchPhase::Ended, onScreen({700, 300}), 1);

    touch(TouchPhase::Cancelled, onScreen(JIgShowPuzzle::target(3)), 0);
    seconds(0.3);
    EXPECT_EQ(board().placedCount(), 0);
    expectAt(piece(3), home);
}

TEST_F(Jigsaw, TheSixthPieceCompletesOnceAndRevealsThePicture) {
    openBoard();
    const int P = board().pictureNumber();
    placeAll();
    EXPECT_EQ(board().placedCount(), 6);
    EXPECT_TRUE(board().isCompleted());
    EXPECT_EQ(Close.lock()->scaleX(), 0);
    EXPECT_FALSE(board().isPictureRevealed());
    seconds(0.3); // the reveal comes 0.5 s after the last piece
    EXPECT_TRUE(board().isPictureRevealed());
    for (int i = 1; i <= JIgShowPuzzle::kPieces; ++i) {
        EXPECT_FALSE(piece(i).isVisible());
        EXPECT_FALSE(board().mask(i).isVisible());
    }
    EXPECT_EQ(board().picture().opacity(), 255);
    seconds(2.7);
    const std::string word = std::to_string(P) + "_" + std::to_string(Sound[P]) + "_touchlater.mp3";
    EXPECT_EQ(plays(word), 1u);
    EXPECT_FALSE(board().endPanel().isIn());
    seconds(0.6);
    EXPECT_TRUE(board().endPanel().isIn());

    // A drop after completion changes nothing: the count stays at six, completion is not
    // run again.
    const size_t particles = plays("particle.mp3");
    dropAt(1, JIgShowPuzzle::target(1));
    EXPECT_EQ(board().placedCount(), 6);
    EXPECT_EQ(plays("particle.mp3"), particles);
    EXPECT_EQ(plays(word), 1u);

    tap(board().convertToWorldSpace(board().endPanel().button().position()));
    seconds(1);
    EXPECT_EQ(screenName(), "JIgShowPuzzle");
    EXPECT_FALSE(board().isCompleted());
}

TEST_F(Jigsaw, TheSameSeedPlaysTheSameGame) {
    auto play = [this] {
        seconds(1);
        dropAt(2, JIgShowPuzzle::target(1));
        seconds(0.5);
        placeAll();
        seconds(5);
    };
    const auto first = replayedLog(&JIgShowPuzzle::createScene, 31, play);
    const auto second = replayedLog(&JIgShowPuzzle::createScene, 31, play);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 50u);
}

} // namespace
