// Mesh shapes and the MilkShape 3D writer.

#include "mesh.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

// Builds triangle groups from profiles and outlines and writes finished models as MS3D files. The
// shape functions append to the group they are given, working out position, normal and texture
// coordinate for each corner, and hand the corners to addTriangle, which sets the winding from the
// normals. Turned bodies first get normals and length fractions from the whole profile, then
// keptRings thins the rings that lathe joins. Slabs use triangulatePolygon for their flat sides.
// writeMs3d comes last: it merges corners by position while normals and texture coordinates stay
// with each triangle.
MaterialDef makeMaterial(const std::string& name, Vec3 ambient, Vec3 diffuse, Vec3 specular,
                         float shininess, const std::string& texture) {
    MaterialDef m;
    m.name = name;
    const Vec3* colours[3] = {&ambient, &diffuse, &specular};
    float* targets[3] = {m.ambient, m.diffuse, m.specular};
    for (int k = 0; k < 3; ++k) {
        targets[k][0] = colours[k]->x;
        targets[k][1] = colours[k]->y;
        targets[k][2] = colours[k]->z;
        targets[k][3] = 1.0f;
    }
    m.emissive[3] = 1.0f;
    m.shininess = shininess;
    m.texture = texture;
    return m;
}

// The corner normals must point out of the body, because they decide which way the triangle faces:
// where the cross product opposes their sum, b and c are swapped. Callers can therefore pass
// corners in either order.
void addTriangle(Group& group, const Corner& a, const Corner& b, const Corner& c) {
    Vec3 g = cross(b.pos - a.pos, c.pos - a.pos);
    // The length is twice the area, so collapsed triangles are dropped here and callers need not
    // filter them.
    if (length(g) < 1e-7f) return;
    Vec3 n = a.normal + b.normal + c.normal;
    if (dot(g, n) >= 0)
        group.tris.push_back({{a, b, c}});
    else
        group.tris.push_back({{a, c, b}});
}

void addConvexPolygon(Group& group, const std::vector<Corner>& poly) {
    // A fan from corner 0, which covers the shape correctly only if it is convex. Fewer than three
    // corners add nothing.
    for (std::size_t k = 2; k < poly.size(); ++k) addTriangle(group, poly[0], poly[k - 1], poly[k]);
}

// Continues from the profile's last point, so the profile must already have one. That point is not
// repeated; the new points end exactly at `to`.
void lineTo(Profile& p, Vec2 to, int steps) {
    Vec2 from = p.pts.back();
    for (int k = 1; k <= steps; ++k) p.pts.push_back(lerp(from, to, float(k) / float(steps)));
}

// The radius is the current point's distance from the centre, and the start angle comes from
// atan2, so it lies within -180..180. The arc runs towards endDegrees, up or down: from (1, 0)
// about the origin to 90 in two steps it adds the points at 45 and 90 degrees.
void arcTo(Profile& p, Vec2 centre, float endDegrees, int steps) {
    Vec2 from = p.pts.back() - centre;
    float radius = length(from);
    float a0 = std::atan2(from.y, from.x);
    float a1 = endDegrees * PI / 180.0f;
    for (int k = 1; k <= steps; ++k) {
        float a = mixf(a0, a1, float(k) / float(steps));
        p.pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

// A cubic Bezier curve with c1 and c2 as control points. Halfway, the four points weigh 1/8, 3/8,
// 3/8 and 1/8.
void curveTo(Profile& p, Vec2 c1, Vec2 c2, Vec2 to, int steps) {
    Vec2 p0 = p.pts.back();
    for (int k = 1; k <= steps; ++k) {
        float t = float(k) / float(steps), u = 1 - t;
        p.pts.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) +
                        to * (t * t * t));
    }
}

// Share of the profile's length reached at each point: runs of length 3 and 1 give 0, 0.75 and 1.
// If all points coincide the values stay 0, which avoids dividing by zero.
std::vector<float> arcFractions(const Profile& p) {
    std::vector<float> f(p.pts.size(), 0.0f);
    for (std::size_t i = 1; i < p.pts.size(); ++i)
        f[i] = f[i - 1] + length(p.pts[i] - p.pts[i - 1]);
    float total = f.empty() ? 0.0f : f.back();
    if (total > 0)
        for (float& v : f) v /= total;
    return f;
}

// `fractions` must be arcFractions of this same profile. With 0, 0.75 and 1, f = 0.375 lands
// halfway along the first run; anything beyond the last fraction gives the last point.
Vec2 profileAt(const Profile& p, const std::vector<float>& fractions, float f) {
    if (p.pts.empty()) return {};
    for (std::size_t i = 1; i < p.pts.size(); ++i) {
        if (f <= fractions[i]) {
            float span = fractions[i] - fractions[i - 1];
            float k = span > 0 ? (f - fractions[i - 1]) / span : 0.0f;
            return lerp(p.pts[i - 1], p.pts[i], k);
        }
    }
    return p.pts.back();
}

