#pragma once
// Triangle meshes as the model files hold them, and the shapes the models are made of.

#include "geom.h"

#include <functional>
#include <string>
#include <vector>

// One corner of a triangle: where it is, how it is lit and where it samples its texture.
struct Corner {
    Vec3 pos;    // model units
    Vec3 normal; // unit length, pointing out of the solid
    Vec2 uv;     // s from the left edge, t from the top row of the picture (as the file stores it)
};

struct Tri {
    Corner c[3]; // counter-clockwise seen from outside
};

struct MaterialDef {
    std::string name;       // at most 31 characters
    float ambient[4] = {};  // RGBA
    float diffuse[4] = {};  // RGBA
    float specular[4] = {}; // RGBA
    float emissive[4] = {}; // RGBA
    float shininess = 0;    // specular exponent, 0..128
    std::string texture;    // BMP file name under data/; empty = untextured
};

struct Group {
    std::string name;      // at most 31 characters
    int material = -1;     // index into ModelData::materials; -1 = none
    std::vector<Tri> tris; // in drawing order
};

struct ModelData {
    std::vector<MaterialDef> materials;
    std::vector<Group> groups;
};

// Texture coordinates of a point on a surface; `arc` is the point's fraction of the way along the
// profile it was made from (0 for shapes without one) and `around` its fraction of a turn.
using UvMap = std::function<Vec2(Vec3 pos, float around, float arc)>;

MaterialDef makeMaterial(const std::string& name, Vec3 ambient, Vec3 diffuse, Vec3 specular,
                         float shininess, const std::string& texture);

// Adds a triangle, turned so that it winds counter-clockwise around its corners' normals; drops
// triangles without area.
void addTriangle(Group& group, const Corner& a, const Corner& b, const Corner& c);
// Adds a convex polygon as a fan.
void addConvexPolygon(Group& group, const std::vector<Corner>& poly);

// A turning profile: (radius, height) points from the axis at the bottom, outwards and up, back to
// the axis at the top (the ends may stay off the axis for open shapes). A bend sharper than
// CREASE_DEGREES becomes an edge; anything gentler is shaded smooth.
struct Profile {
    std::vector<Vec2> pts; // x = radius, y = height; model units
};
inline constexpr float CREASE_DEGREES = 61.0f;

// Profile building: straight runs, circular arcs and cubic curves, appended to the last point.
void lineTo(Profile& p, Vec2 to, int steps = 1);
void arcTo(Profile& p, Vec2 centre, float endDegrees, int steps);
void curveTo(Profile& p, Vec2 c1, Vec2 c2, Vec2 to, int steps);
// Arc-length fraction of each profile point, and the point at a given fraction.
std::vector<float> arcFractions(const Profile& p);
Vec2 profileAt(const Profile& p, const std::vector<float>& fractions, float f);

// Optional bending of a turned surface: (radius, height, angle) to a position.
using LatheWarp = std::function<Vec3(float r, float y, float angle)>;

// Turns the profile about the vertical axis through `centre` in `segments` steps. Angle 0 lies
// towards -z, and angles grow counter-clockwise seen from above. With a tolerance above 0, rings
// are kept only where the profile bends away from a straight run by more than that (units);
// creases and both ends always stay, and the kept rings take the full profile's normals and
// texture fractions, so the shading and the grain follow the true curve. With a round tolerance
// above 0 (and no warp), each ring takes only as many of the segments as keep it within that
// of its circle (units): a thin neck needs fewer than a wide foot.
void lathe(Group& group, const Profile& profile, int segments, Vec3 centre, const UvMap& uv,
           const LatheWarp& warp = nullptr, float tolerance = 0, float roundTolerance = 0);
// The profile points a lathe of that tolerance keeps, in order.
std::vector<int> keptRings(const std::vector<Vec2>& pts, const std::vector<bool>& crease,
                           float tolerance);

// A rectangle's edge swept with a profile: (outward offset, height) points from the bottom face
// outwards and up to the top face, around a rectangle of half sizes hx, hz centred on `centre`.
// Adds the bottom and top faces when asked. On the edge the texture callback's `around` is the
// distance in units along the side from its first corner.
void sweepRectangle(Group& group, const Profile& edge, float hx, float hz, Vec3 centre,
                    bool bottomFace, bool topFace, const UvMap& uv);

// A box with flat faces.
void box(Group& group, Vec3 lo, Vec3 hi, const UvMap& uv);

// A solid between heights y0 and y1 over a convex polygon (x, z) in either winding; the top, the
// sides and, when asked, the bottom.
void prism(Group& group, const std::vector<Vec2>& xz, float y0, float y1, bool bottomFace,
           const UvMap& uv);

// Part of a thick ring: radii r0 < r1, angles a0 < a1 in radians (as for lathe), heights y0..y1.
// The outer and inner walls are shaded round; the top, bottom and ends are flat.
void ringSector(Group& group, Vec3 centre, float r0, float r1, float a0, float a1, float y0,
                float y1, int steps, bool bottomFace, const UvMap& uv);

// A flat piece with rounded edges, as a knight's head or a cross is carved. The closed outline
// (u, v) lies in the plane through `origin` spanned by `eu` and `ev`; the piece reaches
// halfWidth(u, v) to each side along `ew` and its edges are rounded with radius round(u, v) in
// `steps` steps. The texture callback gets the outline point, the place across the thickness
// (-1..1) and the fraction of the way round the outline (-1 on the two faces).
struct SlabFrame {
    Vec3 origin;     // model units
    Vec3 eu, ev, ew; // unit axes; ew across the thickness
};
using SlabUv = std::function<Vec2(Vec2 local, float across, float along)>;
void roundedSlab(Group& group, const std::vector<Vec2>& outline, const SlabFrame& frame,
                 const std::function<float(Vec2)>& halfWidth,
                 const std::function<float(Vec2)>& round, int steps, const SlabUv& uv);
// A closed smooth curve through control points (Catmull-Rom), `steps` points per span.
std::vector<Vec2> smoothLoop(const std::vector<Vec2>& control, int steps);

// Keeps the part of a polygon on the side n.p >= d, interpolating the corners' attributes.
std::vector<Corner> clipPolygon(const std::vector<Corner>& poly, Vec3 n, float d);

// Triangulates a simple polygon (any winding) by ear cutting; returns index triples.
std::vector<int> triangulatePolygon(const std::vector<Vec2>& poly);

// Writes a MilkShape 3D version 4 file. False when the model breaks the format's limits or the
// file cannot be written.
bool writeMs3d(const ModelData& model, const std::string& path);

// Counts for checks while building.
int triangleCount(const ModelData& model);
