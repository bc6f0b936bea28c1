// Model drawing on a real GL context: what reaches the picture and the state each draw leaves.

#include "render/model.h"
#include "render/texture.h"
#include "tests/render/gl_support.h"
#include "tests/render/ms3d_builder.h"

#include <GL/gl.h>

namespace {

// A square in the z = 0 plane facing +z, as one mesh; file t runs 0 at the top edge to 1 at
// the bottom edge, as MilkShape writes it.
void addQuad(Ms3dDesc& desc, float x0, float y0, float x1, float y1, std::int8_t material) {
    // Indices start after the vertices already present, so several quads can share one
    // description: the second quad uses 4 to 7.
    const auto base = static_cast<std::uint16_t>(desc.vertices.size());
    desc.vertices.push_back({x0, y0, 0});
    desc.vertices.push_back({x1, y0, 0});
    desc.vertices.push_back({x1, y1, 0});
    desc.vertices.push_back({x0, y1, 0});
    // Both arrays are indexed by corner in the order pushed above: bottom left, bottom right, top
    // right, top left.
    const float s[4] = {0, 1, 1, 0};
    const float t[4] = {1, 1, 0, 0};
    Ms3dGroupDesc group;
    group.material = material;
    // Both triangles run counter-clockwise seen from +z, which is GL's default front face, and
    // meet along the diagonal from corner 0 to corner 2.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& c : corners) {
        Ms3dTriangleDesc tri;
        for (int k = 0; k < 3; ++k) {
            tri.vertices[k] = static_cast<std::uint16_t>(base + c[k]);
            tri.s[k] = s[c[k]];
            tri.t[k] = t[c[k]];
        }
        // Taken before the push below, so the index names the triangle about to be added.
        group.triangles.push_back(static_cast<std::uint16_t>(desc.triangles.size()));
        desc.triangles.push_back(tri);
    }
    desc.groups.push_back(group);
}

// A material whose lit colour is its ambient part alone: diffuse is black here, and specular and
// emissive are black by default. Under the fixture's full ambient light a mesh therefore shows
// exactly (r, g, b).
Ms3dMaterialDesc flatMaterial(float r, float g, float b) {
    Ms3dMaterialDesc m;
    const float c[4] = {r, g, b, 1};
    std::memcpy(m.ambient, c, sizeof c);
    const float none[4] = {0, 0, 0, 1};
    std::memcpy(m.diffuse, none, sizeof none);
    return m;
}

// The assertion returns from this helper only: a failed load marks the test as failed, but the
// caller runs on unless it checks.
void load(Ms3dModel& model, const Ms3dDesc& desc) {
    const auto bytes = buildMs3d(desc);
    ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
}

// A texture whose bottom row is `bottom` and top row `top`, two pixels wide.
GLuint twoRowTexture(Pixel bottom, Pixel top) {
    Bitmap b;
    b.width = 2;
    b.height = 2;
    for (const Pixel& p : {bottom, bottom, top, top}) {
        for (int c : p) b.pixels.push_back(static_cast<unsigned char>(c));
    }
    return makeTexture(b);
}

// Puts the state these tests rely on back before each one, because a single context serves the
// whole program. The projection spans -1 to 1 in x and y, so quad coordinates are picture
// coordinates, and its z range of -10 to 10 leaves room to move shadows forward without clipping
// them.
class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal assertion: without a context SetUp returns here and GoogleTest skips the test
        // body.
        REQUIRE_GL();
        glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With the depth test off, a later drawing covers an earlier one whatever its z.
        for (GLenum cap :
             {GL_TEXTURE_2D, GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_LIGHT0, GL_LIGHT1}) {
            glDisable(cap);
        }
        glCullFace(GL_BACK);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Lit colour = material ambient: full ambient light and no lamps.
        glEnable(GL_LIGHTING);
        const GLfloat fullAmbient[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, fullAmbient);
        // Emission is added to the lit colour, so a value left in the context would lift the
        // expected colours.
        const GLfloat zero[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        // GL's own default for the global ambient light.
        const GLfloat usual[4] = {0.2f, 0.2f, 0.2f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, usual);
        glDisable(GL_LIGHTING);
    }
    // Window pixel at a point of the [-1, 1] square.
    static Pixel pixelAt(const Frame& f, float x, float y) {
        // For example (0.5, 0) becomes column 1.5 / 2 * 320 = 240 and row 120. Points must stay
        // below 1, since 1 itself gives column 320, one past the last.
        return f.at(static_cast<int>((x + 1) / 2 * GL_TEST_WIDTH),
                    static_cast<int>((y + 1) / 2 * GL_TEST_HEIGHT));
    }
};

