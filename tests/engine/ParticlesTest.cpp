/*
 * Checks how particle plists become ParticleData and how a ParticleSystem moves, ages and draws
 * particles from that data, without a scene or a renderer. The data comes from a sample file, from
 * plist text built in the test, or from a hand-filled effect without variance, and is handed to
 * the system through a shared pointer. Tests then step the system with update(), giving seconds
 * and the emitter's position, and read the particles back; vertices and indices are read after
 * buildQuads(). Random draws come from a shared generator, so the replay test seeds it before each
 * run.
 */
#include "engine/ParticleData.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::BlendFunc;
using engine::EmitterMode;
using engine::ParticleData;
using engine::ParticleSystem;
using engine::Vec2;

// The build must define both macros as string literals. The trailing slash matters because file
// names are appended directly.
const std::string kSamples = std::string(ILVORA_SAMPLES) + "/particle/";
const std::string kFixtures = std::string(ILVORA_TEST_DATA) + "/particles/";

// Wraps key and value pairs in a complete plist. The closing dict tag it adds is also what the
// odd-input test looks for to decide whether the data should count as loaded.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Looks for a fragment in any of the warnings, so neither their order nor the wording around the
// fragment matters.
bool hasWarning(const ParticleData& data, const std::string& part) {
    for (const std::string& warning : data.warnings)
        if (warning.find(part) != std::string::npos)
            return true;
    return false;
}

// A still emitter with no variance anywhere, so the draws do not matter.
std::shared_ptr<ParticleData> steadyEffect(int maxParticles, float lifeSeconds,
                                           float durationSeconds) {
    auto data = std::make_shared<ParticleData>();
    data->maxParticles = maxParticles;
    data->lifeSeconds.base = lifeSeconds;
    data->durationSeconds = durationSeconds;
    data->startSize.base = 4;
    // A finish size of −1 keeps the start size for the whole life: the motion test starts at 32
    // and still reads 32 after a second.
    data->finishSize.base = -1;
    return data;
}

// Steps at a fixed 60 frames a second, so 30 frames are half a second of effect time.
void run(ParticleSystem& system, int frames, Vec2 emitter = {}) {
    for (int i = 0; i < frames; ++i)
        system.update(1.0f / 60.0f, emitter);
}

// What a sample file is expected to yield. A duration of −1 means the effect emits until it is
// stopped.
struct SampleCase {
    const char* file;
    EmitterMode mode;
    int maxParticles;
    float durationSeconds;
    BlendFunc blend;
    int textureWidth;
    int textureHeight;
};

TEST(ParticleData, PublicSamplesParseWithTheirTextures) {
    const SampleCase cases[] = {
        {"fire.plist", EmitterMode::Gravity, 500, -1, {770, 1}, 64, 64},         // texture file
        {"hyperflash.plist", EmitterMode::Radial, 10, 0.2f, {1, 1}, 256, 256},   // radial burst
        {"duman-2.plist", EmitterMode::Gravity, 2000, 0.2f, {1, 771}, 193, 139}, // gzip TIFF
        {"ex.plist", EmitterMode::Gravity, 343, 0.5f, {1, 772}, 64, 64},         // raw TIFF
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        const ParticleData data = engine::loadParticleFile(kSamples + c.file);
        // The streamed message is evaluated only when the check fails, and then the list has at
        // least one entry, so front() is never called on an empty list.
        EXPECT_TRUE(data.warnings.empty()) << data.warnings.front();
        EXPECT_TRUE(data.loaded);
        EXPECT_EQ(data.mode, c.mode);
        EXPECT_EQ(data.maxParticles, c.maxParticles);
        EXPECT_FLOAT_EQ(data.durationSeconds, c.durationSeconds);
        EXPECT_EQ(data.blend, c.blend);
        // Stops here on a null texture, since the next lines dereference it.
        ASSERT_TRUE(data.texture);
        EXPECT_EQ(data.texture->width, c.textureWidth);
        EXPECT_EQ(data.texture->height, c.textureHeight);
    }
    const ParticleData fire = engine::loadParticleFile(kSamples + "fire.plist");
    EXPECT_EQ(fire.name, "fire");
    EXPECT_FLOAT_EQ(fire.angleDegrees.base, 244.11000061035156f);
    EXPECT_NE(fire.tangentialAcceleration.base, 0.0f);
}