namespace {

// Turns a direction a quarter clockwise: a profile climbing as (0, 1) gets (1, 0), away from the
// axis. Profiles therefore have to run upwards along their outer side for normals to point
// outwards.
Vec2 perpendicular(Vec2 t) {
    return {t.y, -t.x};
}

// Normals of a profile on each side of every point: equal where the profile is smooth.
void profileNormals(const std::vector<Vec2>& pts, std::vector<Vec2>& in, std::vector<Vec2>& out,
                    std::vector<bool>& crease) {
    std::size_t n = pts.size();
    in.assign(n, {});
    out.assign(n, {});
    crease.assign(n, false);
    float limit = std::cos(CREASE_DEGREES * PI / 180.0f);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 tin = i > 0 ? normalize(pts[i] - pts[i - 1]) : Vec2{};
        Vec2 tout = i + 1 < n ? normalize(pts[i + 1] - pts[i]) : Vec2{};
        // End points and repeated points lack a direction on one side and borrow the other, so an
        // open end is treated as a straight run.
        if (length(tin) == 0) tin = tout;
        if (length(tout) == 0) tout = tin;
        // The dot product falls as the bend grows, so below the limit means sharper than
        // CREASE_DEGREES. Each side then keeps its own normal, and shading breaks at the edge
        // instead of blending over it.
        if (dot(tin, tout) < limit) {
            crease[i] = true;
            in[i] = perpendicular(tin);
            out[i] = perpendicular(tout);
        } else {
            in[i] = out[i] = normalize(perpendicular(tin + tout));
        }
    }
}

// Angle 0 is towards -z and a quarter turn is +x. latheNormal uses the same convention, and the
// two must change together.
Vec3 latheOffset(float r, float y, float angle) {
    return {r * std::sin(angle), y, -r * std::cos(angle)};
}

Vec3 latheNormal(Vec2 n, float angle) {
    return {n.x * std::sin(angle), n.y, -n.x * std::cos(angle)};
}

} // namespace

namespace {

// Measuring to the segment rather than the endless line matters where a profile doubles back past
// one of its kept points.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float k = len2 > 0 ? clampf(dot(p - a, ab) / len2, 0, 1) : 0.0f;
    return length(p - (a + ab * k));
}

// Douglas-Peucker between two kept points.
void keepBetween(const std::vector<Vec2>& pts, int from, int to, float tolerance,
                 std::vector<bool>& keep) {
    float worst = -1;
    int at = -1;
    for (int i = from + 1; i < to; ++i) {
        float d =
            distanceToSegment(pts[std::size_t(i)], pts[std::size_t(from)], pts[std::size_t(to)]);
        if (d > worst) worst = d, at = i;
    }
    // Nothing lies between, or the straight run is close enough. Otherwise the farthest point is
    // kept and both halves are tested again: between (0, 0) and (2, 0), a point at (1, 0.2) stays
    // with tolerance 0.05 and goes with 0.3.
    if (at < 0 || worst <= tolerance) return;
    keep[std::size_t(at)] = true;
    keepBetween(pts, from, at, tolerance, keep);
    keepBetween(pts, at, to, tolerance, keep);
}

} // namespace

std::vector<int> keptRings(const std::vector<Vec2>& pts, const std::vector<bool>& crease,
                           float tolerance) {
    int n = int(pts.size());
    // A tolerance of 0 or less starts with every ring kept, so nothing is thinned.
    std::vector<bool> keep(pts.size(), tolerance <= 0);
    if (n == 0) return {};
    keep.front() = keep.back() = true;
    for (int i = 0; i < n; ++i)
        if (crease[std::size_t(i)]) keep[std::size_t(i)] = true;
    int from = 0;
    for (int i = 1; i < n; ++i) {
        if (!keep[std::size_t(i)]) continue;
        // Marks only points between `from` and i, which the loop has already passed, so the walk
        // itself still goes from one fixed ring to the next.
        keepBetween(pts, from, i, tolerance, keep);
        from = i;
    }
    std::vector<int> kept;
    for (int i = 0; i < n; ++i)
        if (keep[std::size_t(i)]) kept.push_back(i);
    return kept;
}

