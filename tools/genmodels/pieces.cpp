// The twelve pieces: turned Staunton shapes in boxwood and ebony, each with its own texture.

#include "genmodels.h"

#include <algorithm>

namespace {

constexpr int TEX_W = 256;
constexpr int TEX_H = 512;
constexpr float DEG = PI / 180.0f;

WoodStyle woodFor(bool white, std::uint32_t seed) {
    WoodStyle s;
    if (white) { // boxwood: pale, close grained, faint rings
        s.early = {0.92f, 0.79f, 0.55f};
        s.late = {0.84f, 0.67f, 0.42f};
        s.streak = {0.87f, 0.72f, 0.48f};
        s.pith = {7.0f, 3.0f};
        s.pithDrift = {-0.12f, 0.1f};
        s.ringSpacing = 0.7f;
        s.ringContrast = 0.45f;
        s.warp = 0.6f;
        s.warpScale = 0.3f;
        s.streaks = 0.3f;
        s.pores = 0.03f;
        s.tone = 0.08f;
    } else { // ebony: near black with dark brown streaks
        s.early = {0.15f, 0.105f, 0.085f};
        s.late = {0.09f, 0.065f, 0.055f};
        s.streak = {0.20f, 0.14f, 0.105f};
        s.pith = {-6.0f, 5.0f};
        s.pithDrift = {0.1f, -0.08f};
        s.ringSpacing = 0.5f;
        s.ringContrast = 0.5f;
        s.warp = 0.6f;
        s.warpScale = 0.35f;
        s.streaks = 0.4f;
        s.pores = 0.05f;
        s.tone = 0.12f;
    }
    s.seed = seed;
    return s;
}

MaterialDef woodMaterial(bool white, const std::string& texture) {
    if (white)
        return makeMaterial("boxwood", {0.55f, 0.55f, 0.55f}, {0.75f, 0.75f, 0.75f},
                            {0.3f, 0.3f, 0.3f}, 40, texture);
    return makeMaterial("ebony", {0.75f, 0.75f, 0.75f}, {0.95f, 0.95f, 0.95f}, {0.3f, 0.3f, 0.3f},
                        40, texture);
}

MaterialDef feltMaterial() {
    return makeMaterial("felt", {0.09f, 0.26f, 0.13f}, {0.11f, 0.32f, 0.16f}, {0, 0, 0}, 0, "");
}

// The texture of a turned piece: the turned surface fills the rows from the top down to
// `turnedRows`; parts that are not turned (cross, coronet balls, battlements, cuts) sample a
// front view of the piece in the rows below.
struct Atlas {
    Profile turned;           // the whole turned outline, from the felt's edge to the top
    float turnedRows = 0.75f; // fraction of the texture height
    float x0 = -5, x1 = 5;    // front view window, model units
    float y0 = 0, y1 = 24;
};

Vec2 frontUv(const Atlas& a, Vec3 p) {
    float s = clampf((p.x - a.x0) / (a.x1 - a.x0), 0, 1);
    float t = clampf((p.y - a.y0) / (a.y1 - a.y0), 0, 1);
    return {s, a.turnedRows + (1 - a.turnedRows) * t};
}

// Texture coordinates for a slice [i0, i1] of the atlas's turned outline.
UvMap turnedUv(const Atlas& a, int i0, int i1) {
    std::vector<float> frac = arcFractions(a.turned);
    float f0 = frac[std::size_t(i0)], f1 = frac[std::size_t(i1)];
    float rows = a.turnedRows;
    return [=](Vec3, float around, float arc) {
        return Vec2{around, rows * (f0 + arc * (f1 - f0))};
    };
}

UvMap frontMap(const Atlas& a) {
    return [a](Vec3 p, float, float) { return frontUv(a, p); };
}

Profile slice(const Profile& p, int i0, int i1) {
    Profile s;
    s.pts.assign(p.pts.begin() + i0, p.pts.begin() + i1 + 1);
    return s;
}

Image bakeTurned(const Atlas& a, const WoodStyle& style) {
    Image image = makeImage(TEX_W, TEX_H, {});
    std::vector<float> frac = arcFractions(a.turned);
    for (int y = 0; y < TEX_H; ++y) {
        float t = (float(y) + 0.5f) / float(TEX_H);
        for (int x = 0; x < TEX_W; ++x) {
            float s = (float(x) + 0.5f) / float(TEX_W);
            Vec3 p;
            if (t < a.turnedRows) {
                Vec2 ry = profileAt(a.turned, frac, t / a.turnedRows);
                float angle = s * 2 * PI;
                p = {ry.x * std::sin(angle), ry.y, -ry.x * std::cos(angle)};
            } else {
                float k = (t - a.turnedRows) / (1 - a.turnedRows);
                p = {mixf(a.x0, a.x1, s), mixf(a.y0, a.y1, k), 0.4f};
            }
            pixel(image, x, y) = woodColour(style, p);
        }
    }
    return image;
}

// The Staunton foot: a rounded plinth, a large bead, a cove and a small bead. Starts at the
// felt's edge; ends at the base's top, where the stem begins. `h` scales the heights.
void turnedBase(Profile& p, float r, float h) {
    float y = PIECE_FOOT;
    p.pts.push_back({r - 0.45f, y});
    arcTo(p, {r - 0.45f, y + 0.45f}, 0, 1);
    lineTo(p, {r, y + 0.45f + 0.35f * h});
    float top = y + 0.45f + 0.35f * h + 0.3f;
    arcTo(p, {r - 0.3f, top - 0.3f}, 90, 1);
    lineTo(p, {r - 0.55f, top});
    float bead = 0.55f * h;
    arcTo(p, {r - 0.6f, top + bead}, 90, 4); // starts 0.05 inside, so the bead stays within r
    float coveTop = top + 2 * bead;
    lineTo(p, {r - 0.95f, coveTop});
    curveTo(p, {r - 1.5f, coveTop}, {r - 1.7f, coveTop + 0.3f * h}, {r - 1.7f, coveTop + 0.7f * h},
            2);
    float small = 0.22f * h;
    float cy = coveTop + 0.7f * h;
    arcTo(p, {r - 1.7f, cy + small}, 90, 3);
    lineTo(p, {r - 2.05f, cy + 2 * small});
}

struct Piece {
    ModelData model;
    Image texture;
};

// The outline the shadow is drawn from: the whole turned profile, felt included, in a coarse
// lathe, and whatever the piece adds to it (`extra`, already coarse).
Group shadowOutline(const Atlas& atlas, const Detail& d, const Group& extra,
                    const LatheWarp& warp = nullptr, int segments = 0) {
    Group g;
    g.name = "shadow";
    g.material = 0;
    std::vector<Vec2> pts = {{0, PIECE_FOOT}};
    pts.insert(pts.end(), atlas.turned.pts.begin(), atlas.turned.pts.end());
    // Only the outline counts, so creases need not stay either.
    Profile whole;
    for (int i : keptRings(pts, std::vector<bool>(pts.size(), false), d.shadowTolerance))
        whole.pts.push_back(pts[std::size_t(i)]);
    lathe(g, whole, segments > 0 ? segments : d.shadowSegments, {}, nullptr, warp);
    g.tris.insert(g.tris.end(), extra.tris.begin(), extra.tris.end());
    return g;
}

Piece finish(ModelData model, const Atlas& atlas, bool white, std::uint32_t seed,
             const std::string& texture, const Detail& d, const Group* shadow) {
    // The felt pad under the foot.
    Group felt;
    felt.name = "felt";
    felt.material = 1;
    Profile pad;
    pad.pts = {{0, PIECE_FOOT}, atlas.turned.pts.front()};
    lathe(felt, pad, d.segments, {}, nullptr, nullptr, 0, d.roundness);
    model.groups.push_back(felt);
    if (shadow != nullptr && d.shadowSegments > 0) model.groups.push_back(*shadow);
    model.materials = {woodMaterial(white, texture), feltMaterial()};
    Piece piece;
    piece.model = std::move(model);
    piece.texture = bakeTurned(atlas, woodFor(white, seed));
    return piece;
}

Group woodGroup(const std::string& name) {
    Group g;
    g.name = name;
    g.material = 0;
    return g;
}

// A ball as a turned profile, for finials and coronet points.
void ball(Group& g, Vec3 centre, float radius, int segments, int steps, const UvMap& uv) {
    Profile p;
    p.pts.push_back({0, -radius});
    arcTo(p, {0, 0}, 90, steps);
    p.pts.back().x = 0;
    lathe(g, p, segments, centre, uv);
}

Piece makePawn(bool white, const std::string& texture, const Detail& d) {
    Atlas a;
    Profile& p = a.turned;
    turnedBase(p, 4.1f, 0.8f);
    Vec2 stem = p.pts.back();
    curveTo(p, {stem.x - 0.6f, stem.y + 0.25f}, {1.6f, stem.y + 1.4f}, {1.55f, 4.55f}, 2);
    lineTo(p, {2.75f, 4.85f});
    arcTo(p, {2.75f, 5.07f}, 90, 3);
    lineTo(p, {1.85f, 5.3f});
    // The head: a ball whose top is the pawn's top.
    const float radius = 2.45f, neck = 1.4f;
    Vec2 centre = {0, 10.8f - radius};
    curveTo(p, {1.45f, 5.45f}, {1.35f, 5.7f},
            {neck, centre.y - std::sqrt(radius * radius - neck * neck)}, 2);
    arcTo(p, centre, 90, 6);
    p.pts.back().x = 0;
    ModelData m;
    Group g = woodGroup("pawn");
    lathe(g, p, d.segments, {}, turnedUv(a, 0, int(p.pts.size()) - 1), nullptr, d.tolerance,
          d.roundness);
    m.groups.push_back(g);
    Group shadow = shadowOutline(a, d, {});
    return finish(std::move(m), a, white, white ? 11 : 21, texture, d, &shadow);
}

Piece makeRook(bool white, const std::string& texture, const Detail& d) {
    Atlas a;
    a.y0 = 9.5f;
    a.y1 = 12.5f;
    Profile& p = a.turned;
    turnedBase(p, 4.6f, 1.0f);
    Vec2 stem = p.pts.back();
    // The tower: broad, narrowing a little, with a band below the turret.
    curveTo(p, {stem.x - 0.3f, stem.y + 0.5f}, {2.95f, stem.y + 2.0f}, {2.85f, 7.6f}, 5);
    lineTo(p, {3.25f, 7.75f});
    arcTo(p, {3.25f, 8.0f}, 90, 4);
    lineTo(p, {2.95f, 8.25f});
    curveTo(p, {3.2f, 8.6f}, {3.7f, 8.9f}, {3.75f, 9.35f}, 3);
    const float crenel = 10.95f, top = 12.3f, inner = 2.55f, floor = 10.3f, outer = 3.75f;
    lineTo(p, {outer, crenel});
    lineTo(p, {inner, crenel});
    lineTo(p, {inner, floor});
    lineTo(p, {0, floor});
    ModelData m;
    Group g = woodGroup("rook");
    lathe(g, p, d.segments, {}, turnedUv(a, 0, int(p.pts.size()) - 1), nullptr, d.tolerance,
          d.roundness);
    // Six merlons around the rim, the crenels between them a third as wide.
    Group merlons;
    for (int k = 0; k < 6; ++k) {
        float mid = float(k) * 60.0f * DEG;
        float half = 21.0f * DEG;
        ringSector(g, {}, inner, outer, mid - half, mid + half, crenel, top, d.merlonSteps, false,
                   frontMap(a));
        ringSector(merlons, {}, inner, outer, mid - half, mid + half, crenel, top, 1, false,
                   nullptr);
    }
    m.groups.push_back(g);
    Group shadow = shadowOutline(a, d, merlons);
    return finish(std::move(m), a, white, white ? 12 : 22, texture, d, &shadow);
}

Piece makeKing(bool white, const std::string& texture, const Detail& d) {
    Atlas a;
    a.x0 = -1.6f;
    a.x1 = 1.6f;
    a.y0 = 18.4f;
    a.y1 = 21.9f;
    Profile& p = a.turned;
    turnedBase(p, 5.15f, 1.0f);
    Vec2 stem = p.pts.back();
    curveTo(p, {stem.x - 0.8f, stem.y + 0.4f}, {1.8f, stem.y + 3.4f}, {1.7f, 10.4f}, 4);
    curveTo(p, {2.1f, 10.5f}, {2.7f, 10.6f}, {3.0f, 10.85f}, 2);
    arcTo(p, {3.0f, 11.1f}, 90, 3);
    lineTo(p, {2.55f, 11.35f});
    arcTo(p, {2.55f, 11.55f}, 90, 3);
    lineTo(p, {1.95f, 11.75f});
    curveTo(p, {1.95f, 13.3f}, {2.5f, 15.2f}, {2.8f, 16.15f}, 4);
    // A bead round the crown below its rim.
    arcTo(p, {2.8f, 16.35f}, 90, 3);
    lineTo(p, {2.95f, 16.6f});
    lineTo(p, {2.95f, 16.9f});
    arcTo(p, {2.65f, 16.9f}, 90, 3);
    curveTo(p, {2.1f, 17.3f}, {1.25f, 17.65f}, {0.75f, 17.75f}, 3);
    lineTo(p, {0.5f, 17.95f});
    arcTo(p, {0, 18.35f}, 90, 4);
    p.pts.back().x = 0;
    ModelData m;
    Group g = woodGroup("king");
    lathe(g, p, d.segments, {}, turnedUv(a, 0, int(p.pts.size()) - 1), nullptr, d.tolerance,
          d.roundness);
    // The cross pattée on the knob, its arms across the front.
    std::vector<Vec2> cross = {{-0.36f, 18.6f}, {0.36f, 18.6f},  {0.27f, 20.05f},
                               {1.3f, 19.8f},   {1.3f, 20.95f},  {0.27f, 20.75f},
                               {0.45f, 21.8f},  {-0.45f, 21.8f}, {-0.27f, 20.75f},
                               {-1.3f, 20.95f}, {-1.3f, 19.8f},  {-0.27f, 20.05f}};
    SlabFrame f = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    roundedSlab(
        g, cross, f, [](Vec2) { return 0.4f; }, [](Vec2) { return 0.13f; }, d.edgeSteps - 1,
        [a](Vec2 l, float, float) {
            return frontUv(a, {l.x, l.y, 0});
        });
    m.groups.push_back(g);
    Group crossShadow;
    roundedSlab(
        crossShadow, cross, f, [](Vec2) { return 0.4f; }, [](Vec2) { return 0.13f; }, 1, nullptr);
    Group shadow = shadowOutline(a, d, crossShadow);
    return finish(std::move(m), a, white, white ? 13 : 23, texture, d, &shadow);
}

Piece makeQueen(bool white, const std::string& texture, const Detail& d) {
    Atlas a;
    a.x0 = -3.6f;
    a.x1 = 3.6f;
    a.y0 = 15.5f;
    a.y1 = 18.0f;
    Profile& p = a.turned;
    turnedBase(p, 4.95f, 0.95f);
    Vec2 stem = p.pts.back();
    curveTo(p, {stem.x - 0.8f, stem.y + 0.4f}, {1.7f, stem.y + 3.2f}, {1.6f, 9.7f}, 4);
    curveTo(p, {2.0f, 9.8f}, {2.6f, 9.9f}, {2.9f, 10.15f}, 2);
    arcTo(p, {2.9f, 10.4f}, 90, 3);
    lineTo(p, {2.45f, 10.65f});
    arcTo(p, {2.45f, 10.85f}, 90, 3);
    lineTo(p, {1.85f, 11.05f});
    curveTo(p, {1.85f, 12.6f}, {2.6f, 14.4f}, {3.15f, 15.55f}, 4);
    // The coronet: its outer wall and rim are raised into points by the warp below.
    const float rimBase = 15.55f;
    int coronetFrom = int(p.pts.size()) - 1;
    lineTo(p, {3.2f, 16.9f}, 2);
    lineTo(p, {2.75f, 16.95f});
    int coronetTo = int(p.pts.size()) - 1;
    lineTo(p, {2.45f, 16.35f});
    curveTo(p, {1.9f, 16.6f}, {1.0f, 17.2f}, {0.55f, 17.55f}, 3);
    lineTo(p, {0.45f, 19.0f - std::sqrt(0.85f * 0.85f - 0.45f * 0.45f)});
    arcTo(p, {0, 19.0f}, 90, 6);
    p.pts.back().x = 0;
    std::vector<float> coronetY;
    for (int i = coronetFrom; i <= coronetTo; ++i) coronetY.push_back(p.pts[std::size_t(i)].y);
    const int points = 8;
    auto rise = [](float angle) {
        float c = 0.5f + 0.5f * std::cos(float(points) * angle);
        return 0.3f + 0.7f * std::pow(c, 0.7f);
    };
    LatheWarp warp = [=](float r, float y, float angle) {
        bool onCoronet = y > rimBase + 0.01f && r > 2.7f;
        float yy = onCoronet ? rimBase + (y - rimBase) * rise(angle) : y;
        return Vec3{r * std::sin(angle), yy, -r * std::cos(angle)};
    };
    ModelData m;
    Group g = woodGroup("queen");
    lathe(g, p, d.queenSegments, {}, turnedUv(a, 0, int(p.pts.size()) - 1), warp, d.tolerance);
    for (int k = 0; k < points; ++k) {
        float angle = 2 * PI * float(k) / float(points);
        Vec3 c = {2.98f * std::sin(angle), 17.15f, -2.98f * std::cos(angle)};
        ball(g, c, 0.36f, d.ballSegments, d.ballSteps, frontMap(a));
    }
    m.groups.push_back(g);
    // The coronet's points stay in the shadow's outline: two segments to each.
    Group shadow = shadowOutline(a, d, {}, warp, 2 * points);
    return finish(std::move(m), a, white, white ? 14 : 24, texture, d, &shadow);
}

// The mitre's slanted cut: a slot between two planes, opened from the front (+z) back to a
// flat bottom just behind the axis.
struct MitreCut {
    Vec3 centre;     // on the axis, model units
    Vec3 normal;     // across the slot
    Vec3 along;      // in the slot's plane, across the front
    float halfWidth; // units
    float bottom;    // z of the slot's bottom
};

// Radius of the turned mitre at height y (its outline is single valued there).
float mitreRadius(const std::vector<Vec2>& outline, float y) {
    for (std::size_t i = 1; i < outline.size(); ++i) {
        Vec2 a = outline[i - 1], b = outline[i];
        if ((y >= a.y && y <= b.y) || (y <= a.y && y >= b.y)) {
            float k = b.y != a.y ? (y - a.y) / (b.y - a.y) : 0.0f;
            return mixf(a.x, b.x, k);
        }
    }
    return 0;
}

void cutMitre(Group& g, const MitreCut& cut, const std::vector<Vec2>& outline, const UvMap& uv) {
    float mid = dot(cut.normal, cut.centre);
    float lo = mid - cut.halfWidth, hi = mid + cut.halfWidth;
    Vec3 ez = {0, 0, 1};
    std::vector<Tri> kept;
    for (const Tri& t : g.tris) {
        float dmin = 1e9f, dmax = -1e9f, zmax = -1e9f;
        for (const Corner& c : t.c) {
            float d = dot(cut.normal, c.pos);
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
            zmax = std::max(zmax, c.pos.z);
        }
        if (dmin >= hi || dmax <= lo || zmax <= cut.bottom) {
            kept.push_back(t);
            continue;
        }
        std::vector<Corner> poly(t.c, t.c + 3);
        std::vector<std::vector<Corner>> parts = {
            clipPolygon(poly, cut.normal, hi), clipPolygon(poly, -cut.normal, -lo),
            clipPolygon(clipPolygon(clipPolygon(poly, cut.normal, lo), -cut.normal, -hi), -ez,
                        -cut.bottom)};
        Group tmp;
        for (const auto& part : parts) addConvexPolygon(tmp, part);
        kept.insert(kept.end(), tmp.tris.begin(), tmp.tris.end());
    }
    g.tris = kept;

    // The slot's three walls, each the mitre's cross-section in its plane, clipped.
    auto inside = [&](Vec3 q) {
        return std::sqrt(q.x * q.x + q.z * q.z) < mitreRadius(outline, q.y) * 1.004f;
    };
    auto section = [&](Vec3 origin, Vec3 e1, Vec3 e2, Vec3 normal) {
        std::vector<Corner> poly;
        const int rays = 96;
        for (int k = 0; k < rays; ++k) {
            float angle = 2 * PI * float(k) / float(rays);
            Vec3 dir = e1 * std::cos(angle) + e2 * std::sin(angle);
            float inPart = 0, outPart = 8;
            for (int step = 0; step < 40; ++step) {
                float m2 = 0.5f * (inPart + outPart);
                (inside(origin + dir * m2) ? inPart : outPart) = m2;
            }
            Corner c;
            c.pos = origin + dir * inPart;
            c.normal = normal;
            c.uv = uv(c.pos, 0, 0);
            poly.push_back(c);
        }
        return poly;
    };
    Vec3 across = cut.normal;
    Vec3 upper = cut.centre + across * cut.halfWidth, lower = cut.centre - across * cut.halfWidth;
    addConvexPolygon(g, clipPolygon(section(upper, cut.along, ez, -across), ez, cut.bottom));
    addConvexPolygon(g, clipPolygon(section(lower, cut.along, ez, across), ez, cut.bottom));
    Vec3 floorCentre = {cut.centre.x, cut.centre.y, cut.bottom};
    std::vector<Corner> floorPoly = section(floorCentre, cut.along, across, ez);
    floorPoly = clipPolygon(clipPolygon(floorPoly, across, dot(across, lower)), -across,
                            -dot(across, upper));
    addConvexPolygon(g, floorPoly);
}

Piece makeBishop(bool white, const std::string& texture, const Detail& d) {
    Atlas a;
    a.x0 = -3.2f;
    a.x1 = 3.2f;
    a.y0 = 9.5f;
    a.y1 = 15.5f;
    Profile& p = a.turned;
    turnedBase(p, 4.6f, 0.9f);
    Vec2 stem = p.pts.back();
    curveTo(p, {stem.x - 0.7f, stem.y + 0.35f}, {1.55f, stem.y + 2.6f}, {1.5f, 8.0f}, 4);
    curveTo(p, {1.9f, 8.1f}, {2.45f, 8.2f}, {2.7f, 8.4f}, 2);
    arcTo(p, {2.7f, 8.65f}, 90, 3);
    lineTo(p, {2.25f, 8.9f});
    arcTo(p, {2.25f, 9.08f}, 90, 3);
    lineTo(p, {1.55f, 9.26f});
    int mitreFrom = int(p.pts.size()) - 1;
    // The mitre: an egg narrowing to a point, then the finial ball.
    curveTo(p, {2.55f, 9.55f}, {3.05f, 10.9f}, {3.0f, 12.1f}, 5);
    curveTo(p, {2.95f, 13.4f}, {1.8f, 14.8f}, {0.5f, 15.6f}, 6);
    int mitreTo = int(p.pts.size()) - 1;
    lineTo(p, {0.32f, 15.75f});
    arcTo(p, {0, 16.25f}, 90, 5);
    p.pts.back().x = 0;
    ModelData m;
    Group g = woodGroup("bishop");
    lathe(g, slice(p, 0, mitreFrom), d.segments, {}, turnedUv(a, 0, mitreFrom), nullptr,
          d.tolerance);
    Group mitre;
    lathe(mitre, slice(p, mitreFrom, int(p.pts.size()) - 1), d.segments, {},
          turnedUv(a, mitreFrom, int(p.pts.size()) - 1), nullptr, d.tolerance, d.roundness);
    MitreCut cut;
    float slope = 38.0f * DEG;
    cut.centre = {0, 12.9f, 0};
    cut.along = {std::cos(slope), -std::sin(slope), 0};
    cut.normal = {std::sin(slope), std::cos(slope), 0};
    cut.halfWidth = 0.38f;
    cut.bottom = -0.9f;
    std::vector<Vec2> outline(p.pts.begin() + mitreFrom, p.pts.begin() + mitreTo + 1);
    cutMitre(mitre, cut, outline, frontMap(a));
    g.tris.insert(g.tris.end(), mitre.tris.begin(), mitre.tris.end());
    m.groups.push_back(g);
    // The cut is too narrow to show in a shadow.
    Group shadow = shadowOutline(a, d, {});
    return finish(std::move(m), a, white, white ? 15 : 25, texture, d, &shadow);
}

// The knight: a turned foot with a carved horse's head and neck standing on it. The head is a
// side outline (u forward, v up) given thickness with rounded edges; ears on top.
struct KnightHead {
    std::vector<Vec2> outline; // u, v in model units
    float u0 = -5, u1 = 5;     // side-view window of the texture
    float v0 = 1.5f, v1 = 15.0f;
};

float knightHalfWidth(Vec2 p) {
    float w = 2.2f - 0.05f * (p.y - 3.0f) - 0.2f * std::max(0.0f, p.x - 1.8f);
    // The cheeks stand out behind the mouth.
    float dx = p.x - 1.1f, dy = p.y - 8.9f;
    w += 0.3f * std::exp(-(dx * dx + dy * dy) / 1.8f);
    return clampf(w, 1.3f, 2.3f);
}

// Rounder at the neck and mane than at the muzzle.
float knightRound(Vec2 p) {
    return 0.65f + 0.4f * smoothstep(3.4f, 1.2f, p.x);
}

std::vector<Vec2> knightOutline(int steps) {
    std::vector<Vec2> control = {{2.7f, 2.45f},   {3.0f, 3.6f},   {2.35f, 4.95f}, {1.2f, 6.2f},
                                 {0.6f, 7.3f},    {1.3f, 7.8f},   {2.6f, 7.2f},   {3.55f, 6.75f},
                                 {4.3f, 6.95f},   {4.75f, 7.7f},  {4.6f, 8.65f},  {3.8f, 9.65f},
                                 {2.65f, 10.9f},  {1.4f, 12.2f},  {0.2f, 13.05f}, {-0.9f, 13.3f},
                                 {-1.9f, 12.75f}, {-2.7f, 11.2f}, {-3.3f, 8.9f},  {-3.6f, 6.3f},
                                 {-3.7f, 4.1f},   {-3.4f, 2.45f}, {-0.4f, 2.3f}};
    return smoothLoop(control, steps);
}

std::vector<Vec2> earOutline(int steps) {
    return smoothLoop(
        {{-1.05f, 12.6f}, {0.3f, 12.75f}, {0.05f, 13.6f}, {-0.45f, 14.3f}, {-0.95f, 13.6f}}, steps);
}

Piece makeKnight(bool white, const std::string& texture, float facing, const Detail& d) {
    // Texture rows: turned foot, side view of the head, then the head's rounded edge band.
    const float footRows = 0.375f, sideRows = 0.5f, bandTop = footRows + sideRows;
    Atlas a;
    a.turnedRows = footRows;
    Profile& p = a.turned;
    turnedBase(p, 4.6f, 0.85f);
    Vec2 stem = p.pts.back();
    curveTo(p, {stem.x, stem.y + 0.2f}, {4.15f, stem.y + 0.1f}, {4.15f, stem.y + 0.45f}, 2);
    lineTo(p, {4.15f, 2.75f});
    arcTo(p, {3.85f, 2.75f}, 90, 2);
    lineTo(p, {0, 3.05f});
    KnightHead head;
    head.outline = knightOutline(d.outlineSteps);

    Vec3 forward = {std::sin(facing), 0, -std::cos(facing)};
    Vec3 up = {0, 1, 0};
    Vec3 side = cross(forward, up);
    SlabFrame frame = {{0, 0, 0}, forward, up, side};
    auto sideUv = [=](Vec2 l) {
        float s = clampf((l.x - head.u0) / (head.u1 - head.u0), 0, 1);
        float t = clampf((l.y - head.v0) / (head.v1 - head.v0), 0, 1);
        return Vec2{s, footRows + sideRows * t};
    };
    SlabUv headUv = [=](Vec2 l, float acrossW, float along) {
        if (along < 0) return sideUv(l);
        return Vec2{along, bandTop + (1 - bandTop) * (0.5f + 0.5f * acrossW)};
    };
    ModelData m;
    Group g = woodGroup("knight");
    lathe(g, p, d.segments, {}, turnedUv(a, 0, int(p.pts.size()) - 1), nullptr, d.tolerance,
          d.roundness);
    roundedSlab(g, head.outline, frame, knightHalfWidth, knightRound, d.edgeSteps, headUv);
    Group headShadow;
    roundedSlab(headShadow, knightOutline(2), frame, knightHalfWidth, knightRound, 1, nullptr);
    for (float s : {1.0f, -1.0f}) {
        SlabFrame ear = frame;
        ear.origin = side * (s * (knightHalfWidth({-0.4f, 13.0f}) - 0.55f));
        roundedSlab(
            g, earOutline(5), ear, [](Vec2) { return 0.33f; }, [](Vec2) { return 0.2f; },
            d.edgeSteps - 1, [=](Vec2 l, float, float) { return sideUv(l); });
        roundedSlab(
            headShadow, earOutline(2), ear, [](Vec2) { return 0.33f; }, [](Vec2) { return 0.2f; },
            1, nullptr);
    }
    m.groups.push_back(g);
    Group shadow = shadowOutline(a, d, headShadow);
    Piece piece = finish(std::move(m), a, white, white ? 16 : 26, texture, d, &shadow);

    // Bake the head's part of the texture: the side view and the edge band.
    WoodStyle style = woodFor(white, white ? 16 : 26);
    Image& image = piece.texture;
    const std::vector<Vec2>& outline = head.outline;
    std::size_t n = outline.size();
    std::vector<float> along(n + 1, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
        along[i + 1] = along[i] + length(outline[(i + 1) % n] - outline[i]);
    auto outlineAt = [&](float f) {
        float want = f * along.back();
        std::size_t i = 1;
        while (i + 1 < along.size() && along[i] < want) ++i;
        float k = (want - along[i - 1]) / std::max(1e-6f, along[i] - along[i - 1]);
        return lerp(outline[i - 1], outline[i % n], clampf(k, 0, 1));
    };
    for (int y = int(footRows * TEX_H); y < TEX_H; ++y) {
        float t = (float(y) + 0.5f) / float(TEX_H);
        for (int x = 0; x < TEX_W; ++x) {
            float s = (float(x) + 0.5f) / float(TEX_W);
            Vec3 q;
            if (t < bandTop) {
                float k = (t - footRows) / sideRows;
                Vec2 l = {mixf(head.u0, head.u1, s), mixf(head.v0, head.v1, k)};
                q = {l.x, l.y, knightHalfWidth(l)};
            } else {
                float k = (t - bandTop) / (1 - bandTop);
                Vec2 l = outlineAt(s);
                q = {l.x, l.y, (2 * k - 1) * knightHalfWidth(l)};
            }
            pixel(image, x, y) = woodColour(style, q);
        }
    }
    // Carving: eye, nostril and mouth on the sides, the mane's notches across the back.
    Vec3 carve = white ? Vec3{0.30f, 0.18f, 0.09f} : Vec3{0.02f, 0.015f, 0.01f};
    auto at = [&](Vec2 l) {
        Vec2 uvp = sideUv(l);
        return Vec2{uvp.x * TEX_W, uvp.y * TEX_H};
    };
    float pu = TEX_W / (head.u1 - head.u0), pv = TEX_H * sideRows / (head.v1 - head.v0);
    float brow = std::atan2(10.9f - 12.2f, 2.6f - 1.4f); // slope of the forehead
    Vec2 eye = {1.45f, 10.75f};
    // Picture rows grow downwards, so the slope's sign turns.
    fillEllipse(image, at(eye), 0.5f * pu, 0.2f * pv, -brow, carve, 0.9f);
    fillEllipse(image, at(eye + Vec2{0.1f, 0.03f}), 0.18f * pu, 0.1f * pv, -brow,
                white ? Vec3{0.12f, 0.07f, 0.04f} : Vec3{0, 0, 0}, 1.0f);
    drawLine(image, at({0.8f, 11.15f}), at({2.15f, 10.6f}), 0.07f * pu, carve);
    fillEllipse(image, at({4.1f, 8.3f}), 0.24f * pu, 0.14f * pv, -0.9f, carve, 0.9f);
    drawLine(image, at({4.6f, 7.4f}), at({3.45f, 7.3f}), 0.08f * pu, carve);
    // Jaw line: the back of the cheek.
    for (int k = 0; k < 10; ++k) {
        float a0 = (190.0f + 17.0f * float(k)) * DEG, a1 = (190.0f + 17.0f * float(k + 1)) * DEG;
        Vec2 c = {1.55f, 8.65f};
        drawLine(image, at(c + Vec2{std::cos(a0), std::sin(a0)} * 0.95f),
                 at(c + Vec2{std::cos(a1), std::sin(a1)} * 0.95f), 0.05f * pu,
                 lerp(carve, woodColour(style, {c.x, c.y, 2}), 0.45f));
    }
    float bandRows = (1 - bandTop) * TEX_H;
    for (std::size_t i = 0; i < 400; ++i) {
        float f = float(i) / 400.0f;
        Vec2 l = outlineAt(f);
        bool mane = l.x < -0.6f && l.y > 4.5f && l.y < 12.9f;
        if (!mane) continue;
        // A notch every 0.9 units along the back.
        float distance = f * along.back();
        if (std::fmod(distance, 0.9f) > along.back() / 400.0f) continue;
        float x = f * TEX_W;
        Vec3 shade =
            lerp(carve, pixel(image, int(x), int(bandTop * TEX_H + 0.5f * bandRows)), 0.65f);
        drawLine(image, {x, bandTop * TEX_H + 0.3f * bandRows},
                 {x + 1.0f, bandTop * TEX_H + 0.7f * bandRows}, 1.1f, shade);
    }
    return piece;
}

} // namespace

Detail firstDetail() {
    Detail d;
    d.segments = 48;
    d.queenSegments = 56;
    d.tolerance = 0;
    d.roundness = 0;
    d.ballSegments = 12;
    d.ballSteps = 5;
    d.merlonSteps = 6;
    d.edgeSteps = 3;
    d.outlineSteps = 5;
    d.shadowSegments = 0;
    d.furnitureSegments = 64;
    return d;
}

void addPieces(Output& out, const Detail& d) {
    const char* names[6] = {"Pawn", "Knight", "Rook", "Bishop", "King", "Queen"};
    for (int colour = 0; colour < 2; ++colour) {
        bool white = colour == 0;
        for (int k = 0; k < 6; ++k) {
            std::string base = std::string("Tournament_") + (white ? "w_" : "b_") + names[k];
            std::string texture = base + ".bmp";
            Piece piece;
            switch (k) {
            case 0:
                piece = makePawn(white, texture, d);
                break;
            // Knights show their profile to the front, turned a little towards the other side.
            case 1:
                piece = makeKnight(white, texture, (white ? -75.0f : 105.0f) * DEG, d);
                break;
            case 2:
                piece = makeRook(white, texture, d);
                break;
            case 3:
                piece = makeBishop(white, texture, d);
                break;
            case 4:
                piece = makeKing(white, texture, d);
                break;
            default:
                piece = makeQueen(white, texture, d);
                break;
            }
            out.models.push_back({base + ".ms3d", std::move(piece.model)});
            out.textures.push_back({texture, std::move(piece.texture)});
        }
    }
}