TEST(ParticleData, OwnFixturesFileAndEmbeddedTextures) {
    const ParticleData spark = engine::loadParticleFile(kFixtures + "spark.plist");
    EXPECT_TRUE(spark.warnings.empty());
    // XML can't hold a bare ampersand in text, so this name also shows that entities are decoded.
    EXPECT_EQ(spark.name, "spark & dot");
    EXPECT_EQ(spark.maxParticles, 20);
    EXPECT_FLOAT_EQ(spark.startColor.base.a, 1.0f); // <true/> read as a number
    EXPECT_EQ(spark.blend, (BlendFunc{770, 1}));
    EXPECT_EQ(spark.texture->width, 4);
    EXPECT_FLOAT_EQ(spark.emissionRatePerSecond(), 40.0f);

    // The named file is absent, so the gzip-compressed PNG inside the plist is used.
    const ParticleData embedded = engine::loadParticleFile(kFixtures + "embedded.plist");
    // Falling back to the embedded picture is normal and leaves no warning.
    EXPECT_TRUE(embedded.warnings.empty());
    EXPECT_EQ(embedded.mode, EmitterMode::Radial);
    EXPECT_EQ(embedded.texture->width, 8);
    EXPECT_EQ(embedded.texture->height, 2);
    // Pixels are packed with red in the top byte and alpha in the lowest: full red at alpha 128,
    // not darkened by its alpha.
    EXPECT_EQ(embedded.texture->pixel(0, 0), 0xFF000080u);
    EXPECT_EQ(embedded.drawBlend(), (BlendFunc{770, 771}));

    // A file that can't be found still gives usable data: not loaded, no particles, a warning, and
    // a texture that is empty but not null, so callers may dereference it.
    const ParticleData missing = engine::loadParticleFile(kFixtures + "nothing.plist");
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.maxParticles, 0);
    EXPECT_TRUE(hasWarning(missing, "missing"));
    EXPECT_TRUE(missing.texture && missing.texture->empty());
}

