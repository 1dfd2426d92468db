// The two ways a failure ends the program.
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "platform/display/LoaderInfo.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/native/Native.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"

using namespace platform;

namespace {

// Builds an argv holding only the program name, so argc is 1 and the program sees no arguments.
// The char array exists because argv needs non-const char pointers. With loadLibrary false, the
// tests rely on the HeadlessApp they created beforehand.
int runEntry(const std::function<void()>& main, bool loadLibrary) {
    char program[] = "quolm";
    char* argv[] = {program, nullptr};
    return Runtime::runEntry(1, argv, main, loadLibrary);
}

}  // namespace

// A throw that escapes main before any window exists is caught by the entry. The entry writes
// "Error : " and the message to stdout, then returns 255 instead of letting the exception
// propagate.
TEST(Entry, AFailureBeforeTheWindowPrintsErrorAndGives255) {
    HeadlessApp app;
    testing::internal::CaptureStdout();
    const int status = runEntry([] { throw Error("no window for you"); }, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : no window for you\n");
    EXPECT_EQ(status, 255);
}

TEST(Entry, AMissingBackEndFailsWithNullFunctionPointer) {
    // Unbinding first clears any binding left by an earlier test. With loadLibrary true the entry
    // must find the library on its own. When it can't, it reports "Null Function Pointer" and
    // never calls main, so ran stays false.
    native::unbind();
    bool ran = false;
    testing::internal::CaptureStdout();
    // No lime library lies in the tests' folder or on the search path.
    const int status = runEntry([&] { ran = true; }, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : Null Function Pointer\n");
    EXPECT_EQ(status, 255);
    EXPECT_FALSE(ran);
}

// An empty start-up callback ends with 0, while System::exit(3) called inside the callback makes
// runEntry return 3.
TEST(Entry, ANormalEndGivesTheExitCodeAskedFor) {
    HeadlessApp app;
    EXPECT_EQ(runEntry([] { Lib::create([] {}, 810, 520); }, false), 0);
    EXPECT_EQ(runEntry([] { Lib::create([] { System::exit(3); }, 810, 520); }, false), 3);
}

TEST(EntryArguments, AreTheOnesAfterTheProgramName) {
    HeadlessApp app;
    // With argc 3, argv[0] is dropped and the other two become System::args in their given order.
    char program[] = "quolm", first[] = "-livereload", second[] = "x";
    char* argv[] = {program, first, second, nullptr};
    Runtime::runEntry(3, argv, [] {}, false);
    EXPECT_EQ(System::args(), (std::vector<std::string>{"-livereload", "x"}));
}

using CallbackFailureDeathTest = testing::Test;

// The death test runs its body in a child process. The start-up throws after a LoaderInfo is set,
// but no uncaught-error listener is attached. Only the bare message is printed, and the process
// exits with code 1. The anchored regex allows nothing else on the output.
TEST_F(CallbackFailureDeathTest, AFailureInTheStartUpCallbackWritesItsTextAndExits1) {
    EXPECT_EXIT(
        {
            HeadlessApp app;
            app.start([] {
                Lib::current()->setLoaderInfo(LoaderInfo::create());
                throw Error("bad manifest day");
            });
        },
        testing::ExitedWithCode(1), "^bad manifest day\n$");
}

// Here no LoaderInfo was ever set, and the message is empty. The output is still a lone newline,
// and the exit code is still 1.
TEST_F(CallbackFailureDeathTest, AFailureInAFrameHandlerExits1WithoutALoaderInfoToo) {
    EXPECT_EXIT(
        {
            HeadlessApp app;
            app.start();
            app.stage()->addEventListener(Event::ENTER_FRAME,
                                          Listener([](Event&) { throw RangeError(""); }));
            app.frame();
        },
        testing::ExitedWithCode(1), "^\n$");
}

TEST(CallbackFailure, AListenerThatPreventsTheDefaultKeepsTheProgramRunning) {
    HeadlessApp app;
    std::string seen;
    app.start([&] {
        auto info = LoaderInfo::create();
        info->uncaughtErrorEvents().addEventListener(
            UncaughtErrorEvent::UNCAUGHT_ERROR, Listener([&](Event& e) {
                seen = static_cast<UncaughtErrorEvent&>(e).error();
                e.preventDefault();
            }));
        Lib::current()->setLoaderInfo(info);
    });
    // This key press comes before the throwing listener exists, so it must pass without error.
    app.keyDown(32);
    app.stage()->addEventListener("keyDown", Listener([](Event&) { throw Error("caught"); }));
    app.keyDown(32);
    // seen holds the thrown text, so the event carried the error. The test process survived
    // because preventDefault was called.
    EXPECT_EQ(seen, "caught");
}
