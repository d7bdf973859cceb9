/*
 * Calls the static NativeInterface and NativeAlert functions and checks what comes out on the
 * other side: the call strings a recording host collects, the stored counters and the captured
 * log. The fixture installs its host and counter store through process-wide setters, so a test
 * that swaps either one affects whatever runs until the next SetUp. Alerts go both ways: the host
 * answers a key when one is shown, and a later dismissal with that key finds the waiting callback.
 */
#include "host/HostBridge.h"
#include "UniqueName.h"
#include "host/DesktopHost.h"
#include "host/IntegerSettings.h"
#include "host/NativeAlert.h"
#include "host/NativeInterface.h"
#include "host/RecordingHost.h"

#include "engine/EventLog.h"

#include "GameFixture.h"

#include <gtest/gtest.h>

#include "engine/Settings.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Bridge : ::testing::Test, gametest::EventsMixin {
    // Kept by the fixture as well as handed to the bridge, so a test can set answers and read
    // calls even after another host has been installed.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();

    void SetUp() override {
        setCurrentHost(host);
        // A new in-memory store for each test lets the counters start at zero whatever an earlier
        // test added.
        setCurrentIntegerSettings(std::make_shared<MemoryIntegerSettings>());
        startCapture();
    }
    void TearDown() override {
        // The host is replaced before the leftover posted tasks run, so they do not reach this
        // test's recorder; capture stops last, while those tasks can still log.
        setCurrentHost(nullptr);
        gametest::runPostedTasks();
        stopCapture();
    }
};

TEST_F(Bridge, OperationsReachTheHostByTheJavaMethodName) {
    struct Case {
        std::function<void()> operation;
        std::string call;
    };
    // The score goes from float to a 64-bit integer: fractions are cut toward zero (2.9 gives 2,
    // -2.9 gives -2), NaN becomes 0, and 1e30 stops at the type's limit. A bare cast would be
    // undefined for the last two. A null URL arrives as an empty string.
    const Case cases[] = {
        {NativeInterface::ShowMoreAppsList, "showMoreButton(0)"},
        {[] { NativeInterface::showMoreButton(3); }, "showMoreButton(3)"},
        {NativeInterface::hideMoreButton, "hideMoreButton()"},
        {[] { NativeInterface::OpenShareActivityWithScore(2.9f); },
         "OpenShareActivityWithScore(2)"},
        {[] { NativeInterface::OpenShareActivityWithScore(-2.9f); },
         "OpenShareActivityWithScore(-2)"},
        {[] { NativeInterface::OpenShareActivityWithScore(std::nanf("")); },
         "OpenShareActivityWithScore(0)"},
        {[] { NativeInterface::OpenShareActivityWithScore(1e30f); },
         "OpenShareActivityWithScore(9223372036854775807)"},
        {[] { NativeInterface::OpenShareActivityWithScore(-1e30f); },
         "OpenShareActivityWithScore(-9223372036854775808)"},
        {[] { NativeInterface::OpenURL("https://example.org/a"); },
         "OpenURL(\"https://example.org/a\")"},
        {[] { NativeInterface::OpenURL(nullptr); }, "OpenURL(\"\")"},
        {NativeInterface::SaveImageToGallery, "saveImageToLibrary()"},
        {[] { NativeInterface::unzipResources("/data/res.zip"); },
         "unzipResources(\"/data/res.zip\")"},
        {[] { NativeInterface::GASetScreen("MainScene"); },
         "logScreenView(\"MainScene\", \"MainScene\")"},
        {[] { NativeInterface::showReviewPrompt(true); }, "showReviewPrompt(true)"},
    };
    for (const Case& c : cases) {
        // Starting each case from an empty list makes the comparison prove exactly one call, not
        // merely that the expected one is among them.
        host->calls.clear();
        c.operation();
        EXPECT_EQ(host->calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(logged("OpenURL, str : https://example.org/a"));
}

TEST_F(Bridge, StartUpReadiesTheLocalServicesWithAnEmptyUserProperty) {
    NativeInterface::setUpServices();
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"initReviewPrompt()", "initAnalytics()",
                                        "setAnalyticsUserProperty(\"Ilvora Abc\", \"\")"}));
}

