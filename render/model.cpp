// MilkShape 3D reader: one read of the whole file, then one forward pass over the blocks.

#include "render/model.h"

#include "render/filebytes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr char IDENTIFIER[] = "MS3D000000";
constexpr std::size_t IDENTIFIER_SIZE = 10;
constexpr std::size_t HEADER_SIZE = 14;
constexpr std::size_t VERTEX_RECORD = 15;
constexpr std::size_t TRIANGLE_RECORD = 70;
constexpr std::size_t GROUP_NAME_SIZE = 32;
constexpr std::size_t GROUP_FIXED = 1 + GROUP_NAME_SIZE + 2 + 1; // flags, name, count, material
constexpr std::size_t MATERIAL_RECORD = 361;
constexpr std::size_t TEXTURE_NAME_SIZE = 128;

// Reads little-endian fields from a byte range. The blocks check their whole length before
// allocating; each read checks again, so a read past the end yields 0 and marks the reader
// failed instead of touching memory beyond the buffer.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
    bool failed = false;

    std::size_t left() const { return size - pos; }
    bool has(std::size_t bytes) const { return bytes <= left(); }
    // The position of `bytes` readable bytes, or null (and failed) when fewer are left.
    const unsigned char* take(std::size_t bytes) {
        if (!has(bytes)) {
            failed = true;
            pos = size;
            return nullptr;
        }
        const unsigned char* p = data + pos;
        pos += bytes;
        return p;
    }
    void skip(std::size_t bytes) { take(bytes); }
    std::uint8_t u8() {
        const unsigned char* p = take(1);
        return p ? p[0] : 0;
    }
    std::uint16_t u16() {
        const unsigned char* p = take(2);
        return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    std::uint32_t u32() {
        const unsigned char* p = take(4);
        if (p == nullptr) return 0;
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    float f32() {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void floats(float* out, int n) {
        for (int i = 0; i < n; ++i) out[i] = f32();
    }
};

// Swaps the four arrays and counts of two models; the loser's destructor frees what it holds.
void swapContent(Model& a, Model& b) {
    std::swap(a.meshCount, b.meshCount);
    std::swap(a.meshes, b.meshes);
    std::swap(a.materialCount, b.materialCount);
    std::swap(a.materials, b.materials);
    std::swap(a.triangleCount, b.triangleCount);
    std::swap(a.triangles, b.triangles);
    std::swap(a.vertexCount, b.vertexCount);
    std::swap(a.vertices, b.vertices);
}

// Fills `out` (empty) from the file's bytes; false at the first check that fails. Each array is
// allocated once its count has been checked against the bytes really left.
bool parse(Reader& in, Model& out) {
    if (!in.has(HEADER_SIZE) || std::memcmp(in.data, IDENTIFIER, IDENTIFIER_SIZE) != 0) {
        return false;
    }
    in.skip(IDENTIFIER_SIZE);
    const std::int32_t version = static_cast<std::int32_t>(in.u32());
    if (version < 3 || version > 4) return false;

    if (!in.has(2)) return false;
    const std::size_t vertexCount = in.u16();
    if (!in.has(vertexCount * VERTEX_RECORD)) return false;
    out.vertices = new Vertex[vertexCount];
    out.vertexCount = static_cast<std::int32_t>(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        Vertex& v = out.vertices[i];
        in.skip(1); // flags
        in.floats(v.location, 3);
        v.boneId = static_cast<std::int8_t>(in.u8());
        in.skip(1); // reference count
    }

    if (!in.has(2)) return false;
    const std::size_t triangleCount = in.u16();
    if (!in.has(triangleCount * TRIANGLE_RECORD)) return false;
    out.triangles = new Triangle[triangleCount];
    out.triangleCount = static_cast<std::int32_t>(triangleCount);
    for (std::size_t i = 0; i < triangleCount; ++i) {
        Triangle& t = out.triangles[i];
        in.skip(2); // flags
        for (int k = 0; k < 3; ++k) {
            t.vertexIndices[k] = in.u16();
            if (t.vertexIndices[k] >= out.vertexCount) return false;
        }
        for (int k = 0; k < 3; ++k) in.floats(t.normals[k], 3);
        in.floats(t.s, 3);
        for (int k = 0; k < 3; ++k) t.t[k] = static_cast<float>(1.0 - in.f32());
        in.skip(2); // smoothing group, group index
    }

    if (!in.has(2)) return false;
    const std::size_t groupCount = in.u16();
    if (!in.has(groupCount * GROUP_FIXED)) return false;
    out.meshes = new Mesh[groupCount];
    out.meshCount = static_cast<std::int32_t>(groupCount);
    for (std::size_t g = 0; g < groupCount; ++g) {
        Mesh& mesh = out.meshes[g];
        if (!in.has(GROUP_FIXED - 1)) return false;
        in.skip(1); // flags
        const unsigned char* name = in.take(GROUP_NAME_SIZE);
        mesh.shadowOnly = name != nullptr && std::memcmp(name, "shadow", 7) == 0;
        const std::size_t n = in.u16();
        if (!in.has(2 * n + 1)) return false;
        mesh.triangleIndices = new std::int32_t[n];
        mesh.triangleCount = static_cast<std::int32_t>(n);
        for (std::size_t k = 0; k < n; ++k) {
            mesh.triangleIndices[k] = in.u16();
            if (mesh.triangleIndices[k] >= out.triangleCount) return false;
        }
        mesh.materialIndex = static_cast<std::int8_t>(in.u8());
    }

    if (!in.has(2)) return false;
    const std::size_t materialCount = in.u16();
    if (!in.has(materialCount * MATERIAL_RECORD)) return false;
    // The material block follows the groups, so the groups' material indices are checked here.
    for (std::size_t g = 0; g < groupCount; ++g) {
        if (out.meshes[g].materialIndex >= static_cast<std::int32_t>(materialCount)) return false;
    }
    out.materials = new Material[materialCount];
    out.materialCount = static_cast<std::int32_t>(materialCount);
    for (std::size_t i = 0; i < materialCount; ++i) {
        Material& m = out.materials[i];
        in.skip(32); // name
        in.floats(m.ambient, 4);
        in.floats(m.diffuse, 4);
        in.floats(m.specular, 4);
        in.floats(m.emissive, 4);
        m.shininess = in.f32();
        in.skip(4 + 1); // transparency, mode
        // A name that fills its field without a NUL is kept whole, never read past the field.
        const unsigned char* field = in.take(TEXTURE_NAME_SIZE);
        if (field == nullptr) return false;
        const char* name = reinterpret_cast<const char*>(field);
        const std::size_t length = strnlen(name, TEXTURE_NAME_SIZE);
        m.textureFile = new char[length + 1];
        std::memcpy(m.textureFile, name, length);
        m.textureFile[length] = '\0';
        in.skip(128); // alpha map
    }
    // Whatever follows (animation, joints, extensions) is not read.
    return !in.failed;
}

} // namespace

void Model::release() {
    for (std::int32_t i = 0; i < meshCount; ++i) {
        delete[] meshes[i].triangleIndices;
        meshes[i].triangleIndices = nullptr;
        meshes[i].triangleCount = 0;
    }
    for (std::int32_t i = 0; i < materialCount; ++i) {
        delete[] materials[i].textureFile;
        materials[i].textureFile = nullptr;
    }
    delete[] meshes;
    meshes = nullptr;
    meshCount = 0;
    delete[] materials;
    materials = nullptr;
    materialCount = 0;
    delete[] triangles;
    triangles = nullptr;
    triangleCount = 0;
    delete[] vertices;
    vertices = nullptr;
    vertexCount = 0;
}

Model::~Model() {
    release();
}

Ms3dModel::~Ms3dModel() {
    release();
}

bool Ms3dModel::loadFromMemory(const unsigned char* data, std::size_t size) {
    if (data == nullptr) return false;
    Reader in{data, size};
    Ms3dModel parsed;
    // A half-filled `parsed` is freed by its destructor; this model changes only on success.
    // Counts up to 65,535 per block may ask for more memory than is left: a failed load too.
    try {
        if (!parse(in, parsed)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    swapContent(*this, parsed);
    return true;
}

bool Ms3dModel::load(const char* fileName) {
    FileBytes bytes;
    if (!readWholeFile(fileName, bytes)) return false;
    return loadFromMemory(bytes.data.get(), bytes.size);
}
