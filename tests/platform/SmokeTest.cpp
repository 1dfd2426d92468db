/*
 * Checks that a started headless app has a stage 810 pixels wide.
 */
#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/headless/HeadlessApp.h"

TEST(Smoke, StageExists) {
    platform::HeadlessApp app;
    app.start();
    ASSERT_TRUE(app.stage());
    EXPECT_EQ(app.stage()->stageWidth(), 810);
}