// Turns the profile about a vertical axis through `centre`, joining each kept ring to the next
// with triangles. Where a ring shrinks to a point on the axis the band becomes a fan. Fewer than
// two points or three segments add nothing.
void lathe(Group& group, const Profile& profile, int segments, Vec3 centre, const UvMap& uv,
           const LatheWarp& warp, float tolerance, float roundTolerance) {
    const std::vector<Vec2>& pts = profile.pts;
    int n = int(pts.size());
    if (n < 2 || segments < 3) return;
    std::vector<Vec2> nin, nout;
    std::vector<bool> crease;
    // Normals and fractions come from the full profile, before rings are dropped, so shading and
    // texture still follow the fine curve on a coarse mesh.
    profileNormals(pts, nin, nout, crease);
    std::vector<float> frac = arcFractions(profile);
    const float ON_AXIS = 1e-5f;

    // Corner j of a ring of m segments lies at angle 2 pi j / m.
    auto angleOf = [&](int j, int m) { return 2.0f * PI * float(j) / float(m); };
    // A warp replaces the circular placement entirely and receives radius, height and angle.
    auto position = [&](int i, int j, int m) {
        float a = angleOf(j, m);
        return centre + (warp ? warp(pts[i].x, pts[i].y, a) : latheOffset(pts[i].x, pts[i].y, a));
    };
    // side: -1 the normal of the run arriving at point i, +1 the run leaving it.
    auto normalAt = [&](int i, int j, int m, int side) {
        Vec2 n2 = side < 0 ? nin[i] : nout[i];
        Vec3 analytic = latheNormal(n2, angleOf(j, m));
        // Without a warp the turned profile normal is exact. On the axis the ring has no size, so
        // there is no tangent round it to measure.
        if (!warp || pts[i].x < ON_AXIS) return analytic;
        // A warped surface gets its normal from neighbouring points. At a crease only the
        // neighbour on the asked side is used, which keeps the edge sharp; elsewhere both are.
        // Stepping by `side` stays in range because lathe asks for +1 only on a ring with one
        // after it, and -1 only on a ring with one before it.
        int i0 = i, i1 = i;
        if (crease[i])
            (side < 0 ? i0 : i1) += side;
        else
            i0 = i > 0 ? i - 1 : i, i1 = i + 1 < n ? i + 1 : i;
        Vec3 ti = position(i1, j, m) - position(i0, j, m);
        // At the ends of the ring j - 1 and j + 1 fall outside 0..m, so a warp must accept angles
        // below 0 and above a full turn.
        Vec3 tj = position(i, j + 1, m) - position(i, j - 1, m);
        Vec3 num = normalize(cross(tj, ti));
        // The cross product may point inwards; the unwarped normal decides the sign, and stands in
        // when the tangents give no direction.
        if (dot(num, analytic) < 0) num = -num;
        return length(num) > 0 ? num : analytic;
    };
    auto corner = [&](int i, int j, int m, int side) {
        Corner c;
        c.pos = position(i, j, m);
        c.normal = normalAt(i, j, m, side);
        // The closing corner j = m gets 1, not 0, so the last segment does not run the texture
        // backwards across its whole width.
        c.uv = uv ? uv(c.pos, float(j) / float(m), frac[i]) : Vec2{};
        return c;
    };
    // Segments of the ring through point i: all of them, or with a round tolerance (and no
    // warp, whose ridges need the full count) as few as keep the ring within it of the circle,
    // a multiple of 4 so the four quarters stay alike, and at least half of `segments`.
    auto segmentsAt = [&](int i) {
        if (roundTolerance <= 0 || warp || pts[i].x < ON_AXIS) return segments;
        float r = pts[i].x;
        // A chord falls r * (1 - cos(half)) inside its circle, solved here for half a segment's
        // angle. With radius 5 and tolerance 0.05, half is about 0.1415, pi / half about 22.2, and
        // m becomes 24.
        float half = roundTolerance < r ? std::acos(1 - roundTolerance / r) : PI / 2;
        int m = int(std::ceil(PI / half / 4)) * 4;
        // With 32 segments the floor is 16: a ring of radius 1 at tolerance 0.05 asks for 12 and
        // gets 16, while one of radius 5 gets its 24.
        return std::max((segments / 2 + 3) / 4 * 4, std::min(segments, m));
    };

    const std::vector<int> rings = keptRings(pts, crease, tolerance);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const int i = rings[r], next = rings[r + 1];
        // Points that coincide would make a band without area.
        if (length(pts[next] - pts[i]) < 1e-6f) continue;
        bool pole0 = pts[i].x < ON_AXIS, pole1 = pts[next].x < ON_AXIS;
        // A run along the axis sweeps no surface.
        if (pole0 && pole1) continue;
        int m0 = segmentsAt(i), m1 = segmentsAt(next);
        // A pole takes the count of the ring it closes.
        if (pole0) m0 = m1;
        if (pole1) m1 = m0;
        if (m0 != m1) {
            // Rings of different counts: zip them together, always taking the corner that
            // comes first round the axis.
            int j0 = 0, j1 = 0;
            while (j0 < m0 || j1 < m1) {
                // Compares (j0 + 1) / m0 with (j1 + 1) / m1 in whole numbers, so equal angles tie
                // exactly and go to the first ring. With 4 and 8 corners the second ring steps
                // first, then the first ring. A finished ring leaves the rest to the other, giving
                // m0 + m1 triangles in all.
                bool onFirst = j1 == m1 || (j0 < m0 && (j0 + 1) * m1 <= (j1 + 1) * m0);
                Corner a = corner(i, j0, m0, +1), d = corner(next, j1, m1, -1);
                if (onFirst) {
                    addTriangle(group, a, corner(i, j0 + 1, m0, +1), d);
                    ++j0;
                } else {
                    addTriangle(group, a, corner(next, j1 + 1, m1, -1), d);
                    ++j1;
                }
            }
            continue;
        }
        const int m = m0;
        for (int j = 0; j < m; ++j) {
            // The lower ring takes the normal of the run leaving it and the upper ring that of the
            // run arriving, so both ends of the band are shaded as this run, even at creases.
            Corner a = corner(i, j, m, +1), b = corner(i, j + 1, m, +1);
            Corner c = corner(next, j + 1, m, -1), d = corner(next, j, m, -1);
            // A corner on the axis takes its texture from the middle of its segment.
            float middle = (float(j) + 0.5f) / float(m);
            if (pole0) {
                if (uv) a.uv = uv(a.pos, middle, frac[i]);
                // At a pole b falls on a, so one triangle closes the segment; at the upper pole d
                // falls on c in the same way.
                addTriangle(group, a, c, d);
            } else if (pole1) {
                if (uv) c.uv = uv(c.pos, middle, frac[next]);
                addTriangle(group, a, b, c);
            } else {
                addTriangle(group, a, b, c);
                addTriangle(group, a, c, d);
            }
        }
    }
}