TEST_F(DrawTest, MaterialTextureOnlyForItsMeshAndTexturingRestored) {
    const GLuint red = twoRowTexture({255, 0, 0}, {255, 0, 0});
    ASSERT_NE(red, 0u);
    Ms3dDesc desc;
    addQuad(desc, -1, -1, 0, 1, 0); // left: white material, red texture
    addQuad(desc, 0, -1, 1, 1, 1);  // right: green material, no texture
    desc.materials = {flatMaterial(1, 1, 1), flatMaterial(0, 1, 0)};
    Ms3dModel model;
    load(model, desc);
    // Attached by hand after loading, so the test needs no picture file.
    model.materials[0].texture = red;

    // The enable flag must come back as it was, whether on or off. The binding is not restored: it
    // starts at 0 here and ends at the material's texture.
    for (bool enabledBefore : {true, false}) {
        glClear(GL_COLOR_BUFFER_BIT);
        enabledBefore ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        model.draw();
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), enabledBefore ? GL_TRUE : GL_FALSE);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), red);
        const Frame f = grabFrame();
        EXPECT_THAT(pixelAt(f, -0.5f, 0), NearPixel(Pixel{255, 0, 0}, 2));
        // Had texturing stayed on, green modulated by red would be black.
        EXPECT_THAT(pixelAt(f, 0.5f, 0), NearPixel(Pixel{0, 255, 0}, 2));
    }
}

TEST_F(DrawTest, MeshWithoutMaterialKeepsTheColoursBeforeItAndIsUntextured) {
    Ms3dDesc first;
    addQuad(first, -1, -1, 0, 1, 0);
    first.materials = {flatMaterial(1, 0, 0)};
    Ms3dDesc second;
    // Material -1 means none, so this quad must take the red that a.draw() leaves in GL; the order
    // of the two draws matters.
    addQuad(second, 0, -1, 1, 1, -1);
    Ms3dModel a, b;
    load(a, first);
    load(b, second);
    // Blue is bound and enabled beforehand as a trap: red modulated by blue is black, so either
    // quad would turn black if it were drawn textured.
    const GLuint blue = twoRowTexture({0, 0, 255}, {0, 0, 255});
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, blue);
    a.draw();
    b.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    const Frame f = grabFrame();
    EXPECT_THAT(pixelAt(f, -0.5f, 0), NearPixel(Pixel{255, 0, 0}, 2));
    EXPECT_THAT(pixelAt(f, 0.5f, 0), NearPixel(Pixel{255, 0, 0}, 2));
}

TEST_F(DrawTest, FileTextureCoordinatesShowThePictureUpright) {
    // The quad carries t = 1 at its bottom edge, while GL's t = 0 is the first, bottom row of a
    // texture. Green on top thus requires t to be flipped between the file and the sampling.
    const GLuint tex = twoRowTexture({255, 0, 0}, {0, 255, 0}); // red bottom, green top
    Ms3dDesc desc;
    addQuad(desc, -1, -1, 1, 1, 0);
    desc.materials = {flatMaterial(1, 1, 1)};
    Ms3dModel model;
    load(model, desc);
    model.materials[0].texture = tex;
    glEnable(GL_TEXTURE_2D);
    model.draw();
    const Frame f = grabFrame();
    // Heights 0.5 and -0.5 fall at about the middle of the two texel rows, where even linear
    // filtering hardly mixes them.
    EXPECT_THAT(pixelAt(f, 0, 0.5f), NearPixel(Pixel{0, 255, 0}, 3));
    EXPECT_THAT(pixelAt(f, 0, -0.5f), NearPixel(Pixel{255, 0, 0}, 3));
}

