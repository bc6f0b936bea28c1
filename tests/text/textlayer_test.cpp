/*
 * Draws text panels with OpenGL, reads the frame back and judges the result by its pixels. The
 * fixture opens the layer with two system fonts and clears the frame to mid-grey, so text shows up
 * as brighter and the panel as darker than the background. A drawing test then goes from draw
 * through grabFrame to look, which reduces the frame to two extents that can be compared with
 * plain numbers. The last two tests check the GL state around a draw and the refusal of missing
 * fonts instead.
 */
#include "tests/render/gl_support.h"
#include "text/fontfile.h"
#include "text/textlayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

// The DejaVu fonts of the system (fonts-dejavu-core, listed in tools/install-deps).
struct TextLayerTest : ::testing::Test {
    TextLayer layer;
    void SetUp() override {
        REQUIRE_GL();
        const auto folders = fontFolders();
        const std::string regular = findFontFile("DejaVuSans.ttf", folders);
        const std::string bold = findFontFile("DejaVuSans-Bold.ttf", folders);
        ASSERT_FALSE(regular.empty()) << "DejaVuSans.ttf not found (fonts-dejavu-core)";
        ASSERT_FALSE(bold.empty());
        std::string error;
        ASSERT_TRUE(openTextLayer(layer, regular, bold, error)) << error;
        glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
        // Half grey reads back as 128, between the two thresholds in look (120 and 160), so
        // untouched pixels count as neither text nor panel.
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { closeTextLayer(layer); }
    // Sets the size before drawing and passes on the panel's return value, which the first test
    // takes as the panel's height in pixels. The panel's corner is fixed at (10, 10), which the
    // extents rely on.
    int draw(const std::vector<TextLine>& lines, int size, int maxWidth = GL_TEST_WIDTH) {
        std::string error;
        EXPECT_TRUE(setTextSize(layer, size, error)) << error;
        return drawTextPanel(layer, lines, 10, 10, maxWidth, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
};

// The extent of the bright (text) and the darkened (panel) pixels, in rows and columns from
// the top-left.
struct Extent {
    // Starts inside out, so the first pixel added sets all four sides. A right side still at -1
    // means that nothing was found.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};
struct Seen {
    Extent text, panel;
    int brightest = 0;
};
Seen look(const Frame& f) {
    Seen seen;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // The row is flipped so that y counts from the top, like the panel's position, while
            // the frame's rows count from the bottom.
            const Pixel p = f.at(x, f.height - 1 - y);
            // Red alone is enough, as background, panel and text are expected to be greys. Blended
            // glyph edges from 120 to 160 fall in neither extent.
            if (p[0] > 160) seen.text.add(x, y);
            if (p[0] < 120) seen.panel.add(x, y);
            seen.brightest = std::max(seen.brightest, p[0]);
        }
    }
    return seen;
}

TEST_F(TextLayerTest, LinesOnADarkPanelAndNothingElseTouched) {
    const int height = draw({{"Morphy - Paulsen", true}, {"New York 1857", false}}, 16);
    const Seen seen = look(grabFrame());
    ASSERT_GE(seen.text.right, 0) << "no text drawn";
    // Text inside the panel, the panel at (10, 10) as tall as it said.
    EXPECT_EQ(seen.panel.left, 10);
    EXPECT_EQ(seen.panel.top, 10);
    // Both ends are inclusive: a height of 40 would cover rows 10 to 49.
    EXPECT_EQ(seen.panel.bottom, 10 + height - 1);
    EXPECT_GT(seen.text.left, seen.panel.left);
    EXPECT_LT(seen.text.right, seen.panel.right);
    EXPECT_GT(seen.text.top, seen.panel.top);
    EXPECT_LT(seen.text.bottom, seen.panel.bottom);
    // Glyph stems at full coverage: one texel per pixel, nothing blurred.
    EXPECT_GE(seen.brightest, 240);
    // Two lines of a 16-pixel font.
    EXPECT_GE(seen.text.bottom - seen.text.top, 16 + 8);
    // A pixel near the right edge and far from the panel must still have exactly the clear colour.
    const Pixel outside = grabFrame().at(GL_TEST_WIDTH - 2, 1);
    EXPECT_EQ(outside, (Pixel{128, 128, 128}));
}

TEST_F(TextLayerTest, TheTextGrowsWithTheFontSize) {
    draw({{"Round 6", false}}, 12);
    const Seen small = look(grabFrame());
    // Wipes the first text, or the second extent would cover both drawings. The grey clear colour
    // from SetUp still applies.
    glClear(GL_COLOR_BUFFER_BIT);
    draw({{"Round 6", false}}, 24);
    const Seen large = look(grabFrame());
    const double ratio =
        double(large.text.right - large.text.left) / double(small.text.right - small.text.left);
    // Twice the font size should give about twice the width; the tolerance leaves room for
    // rounding to whole pixels.
    EXPECT_NEAR(ratio, 2.0, 0.25);
}

TEST_F(TextLayerTest, ALineTooWideIsCutToTheRoomGiven) {
    draw({{"Nepomniachtchi, Ian - Carlsen, Magnus, World Championship", false}}, 16, 150);
    const Seen seen = look(grabFrame());
    ASSERT_GE(seen.panel.right, 0);
    // The limit holds for the whole panel, not just the text. The + 1 counts both end columns, so
    // 10 to 159 is 150 wide.
    EXPECT_LE(seen.panel.right - seen.panel.left + 1, 150);
    // The lower bound makes sure the line is shortened to fill the room, not dropped or cut to a
    // few letters.
    EXPECT_GE(seen.panel.right - seen.panel.left + 1, 100);
}

// Puts the state at values a flat, blended draw would be likely to disturb, draws once, and
// compares. Lighting, depth test, culling and texturing are on, unlike GL's defaults, so a draw
// that merely went back to the defaults would fail too.
TEST_F(TextLayerTest, GlStateIsRestored) {
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The frustum and the shift below keep both matrices away from identity, so a matrix that was
    // reset and not restored shows up.
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    std::array<GLfloat, 16> projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());

    draw({{"Paused", false}}, 14);

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint mode = 0, bound = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    std::array<GLfloat, 16> projectionAfter{}, modelviewAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter.data());
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(modelviewAfter, modelview);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    // Undoes the settings made above, so that they do not carry over to a later test drawing in
    // the same context.
    glDeleteTextures(1, &texture);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(TextLayerTest, MissingFontFilesAreRefusedWithAReason) {
    TextLayer other;
    std::string error;
    EXPECT_FALSE(openTextLayer(other, "/nonexistent/DejaVuSans.ttf", "/nonexistent/b.ttf", error));
    // Neither path contains "font", so the word has to come from the message itself and not from
    // an echoed file name.
    EXPECT_NE(error.find("font"), std::string::npos);
    // Closing must also work on a layer whose opening failed.
    closeTextLayer(other);
}

} // namespace