// Carries an edge profile round a rectangle: a point's x is added to the half sizes hx and hz, and
// its y is the height. The four sides meet in mitred corners, and the optional faces close the
// first and last profile point.
void sweepRectangle(Group& group, const Profile& edge, float hx, float hz, Vec3 centre,
                    bool bottomFace, bool topFace, const UvMap& uv) {
    const std::vector<Vec2>& pts = edge.pts;
    int n = int(pts.size());
    if (n < 2) return;
    std::vector<Vec2> nin, nout;
    std::vector<bool> crease;
    profileNormals(pts, nin, nout, crease);
    std::vector<float> frac = arcFractions(edge);
    // Side k runs from corner k to corner k + 1 and faces outward[k], so the three tables must
    // stay in the same order: side 0 joins the two +x corners and faces +x.
    const float sx[4] = {1, 1, -1, -1}, sz[4] = {1, -1, -1, 1};
    const Vec3 outward[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};

    auto position = [&](int k, int i) {
        return centre + Vec3{sx[k] * (hx + pts[i].x), pts[i].y, sz[k] * (hz + pts[i].x)};
    };
    for (int side = 0; side < 4; ++side) {
        int k0 = side, k1 = (side + 1) % 4;
        Vec3 o = outward[side];
        for (int i = 0; i + 1 < n; ++i) {
            if (length(pts[i + 1] - pts[i]) < 1e-6f) continue;
            auto make = [&](int k, int pi, Vec2 n2, float along) {
                Corner c;
                c.pos = position(k, pi);
                // The profile's outward part is turned to the side's direction, so a side has the
                // same normal from end to end and neighbours meet in a sharp corner.
                c.normal = normalize(Vec3{o.x * n2.x, n2.y, o.z * n2.x});
                c.uv = uv ? uv(c.pos, along, frac[pi]) : Vec2{};
                return c;
            };
            // Here the map's second argument is a distance in units, not a share of the way round
            // as in lathe. Even sides run along z: with hz 5 and an offset of 1 the side is 12
            // long. Each ring is measured by itself, as the profile widens or narrows it.
            float l0 = 0, l1 = side % 2 == 0 ? 2 * (hz + pts[i].x) : 2 * (hx + pts[i].x);
            float m1 = side % 2 == 0 ? 2 * (hz + pts[i + 1].x) : 2 * (hx + pts[i + 1].x);
            Corner a = make(k0, i, nout[i], l0), b = make(k1, i, nout[i], l1);
            Corner c = make(k1, i + 1, nin[i + 1], m1), d = make(k0, i + 1, nin[i + 1], l0);
            addTriangle(group, a, b, c);
            addTriangle(group, a, c, d);
        }
    }
    // Closes the sweep with a flat rectangle through profile point i; ny gives the direction it
    // faces.
    auto face = [&](int i, float ny) {
        std::vector<Corner> poly;
        for (int k = 0; k < 4; ++k) {
            Corner c;
            c.pos = position(k, i);
            c.normal = {0, ny, 0};
            c.uv = uv ? uv(c.pos, 0, frac[i]) : Vec2{};
            poly.push_back(c);
        }
        addConvexPolygon(group, poly);
    };
    if (bottomFace) face(0, -1);
    if (topFace) face(n - 1, 1);
}