TEST_F(Bridge, AnswersComeFromTheHostAndAreNeutralOnTheDesktop) {
    host->cachePath = "/cache/ilvora";
    EXPECT_EQ(NativeInterface::getCashPath(), "/cache/ilvora");
    // RecordingHost does not override this question, so the inherited answer is expected.
    EXPECT_FALSE(NativeInterface::isInternetConnected());

    // The recorder still holds its cache path, so an empty answer shows that it is no longer
    // asked.
    setCurrentHost(nullptr);
    EXPECT_EQ(NativeInterface::getCashPath(), "");
}

TEST_F(Bridge, DesktopHostLogsAndRecordsAHostEvent) {
    setCurrentHost(std::make_shared<DesktopHost>());
    NativeInterface::ShowMoreAppsList();
    // The quote inside the argument checks escaping: the event line must carry it as a backslash
    // and a quote to remain valid JSON.
    NativeInterface::OpenURL("a\"b");
    const auto& lines = engine::EventLog::shared().captured();
    auto has = [&lines](const std::string& part) {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(R"("ev":"host","call":"showMoreButton","args":[0])"));
    EXPECT_TRUE(has(R"("ev":"host","call":"OpenURL","args":["a\"b"])"));
    EXPECT_TRUE(logged("host showMoreButton(0)"));
}

TEST_F(Bridge, CountersStartAtZeroGoBelowItAndStopAtTheIntLimits) {
    EXPECT_EQ(NativeInterface::GetLife(), 0);
    EXPECT_EQ(NativeInterface::GetCoin(), 0);
    NativeInterface::AddLife(5);
    NativeInterface::DeductLife(8);
    NativeInterface::AddCoin(2);
    EXPECT_EQ(NativeInterface::GetLife(), -3);
    EXPECT_EQ(NativeInterface::GetCoin(), 2);
    // The fallback of 99 would come back if nothing were stored under this key, so -3 (0 + 5 - 8)
    // proves the write.
    EXPECT_EQ(currentIntegerSettings().getInteger("TotaleLife", 99), -3);
    EXPECT_EQ(currentIntegerSettings().getInteger("TotaleCoin", 99), 2);

    // 2 plus the int maximum would overflow, so the sum has to stop at the maximum.
    NativeInterface::AddCoin(std::numeric_limits<int>::max());
    EXPECT_EQ(NativeInterface::GetCoin(), std::numeric_limits<int>::max());
    // Negating the int minimum does not fit in an int. From -3 the first deduction gives
    // 2147483645, still in range; the second passes the maximum and is held there.
    NativeInterface::DeductLife(std::numeric_limits<int>::min());
    NativeInterface::DeductLife(std::numeric_limits<int>::min());
    EXPECT_EQ(NativeInterface::GetLife(), std::numeric_limits<int>::max());
    // From the maximum, the first deduction gives 0 and the second -2147483647, one above the
    // minimum; taking 5 more must stop at the minimum.
    NativeInterface::DeductCoin(std::numeric_limits<int>::max());
    NativeInterface::DeductCoin(std::numeric_limits<int>::max());
    NativeInterface::DeductCoin(5);
    EXPECT_EQ(NativeInterface::GetCoin(), std::numeric_limits<int>::min());
}

TEST_F(Bridge, CountersAreStoredOnDiskByDefault) {
    const auto dir = std::filesystem::temp_directory_path() / uniqueTestName("ilvora-counters");
    engine::Settings::shared().setDirectory(dir.string());
    // As a process starts (screen tests keep the store in memory).
    const auto writing = engine::Settings::shared().writing();
    // The values must be in the file before reload() reads it back, so each write has to finish
    // before the call returns.
    engine::Settings::shared().setWriting(engine::Settings::Writing::BeforeReturning);
    // Null drops the fixture's memory store and selects the default one, which keeps its values in
    // engine::Settings.
    setCurrentIntegerSettings(nullptr);
    NativeInterface::AddCoin(4);
    NativeInterface::DeductCoin(1);
    engine::Settings::shared().reload(); // read back from the file
    EXPECT_EQ(NativeInterface::GetCoin(), 3);
    EXPECT_EQ(NativeInterface::GetLife(), 0);
    // These settings are shared by the whole process, so the earlier writing mode and the empty
    // directory are put back before the folder is removed.
    engine::Settings::shared().setWriting(writing);
    engine::Settings::shared().setDirectory("");
    std::filesystem::remove_all(dir);
}

