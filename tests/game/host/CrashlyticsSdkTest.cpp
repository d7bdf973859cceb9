/*
 * Checks CrashlyticsSdk against small fake libraries that write each call they receive into a text
 * journal. Loading runs as a posted task, so a test builds the wrapper, drains the queue with
 * runPostedTasks() and only then looks at isLoaded() and the journal. FakeLibrary opens the same
 * library file as the wrapper, and both therefore see one journal.
 */
#include "host/CrashlyticsSdk.h"

#include "GameFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

// The test keeps its own handle on the stand-in library, so the journal outlives the
// wrapper's dlclose and can be read after the wrapper is gone.
struct FakeLibrary {
    void* handle;
    const char* (*journal)() = nullptr;
    void (*clear)() = nullptr;

    // Opening a library that is already loaded gives the same copy, so whichever side opens it
    // first, the journal is shared. It is cleared here in case an earlier load left lines in it.
    // If dlopen fails, the function pointers stay null and lines() must not be called.
    explicit FakeLibrary(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle)
            return;
        journal = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_crash_journal"));
        clear = reinterpret_cast<void (*)()>(dlsym(handle, "fake_crash_clear"));
        clear();
    }
    ~FakeLibrary() {
        if (handle)
            dlclose(handle);
    }
    std::string lines() const { return journal(); }
};

TEST(CrashlyticsSdk, LoadsOnTheMainThreadAndForwardsNonEmptyCalls) {
    FakeLibrary library(ILVORA_FAKE_CRASH_COMPLETE);
    ASSERT_NE(library.handle, nullptr);
    {
        CrashlyticsSdk sdk(ILVORA_FAKE_CRASH_COMPLETE);
        EXPECT_FALSE(sdk.isLoaded()) << "loading waits for the main thread's task run";
        sdk.log("too early");
        gametest::runPostedTasks();
        ASSERT_TRUE(sdk.isLoaded());

        sdk.set("screen", "MainScene");
        sdk.set("", "value");
        sdk.set("key", "");
        sdk.log("tapped play");
        sdk.log("");
        // The fake journals a line for the user id, name and email, so the expected text below
        // also proves that registerUser passes none of them on.
        sdk.registerUser("id-1", "Ann", "ann@example.org");
        EXPECT_EQ(library.lines(), "initialize\n"
                                   "set handle screen=MainScene\n"
                                   "log handle tapped play\n");
    }
    EXPECT_EQ(library.lines(), "initialize\n"
                               "set handle screen=MainScene\n"
                               "log handle tapped play\n"
                               "dispose handle\n");
}

TEST(CrashlyticsSdk, IncompleteOrAbsentLibraryLeavesEveryCallANoOp) {
    struct Case {
        const char* library;
        const char* journalAfterLoad; // null: the library is not there at all
    };
    const Case cases[] = {
        {"libilvora-no-such-crash-library.so", nullptr},
        {ILVORA_FAKE_CRASH_NO_LOG, ""}, // a missing symbol: initialise is never called
        {ILVORA_FAKE_CRASH_NO_HANDLE, "initialize\n"},
    };
    for (const Case& c : cases) {
        FakeLibrary library(c.library);
        EXPECT_EQ(library.handle != nullptr, c.journalAfterLoad != nullptr) << c.library;
        {
            CrashlyticsSdk sdk(c.library);
            gametest::runPostedTasks();
            EXPECT_FALSE(sdk.isLoaded()) << c.library;
            sdk.set("key", "value");
            sdk.log("message");
            // With no library there is no journal function to call, hence the guard.
            if (library.handle) {
                EXPECT_EQ(library.lines(), c.journalAfterLoad) << c.library;
            }
        }
        if (library.handle) {
            EXPECT_EQ(library.lines(), c.journalAfterLoad) << "no dispose: " << c.library;
        }
    }
}

TEST(CrashlyticsSdk, InstanceGoneBeforeItsTaskRanLoadsNothing) {
    FakeLibrary library(ILVORA_FAKE_CRASH_COMPLETE);
    ASSERT_NE(library.handle, nullptr);
    // The wrapper dies while its load task is still queued. Running the queue afterwards must not
    // touch the dead object or initialise the library, so the journal stays empty.
    std::make_unique<CrashlyticsSdk>(ILVORA_FAKE_CRASH_COMPLETE).reset();
    gametest::runPostedTasks();
    EXPECT_EQ(library.lines(), "");
}

TEST(CrashlyticsSdk, ProcessInstanceIsMadeOnceAndStaysOffWithoutTheLibrary) {
    CrashlyticsSdk* first = CrashlyticsSdk::getInstance();
    EXPECT_EQ(CrashlyticsSdk::getInstance(), first);
    gametest::runPostedTasks();
    EXPECT_FALSE(first->isLoaded());
    first->log("nothing to send it to");
}

} // namespace
