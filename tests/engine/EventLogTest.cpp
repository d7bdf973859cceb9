/*
 * Checks the exact text of recorded events, the once-per-key warning and the repeatable random
 * draws. The log tests read back what the shared EventLog captured; their fixture empties the
 * capture before and after each test and fixes the time, so whole lines can be compared.
 */
#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

namespace {

struct CaptureLog : ::testing::Test {
    void SetUp() override {
        engine::EventLog::shared().setCapturing(true);
        engine::EventLog::shared().clearCaptured();
        // More digits than the log writes: the stamp comes out rounded to three places, as 1.235.
        engine::EventLog::shared().setTime(1.23456);
    }
    void TearDown() override {
        engine::EventLog::shared().setCapturing(false);
        engine::EventLog::shared().clearCaptured();
        engine::EventLog::shared().setTime(0);
    }
};

TEST_F(CaptureLog, LinesKeepFieldOrderAndEscapeText) {
    engine::EventLog::shared().record(
        "host", {{"call", "showMoreButton"}, {"args", engine::EventValue::List{0, "a\"b"}}});
    ASSERT_EQ(engine::EventLog::shared().captured().size(), 1u);
    EXPECT_EQ(engine::EventLog::shared().captured()[0],
              R"({"t":1.235,"ev":"host","call":"showMoreButton","args":[0,"a\"b"]})");
}

TEST_F(CaptureLog, LogOnceWritesEachKeyOnce) {
    // Used keys are remembered across tests, so they are forgotten first.
    engine::resetLogOnce();
    EXPECT_TRUE(engine::logOnce("missing.png", "missing picture %s", "missing.png"));
    EXPECT_FALSE(engine::logOnce("missing.png", "missing picture %s", "missing.png"));
    ASSERT_EQ(engine::EventLog::shared().captured().size(), 1u);
    EXPECT_NE(
        engine::EventLog::shared().captured()[0].find(R"("text":"missing picture missing.png")"),
        std::string::npos);
}

TEST(Random, SeededDrawsRepeatAndStayInRange) {
    engine::seedRandom(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(engine::randomInt(1, 26));
    engine::seedRandom(7);
    for (int i = 0; i < 50; ++i) {
        const int v = engine::randomInt(1, 26);
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 26);
    }
    // When the upper bound is below the lower one, the lower one is returned.
    EXPECT_EQ(engine::randomInt(5, 2), 5);
}

} // namespace