void box(Group& group, Vec3 lo, Vec3 hi, const UvMap& uv) {
    std::vector<Vec2> xz = {{lo.x, hi.z}, {hi.x, hi.z}, {hi.x, lo.z}, {lo.x, lo.z}};
    prism(group, xz, lo.y, hi.y, true, uv);
}

// Raises an outline in the x, z plane from y0 to y1. The outline may run either way round but must
// be convex, since the top and bottom are filled as fans.
void prism(Group& group, const std::vector<Vec2>& xz, float y0, float y1, bool bottomFace,
           const UvMap& uv) {
    std::vector<Vec2> pts = xz;
    float area = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        Vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // A negative signed area means the outline runs the other way. Reversing it makes the side
    // normals below point outwards: an edge running towards +x then has its outside at -z.
    if (area < 0) pts.assign(xz.rbegin(), xz.rend());
    std::size_t n = pts.size();
    auto make = [&](Vec2 p, float y, Vec3 normal) {
        Corner c;
        c.pos = {p.x, y, p.y};
        c.normal = normal;
        c.uv = uv ? uv(c.pos, 0, 0) : Vec2{};
        return c;
    };
    std::vector<Corner> top, bottom;
    for (std::size_t k = 0; k < n; ++k) {
        top.push_back(make(pts[k], y1, {0, 1, 0}));
        bottom.push_back(make(pts[n - 1 - k], y0, {0, -1, 0}));
        Vec2 a = pts[k], b = pts[(k + 1) % n];
        Vec2 d = normalize(b - a);
        Vec3 normal = {d.y, 0, -d.x};
        // Every side has its own corners with one flat normal, so the upright edges stay sharp.
        addConvexPolygon(group, {make(a, y0, normal), make(b, y0, normal), make(b, y1, normal),
                                 make(a, y1, normal)});
    }
    addConvexPolygon(group, top);
    if (bottomFace) addConvexPolygon(group, bottom);
}

// A block cut from a flat ring, between radii r0 and r1 and angles a0 and a1 in radians, measured
// as in latheOffset. a1 should be greater than a0, as the end faces take their direction from
// that.
void ringSector(Group& group, Vec3 centre, float r0, float r1, float a0, float a1, float y0,
                float y1, int steps, bool bottomFace, const UvMap& uv) {
    auto make = [&](float r, float y, float a, Vec3 normal) {
        Corner c;
        c.pos = centre + latheOffset(r, y, a);
        c.normal = normal;
        c.uv = uv ? uv(c.pos, a / (2 * PI), 0) : Vec2{};
        return c;
    };
    for (int k = 0; k < steps; ++k) {
        float b0 = mixf(a0, a1, float(k) / float(steps));
        float b1 = mixf(a0, a1, float(k + 1) / float(steps));
        Vec3 n0 = latheNormal({1, 0}, b0), n1 = latheNormal({1, 0}, b1);
        // The outer wall uses the true radial normal at each angle, so it shades as round; the
        // inner wall below uses the same normals reversed, facing the axis.
        addConvexPolygon(group, {make(r1, y0, b0, n0), make(r1, y0, b1, n1), make(r1, y1, b1, n1),
                                 make(r1, y1, b0, n0)});
        addConvexPolygon(group, {make(r0, y0, b0, -n0), make(r0, y1, b0, -n0),
                                 make(r0, y1, b1, -n1), make(r0, y0, b1, -n1)});
        Vec3 up = {0, 1, 0};
        addConvexPolygon(group, {make(r0, y1, b0, up), make(r1, y1, b0, up), make(r1, y1, b1, up),
                                 make(r0, y1, b1, up)});
        if (bottomFace) {
            Vec3 down = {0, -1, 0};
            addConvexPolygon(group, {make(r0, y0, b0, down), make(r0, y0, b1, down),
                                     make(r1, y0, b1, down), make(r1, y0, b0, down)});
        }
    }
    for (int end = 0; end < 2; ++end) {
        float a = end == 0 ? a0 : a1;
        // The direction of growing angle. The block lies ahead of its first end, so that end faces
        // backwards along it and the last end faces forwards.
        Vec3 tangent = {std::cos(a), 0, std::sin(a)};
        Vec3 normal = end == 0 ? -tangent : tangent;
        addConvexPolygon(group, {make(r0, y0, a, normal), make(r1, y0, a, normal),
                                 make(r1, y1, a, normal), make(r0, y1, a, normal)});
    }
}

