// MilkShape 3D files as the viewer loads them. A loaded model must be safe to walk the way the
// drawing walks it; a rejected file must leave the model's earlier content as it was.
#include "fuzz/fuzzsupport.h"
#include "render/model.h"

#include <cstring>
#include <vector>

namespace {

// Reads every value the drawing reads, through the same indices; returns a sum so that nothing
// is optimised away.
float walkAsDrawn(const Model& m) {
    FUZZ_EXPECT(m.meshCount >= 0 && m.materialCount >= 0 && m.triangleCount >= 0 &&
                m.vertexCount >= 0);
    FUZZ_EXPECT((m.meshCount == 0) == (m.meshes == nullptr) || m.meshCount == 0);
    float sum = 0;
    for (int i = 0; i < m.meshCount; ++i) {
        const Mesh& mesh = m.meshes[i];
        FUZZ_EXPECT(mesh.materialIndex < m.materialCount);
        if (mesh.materialIndex >= 0) {
            const Material& mat = m.materials[mesh.materialIndex];
            sum +=
                mat.ambient[0] + mat.diffuse[1] + mat.specular[2] + mat.emissive[3] + mat.shininess;
        }
        FUZZ_EXPECT(mesh.triangleCount >= 0);
        for (int k = 0; k < mesh.triangleCount; ++k) {
            const int t = mesh.triangleIndices[k];
            FUZZ_EXPECT(t >= 0 && t < m.triangleCount);
            const Triangle& tri = m.triangles[t];
            for (int c = 0; c < 3; ++c) {
                FUZZ_EXPECT(tri.vertexIndices[c] >= 0 && tri.vertexIndices[c] < m.vertexCount);
                sum += tri.normals[c][0] + tri.s[c] + tri.t[c] +
                       m.vertices[tri.vertexIndices[c]].location[2];
            }
        }
    }
    for (int i = 0; i < m.materialCount; ++i) {
        FUZZ_EXPECT(m.materials[i].textureFile != nullptr);
        FUZZ_EXPECT(std::strlen(m.materials[i].textureFile) <= 128);
        FUZZ_EXPECT(m.materials[i].texture == 0);
    }
    return sum;
}

struct Shape {
    std::int32_t meshes, materials, triangles, vertices;
    bool operator==(const Shape&) const = default;
};
Shape shapeOf(const Model& m) {
    return {m.meshCount, m.materialCount, m.triangleCount, m.vertexCount};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly `size` bytes, so ASan sees a read past the end of the file.
    std::vector<unsigned char> bytes(data, data + size);
    Ms3dModel model;
    const bool loaded = model.loadFromMemory(bytes.data(), bytes.size());
    if (!loaded) {
        FUZZ_EXPECT(shapeOf(model) == (Shape{0, 0, 0, 0}));
        return 0;
    }
    volatile float sink = walkAsDrawn(model);
    (void)sink;

    // A second load replaces the first without leaking it; a failing one changes nothing.
    const Shape before = shapeOf(model);
    FUZZ_EXPECT(model.loadFromMemory(bytes.data(), bytes.size()));
    FUZZ_EXPECT(shapeOf(model) == before);
    if (size > 0) {
        std::vector<unsigned char> cut(data, data + size - 1);
        if (!model.loadFromMemory(cut.data(), cut.size())) FUZZ_EXPECT(shapeOf(model) == before);
    }

    // The file path reads the same bytes.
    static MemoryFile file;
    if (writeMemoryFile(file, data, size)) {
        Ms3dModel fromFile;
        FUZZ_EXPECT(fromFile.load(file.path));
        walkAsDrawn(fromFile);
    }
    return 0;
}