TEST_F(DrawTest, ModelWithoutGroupsDrawsNothing) {
    Ms3dDesc desc;
    addQuad(desc, -1, -1, 1, 1, 0);
    // Vertices, triangles and material stay in the file, but drawing goes by groups, so all three
    // drawings must leave the cleared picture as it is.
    desc.groups.clear();
    desc.materials = {flatMaterial(1, 1, 1)};
    Ms3dModel model;
    load(model, desc);
    const Frame before = grabFrame();
    model.draw();
    model.drawShadowOpaque();
    model.drawShadowBlended();
    EXPECT_EQ(grabFrame().rgb, before.rgb);
}

// What the driver keeps in a display list must reach the picture exactly as the corners sent one
// by one do, with the same state left behind: textured, untextured and material-less meshes, lit
// with per-corner normals, in all three drawings.
TEST_F(DrawTest, CompiledMeshesDrawTheSamePictureAndLeaveTheSameState) {
    const GLuint tex = twoRowTexture({250, 40, 10}, {20, 200, 90});
    Ms3dDesc desc;
    addQuad(desc, -1, -1, 0, 0, 0);
    addQuad(desc, 0, -1, 1, 0, 1);
    addQuad(desc, -1, 0, 1, 1, -1);
    for (std::size_t i = 0; i < desc.triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // The lean cycles through -0.3, 0 and 0.3, so the three corners of a triangle have
            // different normals. A list that kept one normal for a whole triangle would shade it
            // differently.
            const float lean = 0.3f * static_cast<float>((i + k) % 3) - 0.3f;
            desc.triangles[i].normals[k][0] = lean;
            desc.triangles[i].normals[k][1] = -lean;
            desc.triangles[i].normals[k][2] = 1;
        }
    }
    // Unlike a plain flatMaterial this one gets a diffuse colour, without which the lamp and the
    // normals would not affect the picture.
    Ms3dMaterialDesc lit = flatMaterial(0.2f, 0.3f, 0.4f);
    const float diffuse[4] = {0.9f, 0.7f, 0.5f, 1};
    std::memcpy(lit.diffuse, diffuse, sizeof diffuse);
    desc.materials = {lit, flatMaterial(0.1f, 0.6f, 0.2f)};
    Ms3dModel model;
    load(model, desc);
    model.materials[0].texture = tex;

    const GLfloat white[4] = {1, 1, 1, 1};
    // The last component 0 makes this a direction rather than a place. GL transforms it by the
    // current modelview matrix, which is still the identity here.
    const GLfloat direction[4] = {0.4f, 0.3f, 1, 0};
    // Every lamp but GL_LIGHT0 has a black diffuse colour by default, so this one gives no light
    // until it is set.
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_POSITION, direction);
    glEnable(GL_LIGHT1);
    // The picture and the GL state after one pass, down to the current normal and texture
    // coordinate, which corners sent one by one change as a side effect and a display list must
    // change alike.
    struct Result {
        Frame frame;
        GLboolean textured, blended;
        GLint bound, cull;
        GLfloat ambient[4], normal[3], texCoord[4];
    };
    // Draws the model in all three ways into one picture. The translations add up: the opaque
    // shadow lies at (0.3, 0.2, 1) and the blended one at (-0.3, 0.2, 2). The identity is loaded
    // again so that the next pass starts from the same place.
    auto drawAll = [&] {
        Result r;
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        model.draw();
        glTranslatef(0.3f, 0.2f, 1);
        model.drawShadowOpaque();
        glTranslatef(-0.6f, 0, 1);
        model.drawShadowBlended();
        glLoadIdentity();
        r.frame = grabFrame();
        r.textured = glIsEnabled(GL_TEXTURE_2D);
        r.blended = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &r.bound);
        glGetIntegerv(GL_CULL_FACE_MODE, &r.cull);
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, r.ambient);
        glGetFloatv(GL_CURRENT_NORMAL, r.normal);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, r.texCoord);
        return r;
    };
    // This pass must come before compileMeshes, while the meshes have no lists; it is the
    // reference for the second.
    const Result sent = drawAll();
    model.compileMeshes();
    // GL never hands out 0 as a list name, so a non-zero value shows that the mesh got a list.
    for (std::int32_t i = 0; i < model.meshCount; ++i) EXPECT_NE(model.meshes[i].displayList, 0u);
    const Result called = drawAll();
    glDisable(GL_LIGHT1);

    // Two black pictures would also be equal, so this makes sure something was drawn.
    EXPECT_NE(sent.frame.rgb, std::vector<unsigned char>(sent.frame.rgb.size(), 0));
    EXPECT_EQ(called.frame.rgb, sent.frame.rgb);
    EXPECT_EQ(called.textured, sent.textured);
    EXPECT_EQ(called.blended, sent.blended);
    EXPECT_EQ(called.bound, sent.bound);
    EXPECT_EQ(called.cull, sent.cull);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(called.ambient[i], sent.ambient[i]);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(called.normal[i], sent.normal[i]);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(called.texCoord[i], sent.texCoord[i]);
}

