// EntriesFixture.h — what a test of lime.ndll's entries without a window
// starts from: the library bound, sound on SDL's dummy device (which takes
// it in real time) and a fresh folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"

namespace backendtest {

class EntriesFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        ASSERT_TRUE(loadLime());
        folder = tempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::string folder;
};

}  // namespace backendtest