TEST(ParticleData, OddInputBecomesWarningsNotFailures) {
    struct Case {
        std::string text;
        const char* warning;
        int maxParticles;
    };
    // The least that makes an effect with three particles. Rows built on it add one or two odd
    // entries, and the count of 3 shows that these don't spoil the rest.
    const std::string max =
        "<key>maxParticles</key><real>3</real><key>particleLifespan</key><real>1</real>";
    // Numbers follow several rules. A count of 1e12 is cut to 10000, while nan and 1e300, which
    // doesn't fit a float, are rejected and leave 0. A repeated key takes its last value and the
    // fraction is dropped, so 1 followed by 7.9 gives 7.
    const Case cases[] = {
        {"", "not readable XML", 0},
        {"bplist00\x01\x02", "binary", 0},
        {"<plist><array/></plist>", "holding a dict", 0},
        {"<plist><dict><key>maxParticles</key>", "not readable XML", 0},
        {plist("<key>maxParticles</key><string>lots</string>"), "maxParticles holds text", 0},
        {plist("<key>maxParticles</key><real>1e12</real>"), "out of range", 10000},
        {plist("<key>maxParticles</key><real>nan</real>"), "not a finite number", 0},
        {plist("<key>maxParticles</key><real>1e300</real>"), "not a finite number", 0},
        {plist("<key>maxParticles</key><array/>"), "<array>", 0},
        {plist("<key>maxParticles</key><real>1</real><key>maxParticles</key><real>7.9</real>"),
         "no texture", 7},
        {plist("<key>maxParticles</key>"), "has no value", 0},
        {plist(max + "<key>emitterType</key><real>3</real>"), "emitterType", 3},
        {plist(max + "<key>gravityX</key><real>3</real><key>sparkle</key><true/>"),
         "unknown keys ignored: gravityX, sparkle", 3},
        {plist(max + "<key>blendFuncSource</key><real>776</real>"), "SRC_ALPHA_SATURATE", 3},
        {plist(max + "<key>blendFuncDestination</key><real>5</real>"), "not a blend factor", 3},
        {plist(max + "<key>blendFuncSource</key><real>1e300</real>"), "not a blend factor", 3},
        // Texture names may not leave the plist's folder, even towards a real picture.
        {plist(max + "<key>textureFileName</key><string>../particles/dot.png</string>"),
         "leaves the effect's folder", 3},
        {plist(max + "<key>textureFileName</key><string>" + kFixtures + "dot.png</string>"),
         "leaves the effect's folder", 3},
        {plist(max + "<key>textureImageData</key><string>!!!</string>"), "not base64", 3},
        {plist(max + "<key>textureImageData</key><string>aGVsbG8gd29ybGQ=</string>"), "not a PNG",
         3},
        {plist(max + "<key>textureImageData</key><string>H4sIAAAA</string>"), "does not inflate",
         3},
        // A PNG header claiming 100000 × 100000 pixels is refused before decoding.
        {plist(max + "<key>textureImageData</key><string>iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAYAAAA=</"
                     "string>"),
         "oversized", 3},
        {plist(max), "no texture", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is the folder in which texture names are looked up and which they
        // may not leave.
        const ParticleData data = engine::parseParticlePlist(c.text, kFixtures);
        EXPECT_TRUE(hasWarning(data, c.warning))
            << (data.warnings.empty() ? "" : data.warnings.front());
        EXPECT_EQ(data.maxParticles, c.maxParticles);
        // Loaded means that a whole dict was read, even if its entries were bad. The empty,
        // binary, array and truncated inputs lack the closing tag and must stay unloaded.
        EXPECT_EQ(data.loaded, c.text.find("</dict>") != std::string::npos);
        ASSERT_TRUE(data.texture);
    }
}

// Steps of half a second are large enough to show the order of integration, which smaller steps
// would hide within the tolerance.
TEST(ParticleSystem, GravityAndRadialMotionFollowTheWorkedExamples) {
    auto gravity = steadyEffect(1, 2, -1);
    // At this rate half a second would give 500 births, but the cap of 1 leaves a single particle
    // to follow.
    gravity->emissionRate = 1000; // born in the first update
    gravity->angleDegrees.base = 90;
    gravity->speed.base = 100;
    gravity->gravity = {0, -50};
    gravity->startSize.base = 32;
    ParticleSystem falling(gravity);
    falling.update(0.5f, {10, 20});
    ASSERT_EQ(falling.particles().size(), 1u);
    // The particle lives through the whole step in which it is born, and velocity changes before
    // position. Speed goes from 100 to 100 − 50 · 0.5 = 75, and that new speed moves it 75 · 0.5 =
    // 37.5 up. The second step gives speed 50 and another 25, hence 62.5.
    EXPECT_NEAR(falling.particles()[0].velocity.y, 75, 1e-3);
    EXPECT_NEAR(falling.particles()[0].position().y, 20 + 37.5, 1e-3);
    falling.update(0.5f, {10, 20});
    EXPECT_NEAR(falling.particles()[0].position().x, 10, 1e-3);
    EXPECT_NEAR(falling.particles()[0].position().y, 20 + 62.5, 1e-3);
    EXPECT_FLOAT_EQ(falling.particles()[0].size, 32);
    // The particle is 1 s old here and lives for 2. After one more step it is 1.5 s old and still
    // there; the next one brings it to 2 s and removes it. The system is finished once it has
    // stopped and is empty.
    falling.stop();
    falling.update(0.5f, {});
    EXPECT_EQ(falling.particles().size(), 1u);
    falling.update(0.5f, {});
    EXPECT_TRUE(falling.isFinished());

    auto radial = steadyEffect(1, 1, -1);
    radial->emissionRate = 1000;
    radial->mode = EmitterMode::Radial;
    radial->maxRadius.base = 100;
    radial->rotatePerSecond.base = 90;
    ParticleSystem circling(radial);
    circling.update(0.5f, {});
    ASSERT_EQ(circling.particles().size(), 1u);
    // Halfway through a life of 1 s the radius has shrunk from 100 to 50 and the angle has grown
    // to 45°. The offset points opposite to the angle, so both parts are −50 · cos 45° ≈ −35.355.
    EXPECT_NEAR(circling.particles()[0].offset.x, -35.355, 1e-2);
    EXPECT_NEAR(circling.particles()[0].offset.y, -35.355, 1e-2);
}

TEST(ParticleSystem, EmitsAtMaxOverLifeUntilTheCap) {
    ParticleSystem system(steadyEffect(100, 2, -1)); // 50 a second
    // Half a second at 50 a second adds 25 each time. The tolerance of 1 allows for the fraction
    // of a particle carried between frames.
    for (const int expected : {25, 50, 75}) {
        run(system, 30);
        EXPECT_NEAR(static_cast<int>(system.particles().size()), expected, 1);
    }
    // This makes 4 s in all, twice the life, so deaths now balance births near the cap. The count
    // must never pass 100 and may dip slightly below while a dead particle is replaced.
    run(system, 150);
    EXPECT_LE(system.particles().size(), 100u);
    EXPECT_GE(system.particles().size(), 98u);

    // A life of 0 tops the pool up every frame; those particles die before drawing.
    ParticleSystem instant(steadyEffect(10, 0, -1));
    run(instant, 3);
    EXPECT_TRUE(instant.particles().empty());
    // An empty pool alone doesn't end an endless effect.
    EXPECT_TRUE(instant.isActive());
}

TEST(ParticleSystem, DurationStopAndRestart) {
    struct Case {
        float durationSeconds;
        bool activeAfterTenSeconds;
    };
    // Ten seconds outlast the emission and the 2 s lives of both timed effects, so being inactive
    // and being finished coincide here. A duration of 0 ends by itself, unlike −1.
    for (const Case c : {Case{-1, true}, Case{0.5f, false}, Case{0, false}}) {
        SCOPED_TRACE(c.durationSeconds);
        ParticleSystem system(steadyEffect(100, 2, c.durationSeconds));
        run(system, 600);
        EXPECT_EQ(system.isActive(), c.activeAfterTenSeconds);
        EXPECT_EQ(system.isFinished(), !c.activeAfterTenSeconds);
    }

    ParticleSystem burst(steadyEffect(100, 2, 0.5f));
    // 40 frames are 0.67 s, past the half second of emission, which gave 50 · 0.5 = 25 particles.
    run(burst, 40);
    EXPECT_FALSE(burst.isActive());
    EXPECT_NEAR(static_cast<int>(burst.particles().size()), 25, 1);
    // At about 1.67 s the oldest particle is still younger than 2 s, so the count must hold.
    run(burst, 60); // emits no more while the first ones live on
    EXPECT_NEAR(static_cast<int>(burst.particles().size()), 25, 1);

    ParticleSystem endless(steadyEffect(100, 2, -1));
    run(endless, 60);
    endless.stop();
    const std::size_t live = endless.particles().size();
    run(endless, 60);
    EXPECT_EQ(endless.particles().size(), live); // none born, none old enough to die
    // The youngest particles were born just before the stop, 60 frames ago. 61 more frames make
    // 121, just over 2 s; the extra frame keeps rounding of the step from leaving one alive.
    run(endless, 61);
    EXPECT_TRUE(endless.isFinished());
    // Restarting works on a finished system, and emission begins again at the full rate: 50 after
    // a second.
    endless.restart();
    run(endless, 60);
    EXPECT_NEAR(static_cast<int>(endless.particles().size()), 50, 1);
    // Resetting drops the live particles at once but leaves the system emitting.
    endless.reset();
    EXPECT_TRUE(endless.particles().empty());
    EXPECT_TRUE(endless.isActive());
}

TEST(ParticleSystem, ParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    // A life of 5 s outlasts the whole second simulated, so nothing dies and the particles keep
    // their order of birth. That lets the index tell the two emitter positions apart.
    ParticleSystem system(steadyEffect(100, 5, -1));
    run(system, 30, {0, 0});
    const std::size_t early = system.particles().size();
    // Without particles from both positions, the loop below would prove nothing.
    ASSERT_GT(early, 0u);
    run(system, 30, {300, 100});
    ASSERT_GT(system.particles().size(), early);
    for (std::size_t i = 0; i < system.particles().size(); ++i) {
        const Vec2 expected = i < early ? Vec2{0, 0} : Vec2{300, 100};
        EXPECT_EQ(system.particles()[i].position(), expected) << i;
    }
}

TEST(ParticleSystem, QuadsAreTurnedClockwiseAndTransformed) {
    auto data = steadyEffect(1, 10, -1);
    data->emissionRate = 1000;
    data->startSize.base = 10;
    data->rotationStartDegrees.base = 90;
    data->rotationEndDegrees.base = 90;
    data->startColor.base = {1, 0.5f, 0, 1};
    data->finishColor.base = {1, 0.5f, 0, 1};
    ParticleSystem system(data);
    // 0.01 s at 1000 a second would give ten births; the cap leaves one. It doesn't move, so the
    // quad is centred on (5, 5).
    system.update(0.01f, {5, 5});
    // The transform only shifts by 100 along x, so the quad covers x 100 to 110 and y 0 to 10.
    system.buildQuads(engine::Affine{1, 0, 0, 1, 100, 0});
    ASSERT_EQ(system.vertices().size(), 4u);
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(system.indices(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // Turned a quarter clockwise, the picture's bottom-left corner sits top-left.
    const engine::Vertex& corner = system.vertices()[0];
    // The bottom-left corner is (−5, −5) from the centre. A clockwise quarter turn takes (x, y) to
    // (y, −x), giving (−5, 5), so it lands at (0, 10) and after the shift at (100, 10).
    EXPECT_NEAR(corner.position.x, 100, 1e-4);
    EXPECT_NEAR(corner.position.y, 10, 1e-4);
    // The corner keeps its place in the picture when turned; v grows downwards, so the bottom edge
    // has v 1. The colour's 0.5 becomes 127.5 and is rounded up to 128.
    EXPECT_EQ(corner.texCoord, (Vec2{0, 1}));
    EXPECT_EQ(corner.color, (engine::Color4{255, 128, 0, 255}));
}

TEST(ParticleSystem, SameSeedReplaysTheSameEffect) {
    const auto fire =
        std::make_shared<ParticleData>(engine::loadParticleFile(kSamples + "fire.plist"));
    // Seeding comes before the system is built, so any draw made from then on falls in the same
    // place of the sequence in both runs.
    const auto positions = [&] {
        engine::seedRandom(11);
        ParticleSystem system(fire);
        run(system, 90, {512, 100});
        std::vector<Vec2> out;
        for (const engine::Particle& p : system.particles())
            out.push_back(p.position());
        return out;
    };
    const std::vector<Vec2> first = positions();
    // Two empty lists would also be equal, so the first run must have produced particles. The
    // comparison after it is exact, without tolerance.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, positions());
}

} // namespace