// Keeps the part of a convex polygon where dot(n, pos) >= d, in the same corner order. The result
// is empty if the whole polygon lies on the other side.
std::vector<Corner> clipPolygon(const std::vector<Corner>& poly, Vec3 n, float d) {
    std::vector<Corner> out;
    std::size_t count = poly.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Corner& a = poly[k];
        const Corner& b = poly[(k + 1) % count];
        float da = dot(n, a.pos) - d, db = dot(n, b.pos) - d;
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor is not zero. With da = 3 and db = -1 the cut
            // is 0.75 of the way from a to b; the length of n cancels out.
            float t = da / (da - db);
            Corner c;
            c.pos = lerp(a.pos, b.pos, t);
            c.normal = normalize(lerp(a.normal, b.normal, t));
            c.uv = lerp(a.uv, b.uv, t);
            out.push_back(c);
        }
    }
    return out;
}

namespace {

// Twice the signed area of the triangle: positive when c lies to the left of the way from a to b.
float cross2(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace

// Ear clipping: repeatedly cuts off a corner whose triangle holds no other remaining point.
// Returns indices into poly in threes, two triangles fewer than there are points: six points give
// four. Concave outlines are allowed, but the outline must not cross itself.
std::vector<int> triangulatePolygon(const std::vector<Vec2>& poly) {
    std::vector<int> result;
    int n = int(poly.size());
    if (n < 3) return result;
    float area = 0;
    for (int k = 0; k < n; ++k) {
        Vec2 a = poly[k], b = poly[(k + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // Lets outlines of either direction pass the same tests, without reordering the points.
    float sign = area >= 0 ? 1.0f : -1.0f;
    std::vector<int> left(n);
    for (int k = 0; k < n; ++k) left[k] = k;
    int guard = 0;
    while (left.size() > 3 && guard < 100000) {
        ++guard;
        int m = int(left.size());
        bool cut = false;
        for (int k = 0; k < m; ++k) {
            int ia = left[(k + m - 1) % m], ib = left[k], ic = left[(k + 1) % m];
            Vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            // A corner that is flat or bends inwards cannot be cut off, as its triangle would have
            // no area or lie outside the shape.
            if (sign * cross2(a, b, c) <= 1e-9f) continue;
            bool inside = false;
            for (int q = 0; q < m && !inside; ++q) {
                int iq = left[q];
                if (iq == ia || iq == ib || iq == ic) continue;
                Vec2 p = poly[iq];
                // Points on the triangle's border count as inside, so a cut never runs through
                // another corner.
                inside = sign * cross2(a, b, p) >= 0 && sign * cross2(b, c, p) >= 0 &&
                         sign * cross2(c, a, p) >= 0;
            }
            if (inside) continue;
            result.insert(result.end(), {ia, ib, ic});
            left.erase(left.begin() + k);
            cut = true;
            break;
        }
        if (!cut) {
            // Degenerate remainder: cut the first corner anyway so the loop ends.
            result.insert(result.end(), {left[m - 1], left[0], left[1]});
            left.erase(left.begin());
        }
    }
    if (left.size() == 3) result.insert(result.end(), {left[0], left[1], left[2]});
    return result;
}

int triangleCount(const ModelData& model) {
    int count = 0;
    for (const Group& g : model.groups) count += int(g.tris.size());
    return count;
}

namespace {

// Gathers the whole file in memory, with numbers stored low byte first whatever the machine's own
// order. Floats are written as their raw bits.
struct ByteWriter {
    std::vector<unsigned char> bytes;

    void u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); }
    void u16(unsigned v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(std::uint32_t v) {
        for (int k = 0; k < 4; ++k) u8((v >> (8 * k)) & 0xff);
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // A fixed-size, zero-padded text field that always keeps a terminating zero.
    void text(const std::string& s, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) u8(k + 1 < size && k < s.size() ? s[k] : 0);
    }
};

// The key is the exact bits, without tolerance: corners share a vertex only if their coordinates
// are computed to the very same values.
std::array<std::uint32_t, 3> positionKey(Vec3 p) {
    // -0 and +0 are one place.
    float v[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    std::array<std::uint32_t, 3> key;
    for (int k = 0; k < 3; ++k) std::memcpy(&key[k], &v[k], sizeof(std::uint32_t));
    return key;
}

} // namespace

bool writeMs3d(const ModelData& model, const std::string& path) {
    // Vertex, triangle and group counts are stored in 16 bits.
    const std::size_t LIMIT = 65534;
    std::map<std::array<std::uint32_t, 3>, int> index;
    std::vector<Vec3> vertices;
    std::vector<int> references;
    std::vector<std::array<int, 3>> corners;
    for (const Group& g : model.groups) {
        for (const Tri& t : g.tris) {
            std::array<int, 3> ids;
            for (int k = 0; k < 3; ++k) {
                // emplace leaves an existing entry alone, so a position seen before returns its
                // first index and a new one takes the next free index. Normals and texture
                // coordinates are not part of the key, as the format stores them with each
                // triangle; creases and texture seams survive the merge.
                auto [it, added] = index.emplace(positionKey(t.c[k].pos), int(vertices.size()));
                if (added) {
                    vertices.push_back(t.c[k].pos);
                    references.push_back(0);
                }
                ids[k] = it->second;
                ++references[it->second];
            }
            corners.push_back(ids);
        }
    }
    // All limits are tested before the file is opened, so a rejected model leaves an existing file
    // untouched. Materials stop at 127 because groups refer to them by a signed byte.
    if (vertices.size() > LIMIT || corners.size() > LIMIT || model.groups.size() > LIMIT ||
        model.materials.size() > 127)
        return false;
    for (const Group& g : model.groups)
        if (g.material >= int(model.materials.size())) return false;

    ByteWriter w;
    for (char ch : std::string("MS3D000000")) w.u8(static_cast<unsigned char>(ch));
    w.u32(4);
    w.u16(unsigned(vertices.size()));
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        w.u8(0);
        w.f32(vertices[v].x);
        w.f32(vertices[v].y);
        w.f32(vertices[v].z);
        w.u8(0xff); // no bone
        // The reference count has one byte, so it stops at 255.
        w.u8(unsigned(references[v] > 255 ? 255 : references[v]));
    }
    w.u16(unsigned(corners.size()));
    std::size_t tri = 0;
    for (std::size_t gi = 0; gi < model.groups.size(); ++gi) {
        // Must visit triangles in the same order as the merging loop above, because `tri` looks up
        // the vertex indices gathered there.
        for (const Tri& t : model.groups[gi].tris) {
            w.u16(0);
            for (int k = 0; k < 3; ++k) w.u16(unsigned(corners[tri][k]));
            for (int k = 0; k < 3; ++k) {
                w.f32(t.c[k].normal.x);
                w.f32(t.c[k].normal.y);
                w.f32(t.c[k].normal.z);
            }
            // The format wants the three u values together, followed by the three v values.
            for (int k = 0; k < 3; ++k) w.f32(t.c[k].uv.x);
            for (int k = 0; k < 3; ++k) w.f32(t.c[k].uv.y);
            w.u8(1); // smoothing group
            w.u8(unsigned(gi));
            ++tri;
        }
    }
    w.u16(unsigned(model.groups.size()));
    std::size_t first = 0;
    for (const Group& g : model.groups) {
        w.u8(0);
        w.text(g.name, 32);
        w.u16(unsigned(g.tris.size()));
        // Triangles were written group after group, so each group owns a consecutive run: if the
        // first has 10, the second starts at 10.
        for (std::size_t k = 0; k < g.tris.size(); ++k) w.u16(unsigned(first + k));
        w.u8(
            static_cast<unsigned>(static_cast<std::uint8_t>(static_cast<std::int8_t>(g.material))));
        first += g.tris.size();
    }
    w.u16(unsigned(model.materials.size()));
    for (const MaterialDef& m : model.materials) {
        w.text(m.name, 32);
        for (float v : m.ambient) w.f32(v);
        for (float v : m.diffuse) w.f32(v);
        for (float v : m.specular) w.f32(v);
        for (float v : m.emissive) w.f32(v);
        w.f32(m.shininess);
        w.f32(1.0f); // opaque
        w.u8(0);
        w.text(m.texture, 128);
        w.text("", 128);
    }
    w.f32(24.0f); // animation frames per second
    w.f32(0.0f);  // current time
    w.u32(1);     // total frames
    w.u16(0);     // joints

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// A closed Catmull-Rom curve: it passes through every control point, and the two outer neighbours
// shape each span. It returns `steps` points per control point without repeating the first at the
// end, so users must close the loop themselves. Halfway along a span the weights are -1/16, 9/16,
// 9/16 and -1/16.
std::vector<Vec2> smoothLoop(const std::vector<Vec2>& control, int steps) {
    std::vector<Vec2> out;
    int n = int(control.size());
    for (int i = 0; i < n; ++i) {
        Vec2 p0 = control[(i + n - 1) % n], p1 = control[i], p2 = control[(i + 1) % n],
             p3 = control[(i + 2) % n];
        for (int k = 0; k < steps; ++k) {
            float t = float(k) / float(steps), t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0f + (p2 - p0) * t +
                           (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    return out;
}

// Thickens an outline in the frame's eu, ev plane along ew. A band with rounded edges runs round
// the outline, and two faces fill the inset outline on either side. halfWidth must be above zero,
// as the band divides by it, and `round` should not exceed it, or the two rounded halves would
// cross.
void roundedSlab(Group& group, const std::vector<Vec2>& outline, const SlabFrame& frame,
                 const std::function<float(Vec2)>& halfWidth,
                 const std::function<float(Vec2)>& round, int steps, const SlabUv& uv) {
    int n = int(outline.size());
    if (n < 3 || steps < 1) return;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float orient = area >= 0 ? 1.0f : -1.0f;
    std::vector<Vec2> normal(n), inset(n);
    std::vector<float> width(n), radius(n), along(n + 1, 0.0f);
    for (int i = 0; i < n; ++i) {
        Vec2 prev = normalize(outline[i] - outline[(i + n - 1) % n]);
        Vec2 next = normalize(outline[(i + 1) % n] - outline[i]);
        Vec2 d = normalize(prev + next);
        // The quarter turn points outwards for one direction of the outline only; orient flips it
        // for the other.
        normal[i] = Vec2{d.y, -d.x} * orient;
        radius[i] = round(outline[i]);
        inset[i] = outline[i] - normal[i] * radius[i];
        width[i] = halfWidth(outline[i]);
        // One entry more than there are points, so that the closing corner ends at 1 although it
        // shares its place with point 0.
        along[i + 1] = along[i] + length(outline[(i + 1) % n] - outline[i]);
    }
    // along[n] is the last element, so it holds the full length until its own turn comes.
    for (float& a : along) a /= along[n];

    auto place = [&](Vec2 p, float w) {
        return frame.origin + frame.eu * p.x + frame.ev * p.y + frame.ew * w;
    };
    auto direction = [&](Vec2 p, float w) {
        return normalize(frame.eu * p.x + frame.ev * p.y + frame.ew * w);
    };
    // Layers across the band: from the +w face round to the middle and back to the -w face.
    struct Layer {
        float side, angle;
    };
    std::vector<Layer> layers;
    // The angle runs from 0, on the face, to 90 degrees, on the outline. With steps = 2 the layers
    // are 0, 45, 90, 90, 45, 0, and the strip between the two 90s is the straight middle of the
    // edge.
    for (int k = 0; k <= steps; ++k) layers.push_back({1, float(k) * PI * 0.5f / float(steps)});
    for (int k = steps; k >= 0; --k) layers.push_back({-1, float(k) * PI * 0.5f / float(steps)});
    auto bandCorner = [&](int i, const Layer& l, float alongValue) {
        int q = i % n;
        float s = std::sin(l.angle), c = std::cos(l.angle);
        // At angle 0 this is the full half width, and at 90 degrees the half width less the
        // radius, where the rounding ends.
        float w = l.side * (width[q] - radius[q] + radius[q] * c);
        Corner corner;
        corner.pos = place(inset[q] + normal[q] * (radius[q] * s), w);
        corner.normal = direction(normal[q] * s, l.side * c);
        corner.uv = uv ? uv(outline[q], w / width[q], alongValue) : Vec2{};
        return corner;
    };
    for (std::size_t l = 0; l + 1 < layers.size(); ++l) {
        for (int i = 0; i < n; ++i) {
            Corner a = bandCorner(i, layers[l], along[i]);
            Corner b = bandCorner(i + 1, layers[l], along[i + 1]);
            Corner c = bandCorner(i + 1, layers[l + 1], along[i + 1]);
            Corner d = bandCorner(i, layers[l + 1], along[i]);
            addTriangle(group, a, b, c);
            addTriangle(group, a, c, d);
        }
    }
    // The faces use the same inset points as the outermost band layers, and below the same
    // width[q], so face and band meet without a gap.
    std::vector<int> tris = triangulatePolygon(inset);
    const float h = 0.05f;
    for (float side : {1.0f, -1.0f}) {
        auto faceCorner = [&](int q) {
            Vec2 p = inset[q];
            // The slope of the surface by central difference. Where the width grows by 0.1 per
            // unit along u, the normal leans back to (-0.1, 0, 1) before scaling, so a swelling
            // face shades as curved although its triangles are flat.
            float du = (halfWidth({p.x + h, p.y}) - halfWidth({p.x - h, p.y})) / (2 * h);
            float dv = (halfWidth({p.x, p.y + h}) - halfWidth({p.x, p.y - h})) / (2 * h);
            Corner corner;
            corner.pos = place(p, side * width[q]);
            corner.normal = direction({-du, -dv}, side);
            // The -1 tells the map that this is a face corner; band corners pass 0..1 there.
            corner.uv = uv ? uv(p, side, -1) : Vec2{};
            return corner;
        };
        for (std::size_t k = 0; k + 2 < tris.size(); k += 3)
            addTriangle(group, faceCorner(tris[k]), faceCorner(tris[k + 1]),
                        faceCorner(tris[k + 2]));
    }
}