// Adds a background filling the window and a square over its middle, so that (0, 0) lies in the
// shadow and (0.8, 0.8) beside it. The background colour 0.8, 0.6, 0.4 reads back as 204, 153,
// 102.
class ShadowTest : public DrawTest {
  protected:
    Ms3dModel background, piece;
    void SetUp() override {
        DrawTest::SetUp();
        // A fatal failure in the base SetUp ends only that function; without this check the work
        // would go on with no context.
        if (HasFatalFailure()) return;
        Ms3dDesc under;
        addQuad(under, -1, -1, 1, 1, 0);
        under.materials = {flatMaterial(0.8f, 0.6f, 0.4f)};
        load(background, under);
        Ms3dDesc over;
        addQuad(over, -0.5f, -0.5f, 0.5f, 0.5f, 0);
        over.materials = {flatMaterial(1, 1, 1)};
        load(piece, over);
    }
};

TEST_F(ShadowTest, OpaqueShadowIsBlackAndLeavesBlendingTexturingAndBindingAlone) {
    const GLuint tex = twoRowTexture({9, 9, 9}, {9, 9, 9});
    for (bool blendBefore : {false, true}) {
        for (bool textureBefore : {false, true}) {
            glClear(GL_COLOR_BUFFER_BIT);
            // The background is drawn in a known state first; the combination under test is set
            // only afterwards.
            glDisable(GL_BLEND);
            glDisable(GL_TEXTURE_2D);
            background.draw();
            blendBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            textureBefore ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, tex);
            // A marker value, set after the background is drawn: reading 7 back shows that the
            // shadow leaves shininess alone.
            glMaterialf(GL_FRONT, GL_SHININESS, 7);
            // Moves the square towards the viewer; under the orthographic projection it still
            // covers the same pixels.
            glTranslatef(0, 0, 1);
            piece.drawShadowOpaque();
            glLoadIdentity();
            EXPECT_EQ(glIsEnabled(GL_BLEND), blendBefore ? GL_TRUE : GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), textureBefore ? GL_TRUE : GL_FALSE);
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), tex);
            GLfloat shininess = 0;
            glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
            EXPECT_FLOAT_EQ(shininess, 7);
            // With blending on, the colour would depend on whichever blend function is in force,
            // so only the state is checked then.
            if (!blendBefore) {
                const Frame f = grabFrame();
                EXPECT_THAT(pixelAt(f, 0, 0), NearPixel(Pixel{0, 0, 0}, 1));
                EXPECT_THAT(pixelAt(f, 0.8f, 0.8f), NearPixel(Pixel{204, 153, 102}, 2));
            }
        }
    }
}

