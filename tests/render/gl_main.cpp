// Test entry for the GL tests: opens the hidden context once for the whole program.

#include "tests/render/gl_support.h"

GlTestContext& glTestContext() {
    static GlTestContext context;
    return context;
}

namespace {

class GlEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        GlTestContext& c = glTestContext();
        c.open = openOffscreenContext(c.offscreen, GL_TEST_WIDTH, GL_TEST_HEIGHT, c.error);
    }
    void TearDown() override {
        GlTestContext& c = glTestContext();
        if (c.open) closeOffscreenContext(c.offscreen);
        c.open = false;
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);
    return RUN_ALL_TESTS();
}