TEST_F(Bridge, ImageDownloadedShowsTheMatchingMessageBox) {
    NativeInterface::onImageDownloaded(true);
    NativeInterface::onImageDownloaded(false);
    EXPECT_EQ(
        host->calls,
        (std::vector<std::string>{
            R"(showMessageBox("Image Downloaded...", "Image has been downloaded to Gallery..."))",
            R"(showMessageBox("", "There is some problem in downloading the Image. Please try after some time."))"}));
}

TEST_F(Bridge, AlertCallbackGetsTagAndButtonTypeOnce) {
    struct Case {
        int buttonIndex;
        AlertButton expected;
    };
    // Only -1 and -2 select a named button; -3, zero and the positive indexes tried here all count
    // as Other.
    const Case cases[] = {{-1, AlertButton::Positive}, {-2, AlertButton::Negative},
                          {-3, AlertButton::Other},    {0, AlertButton::Other},
                          {1, AlertButton::Other},     {7, AlertButton::Other}};
    for (const Case& c : cases) {
        host->calls.clear();
        // The key is set before showing, because the callback is filed under whatever the host
        // answers. A different key per case keeps the cases apart.
        host->alertKey = "alert-" + std::to_string(c.buttonIndex);
        std::vector<std::pair<int, AlertButton>> answers;
        NativeAlert::showWithCallback(
            "T", "M", "Yes", "No", "Later", 42,
            [&answers](int tag, AlertButton button) { answers.emplace_back(tag, button); });
        EXPECT_EQ(host->calls,
                  std::vector<std::string>{R"(showNativeAlert("T", "M", "Yes", "No", "Later"))"});
        EXPECT_TRUE(logged("nativeAlert showing " + host->alertKey));

        NativeAlert::alertDidDismiss(host->alertKey, c.buttonIndex);
        // The repeated dismissal must find nothing, since the first one used up the callback;
        // hence a single answer below.
        NativeAlert::alertDidDismiss(host->alertKey, c.buttonIndex);
        ASSERT_EQ(answers.size(), 1u) << c.buttonIndex;
        EXPECT_EQ(answers[0].first, 42);
        EXPECT_EQ(answers[0].second, c.expected) << c.buttonIndex;
        EXPECT_TRUE(logged("nativeAlert alertDidDismiss 42 (" + host->alertKey + ") with " +
                           std::to_string(static_cast<int>(c.expected))));
    }
}

TEST_F(Bridge, DismissWithoutAWaitingCallbackOnlyLogs) {
    NativeAlert::alertDidDismiss("never-shown", -1);
    EXPECT_TRUE(logged("nativeAlert alertDidDismiss NO CALLBACK"));

    // Shown with no callback, or not shown at all (empty key): nothing waits.
    host->alertKey = "plain";
    NativeAlert::show("Title", "Message", "OK");
    EXPECT_EQ(host->calls.back(), R"(showNativeAlert("Title", "Message", "OK", "", ""))");
    bool called = false;
    host->alertKey = "";
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 1,
                                  [&called](int, AlertButton) { called = true; });
    // The first dismissal already logged the same line, so without this the last check would pass
    // on the old entry.
    engine::EventLog::shared().clearCaptured();
    NativeAlert::alertDidDismiss("plain", -1);
    NativeAlert::alertDidDismiss("", -1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(logged("nativeAlert alertDidDismiss NO CALLBACK"));
}

// The second alert is registered while the first one's callback is still running, so handing out a
// callback must tolerate a new one being added. The key changes before the inner call, which files
// the two under different names.
TEST_F(Bridge, AlertCallbackMayOpenTheNextAlert) {
    host->alertKey = "first";
    std::vector<int> tags;
    NativeAlert::showWithCallback("1", "", "OK", "", "", 1, [&](int tag, AlertButton) {
        tags.push_back(tag);
        host->alertKey = "second";
        // Captures only the test's own list, which outlives both dismissals, and nothing belonging
        // to the outer callback.
        NativeAlert::showWithCallback("2", "", "OK", "", "", 2,
                                      [&tags](int next, AlertButton) { tags.push_back(next); });
    });
    NativeAlert::alertDidDismiss("first", -1);
    NativeAlert::alertDidDismiss("second", -1);
    EXPECT_EQ(tags, (std::vector<int>{1, 2}));
}

} // namespace