TEST_F(ShadowTest, BlendedShadowHalvesWhatIsUnderItAndLeavesBlendingOffAndBackCulling) {
    for (bool textureBefore : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT);
        background.draw();
        textureBefore ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        // Blending on and front culling are the opposite of what is expected afterwards, so the
        // values read back must have been set by the shadow drawing.
        glEnable(GL_BLEND);
        glCullFace(GL_FRONT);
        glTranslatef(0, 0, 1);
        piece.drawShadowBlended();
        glLoadIdentity();
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), textureBefore ? GL_TRUE : GL_FALSE);
        GLint cull = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &cull);
        EXPECT_EQ(cull, GL_BACK);
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
        // Filled with ones so that the 0 checked below can only come from GL.
        GLfloat back[4] = {1, 1, 1, 1};
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, back);
        EXPECT_FLOAT_EQ(back[3], 0);
        const Frame f = grabFrame();
        // Half of 204, 153 and 102 is 102, 76.5 and 51. A shadow laid twice over the same pixel
        // would leave a quarter, far outside the tolerance.
        EXPECT_THAT(pixelAt(f, 0, 0), NearPixel(Pixel{102, 77, 51}, 2));
        EXPECT_THAT(pixelAt(f, 0.8f, 0.8f), NearPixel(Pixel{204, 153, 102}, 2));
    }
}

TEST_F(ShadowTest, AShadowOutlineIsDrawnForTheShadowsAloneAndInPlaceOfTheModel) {
    // The model: a square on the left, and an outline named "shadow" on the right.
    Ms3dDesc desc;
    addQuad(desc, -0.9f, -0.4f, -0.1f, 0.4f, 0);
    addQuad(desc, 0.1f, -0.4f, 0.9f, 0.4f, 0);
    desc.groups[1].name = "shadow";
    desc.materials = {flatMaterial(1, 1, 1)};
    Ms3dModel withOutline;
    load(withOutline, desc);
    ASSERT_EQ(withOutline.meshCount, 2);
    EXPECT_FALSE(withOutline.meshes[0].shadowOnly);
    EXPECT_TRUE(withOutline.meshes[1].shadowOnly);
    const Pixel under = {204, 153, 102};
    // The second round repeats everything with display lists, which must make the same choice of
    // meshes.
    for (bool compiled : {false, true}) {
        if (compiled) withOutline.compileMeshes();
        glClear(GL_COLOR_BUFFER_BIT);
        withOutline.draw();
        Frame f = grabFrame();
        EXPECT_THAT(pixelAt(f, -0.5f, 0), NearPixel(Pixel{255, 255, 255}, 1));
        // The outline must not show in the ordinary drawing, so its half keeps the black of the
        // clear.
        EXPECT_THAT(pixelAt(f, 0.5f, 0), NearPixel(Pixel{0, 0, 0}, 1));
        for (int style : {1, 2}) {
            glClear(GL_COLOR_BUFFER_BIT);
            background.draw();
            glTranslatef(0, 0, 1);
            style == 1 ? withOutline.drawShadowOpaque() : withOutline.drawShadowBlended();
            glLoadIdentity();
            f = grabFrame();
            // The left square casts no shadow once an outline exists, so the background there
            // stays unchanged in both styles.
            EXPECT_THAT(pixelAt(f, -0.5f, 0), NearPixel(under, 2)) << style;
            EXPECT_THAT(pixelAt(f, 0.5f, 0),
                        NearPixel(style == 1 ? Pixel{0, 0, 0} : Pixel{102, 77, 51}, 2))
                << style;
        }
    }
}

} // namespace
