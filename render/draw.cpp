// The three ways of sending a model: lit and textured, and the two shadow styles.

#include "render/model.h"

#include <GL/gl.h>

namespace {

// One glBegin/glEnd pair per mesh; corners in file order.
void sendCorners(const Model& model, const Mesh& mesh) {
    glBegin(GL_TRIANGLES);
    for (std::int32_t i = 0; i < mesh.triangleCount; ++i) {
        const Triangle& t = model.triangles[mesh.triangleIndices[i]];
        for (int k = 0; k < 3; ++k) {
            glNormal3fv(t.normals[k]);
            glTexCoord2f(t.s[k], t.t[k]);
            glVertex3fv(model.vertices[t.vertexIndices[k]].location);
        }
    }
    glEnd();
}

// The same triangles from the mesh's list when it has one: the driver then keeps them and need
// not be handed three calls per corner in every frame.
void sendTriangles(const Model& model, const Mesh& mesh) {
    if (mesh.displayList != 0) {
        glCallList(mesh.displayList);
    } else {
        sendCorners(model, mesh);
    }
}

// Whether a shadow drawing sends this mesh: the shadow-only meshes when the model has any.
bool castsShadow(const Model& model, const Mesh& mesh) {
    if (mesh.shadowOnly) return true;
    for (std::int32_t i = 0; i < model.meshCount; ++i)
        if (model.meshes[i].shadowOnly) return false;
    return true;
}

void restoreTexturing(GLboolean wasEnabled) {
    if (wasEnabled) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

} // namespace

void Model::draw() {
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    for (std::int32_t i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        if (mesh.shadowOnly) continue;
        if (mesh.materialIndex >= 0) {
            const Material& m = materials[mesh.materialIndex];
            glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
            glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
            glMaterialfv(GL_FRONT, GL_EMISSION, m.emissive);
            glMaterialf(GL_FRONT, GL_SHININESS, m.shininess);
            if (m.texture != 0) {
                glBindTexture(GL_TEXTURE_2D, m.texture);
                glEnable(GL_TEXTURE_2D);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
        } else {
            // The colours of whatever was drawn before stay in force.
            glDisable(GL_TEXTURE_2D);
        }
        sendTriangles(*this, mesh);
    }
    restoreTexturing(textured);
}

void Model::drawShadowOpaque() {
    static const GLfloat black[4] = {0, 0, 0, 0};
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    for (std::int32_t i = 0; i < meshCount; ++i) {
        if (!castsShadow(*this, meshes[i])) continue;
        glMaterialfv(GL_FRONT, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, black);
        glMaterialfv(GL_FRONT, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT, GL_EMISSION, black);
        sendTriangles(*this, meshes[i]);
    }
    restoreTexturing(textured);
}

void Model::drawShadowBlended() {
    static const GLfloat halfBlack[4] = {0, 0, 0, 0.5f};
    static const GLfloat none[4] = {0, 0, 0, 0};
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (std::int32_t i = 0; i < meshCount; ++i) {
        if (!castsShadow(*this, meshes[i])) continue;
        glMaterialfv(GL_FRONT, GL_AMBIENT, halfBlack);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, halfBlack);
        glMaterialfv(GL_FRONT, GL_SPECULAR, halfBlack);
        glMaterialfv(GL_FRONT, GL_EMISSION, halfBlack);
        glMaterialfv(GL_FRONT, GL_SHININESS, none);
        glMaterialfv(GL_BACK, GL_AMBIENT, none);
        glMaterialfv(GL_BACK, GL_DIFFUSE, none);
        glMaterialfv(GL_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_BACK, GL_EMISSION, none);
        glMaterialfv(GL_BACK, GL_SHININESS, none);
        sendTriangles(*this, meshes[i]);
    }
    glDisable(GL_BLEND);
    restoreTexturing(textured);
    glCullFace(GL_BACK);
}

void Model::compileMeshes() {
    for (std::int32_t i = 0; i < meshCount; ++i) {
        Mesh& mesh = meshes[i];
        mesh.displayList = 0;
        const GLuint list = glGenLists(1);
        if (list == 0) continue; // no list: this mesh stays sent corner by corner
        glNewList(list, GL_COMPILE);
        sendCorners(*this, mesh);
        glEndList();
        mesh.displayList = list;
    }
}
