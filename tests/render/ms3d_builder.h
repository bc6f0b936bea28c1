/*
 * Turns a plain description of a model into file bytes: a header, then vertices, triangles, groups
 * and materials, each block led by a 16-bit count, then free trailing bytes. Values are appended
 * low byte first whatever the host's byte order, and the start of each block can be reported so
 * that a test can find and alter it. The builder checks no index or count, which lets a test
 * describe an inconsistent file, while boxDesc yields a complete, consistent model.
 */
#pragma once
// Builds MilkShape 3D files byte by byte, so each test states exactly what its file holds.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Ms3dVertexDesc {
    float x = 0, y = 0, z = 0;
    // Written as byte 255, MilkShape's mark for a vertex without a bone.
    std::int8_t boneId = -1;
};

struct Ms3dTriangleDesc {
    std::uint16_t vertices[3] = {0, 1, 2};
    float normals[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    float s[3] = {0, 1, 0};
    float t[3] = {0, 0, 1};
};

struct Ms3dGroupDesc {
    std::vector<std::uint16_t> triangles;
    // Index into the materials; -1 means none and is written as byte 255.
    std::int8_t material = -1;
    std::string name = "group"; // up to 32 bytes
};

struct Ms3dMaterialDesc {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emissive[4] = {0, 0, 0, 1};
    float shininess = 0;
    std::string texture; // up to 128 bytes; 128 leaves no NUL
    std::string name = "mat";
};

struct Ms3dDesc {
    // Ten characters and the terminating NUL; only the ten are written.
    char identifier[11] = "MS3D000000";
    std::int32_t version = 4;
    std::vector<Ms3dVertexDesc> vertices;
    std::vector<Ms3dTriangleDesc> triangles;
    std::vector<Ms3dGroupDesc> groups;
    std::vector<Ms3dMaterialDesc> materials;
    std::vector<unsigned char> trailer; // bytes after the material block
};

// File offsets of each block's count, filled in by buildMs3d.
struct Ms3dLayout {
    // The vertex block starts at 10 + 4 = 14, after identifier and version; end is where the
    // trailer begins.
    std::size_t vertexBlock = 0, triangleBlock = 0, groupBlock = 0, materialBlock = 0, end = 0;
};

class Ms3dBytes {
  public:
    std::vector<unsigned char> bytes;
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Copies the bit pattern, since reading a float through an integer pointer is undefined. 1.0f
    // is 0x3F800000 and is written as 00 00 80 3F.
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // Writes exactly `field` bytes: shorter text is padded with zeros, longer text is cut, and
    // text that fills the field has no NUL.
    void text(const std::string& s, std::size_t field) {
        for (std::size_t i = 0; i < field; ++i) u8(i < s.size() ? s[i] : 0);
    }
};

inline std::vector<unsigned char> buildMs3d(const Ms3dDesc& desc, Ms3dLayout* layout = nullptr) {
    Ms3dBytes out;
    Ms3dLayout where;
    for (int i = 0; i < 10; ++i) out.u8(static_cast<std::uint8_t>(desc.identifier[i]));
    out.u32(static_cast<std::uint32_t>(desc.version));
    where.vertexBlock = out.bytes.size();
    // Counts keep only their low 16 bits, so a block can describe at most 65535 entries.
    out.u16(static_cast<std::uint16_t>(desc.vertices.size()));
    for (const auto& v : desc.vertices) {
        // A vertex record is 1 + 12 + 1 + 1 = 15 bytes; readers step by that size, so the constant
        // bytes matter too.
        out.u8(0);
        out.f32(v.x);
        out.f32(v.y);
        out.f32(v.z);
        out.u8(static_cast<std::uint8_t>(v.boneId));
        out.u8(1);
    }
    where.triangleBlock = out.bytes.size();
    out.u16(static_cast<std::uint16_t>(desc.triangles.size()));
    for (const auto& t : desc.triangles) {
        out.u16(0);
        for (auto v : t.vertices) out.u16(v);
        for (const auto& n : t.normals)
            for (float c : n) out.f32(c);
        // All three s values come before the three t values, not in pairs per corner. The whole
        // record is 70 bytes.
        for (float s : t.s) out.f32(s);
        for (float v : t.t) out.f32(v);
        out.u8(1);
        out.u8(0);
    }
    where.groupBlock = out.bytes.size();
    out.u16(static_cast<std::uint16_t>(desc.groups.size()));
    for (const auto& g : desc.groups) {
        out.u8(0);
        out.text(g.name, 32);
        out.u16(static_cast<std::uint16_t>(g.triangles.size()));
        for (auto t : g.triangles) out.u16(t);
        out.u8(static_cast<std::uint8_t>(g.material));
    }
    where.materialBlock = out.bytes.size();
    out.u16(static_cast<std::uint16_t>(desc.materials.size()));
    for (const auto& m : desc.materials) {
        out.text(m.name, 32);
        for (float c : m.ambient) out.f32(c);
        for (float c : m.diffuse) out.f32(c);
        for (float c : m.specular) out.f32(c);
        for (float c : m.emissive) out.f32(c);
        out.f32(m.shininess);
        out.f32(1.0f); // transparency
        out.u8(0);     // mode
        out.text(m.texture, 128);
        // A second 128-byte name field, left as zeros; without it the next material would start
        // too early.
        out.text("", 128);
    }
    where.end = out.bytes.size();
    out.bytes.insert(out.bytes.end(), desc.trailer.begin(), desc.trailer.end());
    if (layout != nullptr) *layout = where;
    return out.bytes;
}

// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1), outward faces counter-clockwise, as
// one group with material 0 of the given diffuse colour (ambient the same, no emission).
inline Ms3dDesc boxDesc(float x0, float y0, float z0, float x1, float y1, float z1, float r,
                        float g, float b, const std::string& texture = "") {
    Ms3dDesc desc;
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {z0, z1};
    // The bits of i pick the ends: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus (x1,
    // y0, z1).
    for (int i = 0; i < 8; ++i) desc.vertices.push_back({xs[i & 1], ys[(i >> 1) & 1], zs[i >> 2]});
    // Each face: four corner indices counter-clockwise seen from outside, and its normal.
    struct Face {
        std::uint16_t c[4];
        float n[3];
    };
    const Face faces[6] = {
        {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
        {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
    };
    Ms3dGroupDesc group;
    group.material = 0;
    for (const Face& f : faces) {
        // Splitting along the diagonal from c[0] to c[2] keeps the winding: the top face 2, 6, 7,
        // 3 gives 2, 6, 7 and 2, 7, 3.
        const std::uint16_t tri[2][3] = {{f.c[0], f.c[1], f.c[2]}, {f.c[0], f.c[2], f.c[3]}};
        for (const auto& corners : tri) {
            Ms3dTriangleDesc t;
            for (int k = 0; k < 3; ++k) {
                t.vertices[k] = corners[k];
                // Normals belong to triangle corners, so each face is lit flat although the faces
                // share the eight vertices.
                for (int a = 0; a < 3; ++a) t.normals[k][a] = f.n[a];
            }
            group.triangles.push_back(static_cast<std::uint16_t>(desc.triangles.size()));
            desc.triangles.push_back(t);
        }
    }
    desc.groups.push_back(group);
    Ms3dMaterialDesc m;
    const float colour[4] = {r, g, b, 1};
    std::memcpy(m.ambient, colour, sizeof colour);
    std::memcpy(m.diffuse, colour, sizeof colour);
    m.texture = texture;
    desc.materials.push_back(m);
    return desc;
}
