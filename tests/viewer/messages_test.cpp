/*
 * Checks on captured standard error that showMessage writes one line per message, caption first,
 * then a colon and the text, when both display variables are unset.
 */
#include "viewer/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Messages, WithoutADisplayTheTextStillReachesStandardError) {
    unsetenv("DISPLAY"); // no box can appear, so nothing waits for OK
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    showMessage("Couldn't load the model data\\model.ms3d", "Error", MessageIcon::ERROR);
    showMessage("Error executing config program", "WAIT FOR CONFIG ERROR",
                MessageIcon::INFORMATION);
    // The backslash in the file name must come through unchanged.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Couldn't load the model data\\model.ms3d\n"
              "WAIT FOR CONFIG ERROR: Error executing config program\n");
}

} // namespace
