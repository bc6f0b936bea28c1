// The board, the table and the tournament clock with its plunger and hands.

#include "genmodels.h"

#include <algorithm>

namespace {

constexpr float DEG = PI / 180.0f;

// Board: 8 x 8 squares of 14 units, a frame 8 units wide, standing on the table.
constexpr float FIELD = 56.0f;      // half size of the playing field
constexpr float BOARD_HALF = 64.0f; // half size of the whole board
constexpr float BOARD_ROUND = 0.6f; // radius of the rounded top edge
constexpr int BOARD_TEX = 1024;     // pixels across the board's top

// Table: a large top on an apron and four turned legs.
constexpr float TABLE_HX = 135.0f, TABLE_HZ = 112.0f;
constexpr float TABLE_THICK = 3.0f;
constexpr float LEG_X = 124.0f, LEG_Z = 101.0f;
constexpr float FLOOR = -80.0f;

// Clock: a walnut case to the right of the board, its dials face up at z = -8 and +8, the
// plungers at z = -17.25 and +17.25.
constexpr float CLOCK_X = 84.5f;
constexpr float DIAL_Z = 8.0f;
constexpr float PLUNGER_Z = 17.25f;
constexpr float CASE_HX = 9.4f, CASE_HZ = 22.0f;
constexpr float CASE_TOP = 1.3f;
constexpr float CASE_INSET = 1.6f;   // the top face is this much smaller than the foot
constexpr float DIAL_RADIUS = 7.0f;  // white face
constexpr float BEZEL_RADIUS = 7.6f; // brass ring around it
constexpr float DIAL_FACE = 1.45f;   // height of the white face
// The hands stand clear of the face by more than the depth buffer resolves at the start view.
constexpr float MINUTE_LOW = 2.05f, MINUTE_HIGH = 2.45f;
constexpr float SECOND_LOW = 2.65f, SECOND_HIGH = 2.95f;

MaterialDef textured(const std::string& name, float ambient, float diffuse,
                     const std::string& tex) {
    return makeMaterial(name, {ambient, ambient, ambient}, {diffuse, diffuse, diffuse},
                        {0.2f, 0.2f, 0.2f}, 30, tex);
}

MaterialDef plain(const std::string& name, Vec3 colour, float shininess) {
    return makeMaterial(name, colour * 0.85f, colour, {0.4f, 0.4f, 0.4f}, shininess, "");
}

WoodStyle walnut(std::uint32_t seed) {
    WoodStyle s;
    s.early = {0.46f, 0.30f, 0.18f};
    s.late = {0.36f, 0.22f, 0.125f};
    s.streak = {0.40f, 0.25f, 0.14f};
    s.ringSpacing = 0.9f;
    s.ringContrast = 0.6f;
    s.warp = 0.8f;
    s.warpScale = 0.12f;
    s.streaks = 0.35f;
    s.pores = 0.10f;
    s.tone = 0.10f;
    s.seed = seed;
    return s;
}

// Wood seen on a flat board whose grain runs along `along` (x of the picture when 0): a slice of
// a log at `depth` above its pith.
Vec3 boardWood(const WoodStyle& style, float x, float z, bool grainAlongX, float depth,
               float shift) {
    float along = grainAlongX ? x : z, across = grainAlongX ? z : x;
    return woodColour(style, {across + shift, along, depth});
}

// A plank pattern that repeats seamlessly: `planks` boards across the picture's height with their
// grain along its width.
Image tiledPlanks(int size, int planks, const WoodStyle& style, float ringsPerPlank, float joint) {
    Image image = makeImage(size, size, {});
    for (int y = 0; y < size; ++y) {
        float v = (float(y) + 0.5f) / float(size);
        int k = std::min(planks - 1, int(v * float(planks)));
        float local = v * float(planks) - float(k);
        float phase = hashUnit(std::uint32_t(k), 5, style.seed);
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size);
            // Long gently wandering lines, and arches where the saw cut across the rings.
            float wander = fbm3({u * 3, local * 1.5f, float(k) * 3.1f}, 3, style.seed, 3);
            float arch = std::exp(-std::pow((local - 0.5f) * 2.6f, 2.0f)) *
                         (0.5f + 0.5f * std::sin(2 * PI * (u + phase)));
            float ring =
                local * ringsPerPlank + style.warp * wander + 3.0f * arch + 7.3f * float(k);
            ring -= std::floor(ring);
            float late = smoothstep(0.5f, 0.85f, ring) * (1.0f - smoothstep(0.92f, 1.0f, ring));
            Vec3 c = lerp(style.early, style.late, late * style.ringContrast);
            float fine = fbm3({u * 8, local * 80 + float(k) * 13, 0.5f}, 3, style.seed + 5, 8);
            c = lerp(c, style.streak, clampf(style.streaks * (0.5f + fine), 0, 1) * 0.6f);
            float pore = noise3({u * 64, local * 400, float(k)}, style.seed + 7, 64);
            c = c * (1.0f - style.pores * smoothstep(0.2f, 0.6f, pore));
            float tone = 1.0f + 0.10f * (phase - 0.5f) +
                         style.tone * fbm3({u * 2, local, float(k)}, 2, style.seed + 9, 2);
            c = c * tone;
            // Joints between boards, and one butt joint per board.
            float edge = std::min(local, 1 - local) * float(size) / float(planks);
            float butt = hashUnit(std::uint32_t(k), 1, style.seed);
            float du = std::abs(u - butt);
            du = std::min(du, 1 - du) * float(size);
            float line = std::min(edge, du);
            if (joint > 0) c = c * (1.0f - 0.4f * (1.0f - smoothstep(0.0f, joint, line)));
            pixel(image, x, y) = c;
        }
    }
    return image;
}

Image boardTexture() {
    const int n = BOARD_TEX;
    const float scale = 2 * BOARD_HALF / float(n); // units per pixel
    Image image = makeImage(n, n, {});
    WoodStyle light; // maple
    light.early = {0.92f, 0.80f, 0.61f};
    light.late = {0.85f, 0.71f, 0.51f};
    light.streak = {0.89f, 0.76f, 0.56f};
    light.pithDrift = {0, 0.09f};
    light.ringSpacing = 1.3f;
    light.ringContrast = 0.45f;
    light.warp = 1.0f;
    light.warpScale = 0.2f;
    light.streaks = 0.3f;
    light.pores = 0.02f;
    light.tone = 0.06f;
    light.seed = 101;
    WoodStyle dark = walnut(202);
    dark.early = {0.50f, 0.31f, 0.18f};
    dark.late = {0.36f, 0.21f, 0.115f};
    dark.pithDrift = {0, 0.09f};
    dark.ringSpacing = 1.0f;
    dark.warp = 1.2f;
    dark.warpScale = 0.2f;
    WoodStyle frame = walnut(303);
    frame.early = {0.36f, 0.19f, 0.10f};
    frame.late = {0.25f, 0.125f, 0.07f};
    frame.streak = {0.30f, 0.16f, 0.09f};
    frame.pithDrift = {0, 0.05f};
    const Vec3 stringing = {0.90f, 0.78f, 0.58f};
    for (int y = 0; y < n; ++y) {
        float z = -BOARD_HALF + (float(y) + 0.5f) * scale;
        for (int x = 0; x < n; ++x) {
            float X = -BOARD_HALF + (float(x) + 0.5f) * scale;
            float m = std::max(std::abs(X), std::abs(z));
            Vec3 c;
            if (m < FIELD) {
                int file = std::clamp(int((X + FIELD) / 14.0f), 0, 7);
                int row = std::clamp(int((z + FIELD) / 14.0f), 0, 7);
                bool isDark = (file + row) % 2 == 1; // a1 (file 0, row 7) is dark
                std::uint32_t sq = std::uint32_t(row * 8 + file);
                float depth = -4.0f + 8.0f * hashUnit(sq, 1, 77);
                float shift = 40.0f * hashUnit(sq, 2, 77);
                bool alongX = true;
                c = boardWood(isDark ? dark : light, X + 17.0f * float(sq), z, alongX, depth,
                              shift);
                c = c * (0.97f + 0.06f * hashUnit(sq, 3, 77));
            } else if (m < FIELD + 0.35f) {
                c = stringing;
            } else if (m < FIELD + 0.55f) {
                c = frame.late * 0.8f;
            } else {
                bool sideX = std::abs(X) > std::abs(z); // left and right frame: grain along z
                c = boardWood(frame, X, z, !sideX, 4.0f, sideX ? 11.0f : 0.0f);
            }
            pixel(image, x, y) = c;
        }
    }
    // Notation on the frame: files along the near and far edges, ranks along the sides, each
    // upright for the player on that side.
    const Vec3 ink = {0.86f, 0.74f, 0.54f};
    const float mid = (FIELD + 0.55f + BOARD_HALF - BOARD_ROUND) * 0.5f;
    auto px = [&](float u) { return (u + BOARD_HALF) / scale; };
    const float height = 3.0f / scale, stroke = 0.36f / scale;
    for (int k = 0; k < 8; ++k) {
        float centre = -49.0f + 14.0f * float(k);
        std::string file(1, char('A' + k));
        std::string rank(1, char('8' - k)); // row k from the far side
        drawText(image, file, {px(centre), px(mid)}, height, 0, stroke, ink);
        drawText(image, file, {px(centre), px(-mid)}, height, PI, stroke, ink);
        drawText(image, rank, {px(-mid), px(centre)}, height, 0, stroke, ink);
        drawText(image, rank, {px(mid), px(centre)}, height, PI, stroke, ink);
    }
    return image;
}

Image dialTexture() {
    const int n = 512;
    Image image = makeImage(n, n, {0.97f, 0.96f, 0.92f});
    float c = float(n) * 0.5f;
    // Drawn for a face of radius 6.4; the picture covers the whole face whatever its size.
    float unit = float(n) / (2 * 6.4f);
    const Vec3 ink = {0.06f, 0.06f, 0.07f};
    // A slight shade towards the rim, and a thin ring inside it.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float r = length(Vec2{float(x) + 0.5f - c, float(y) + 0.5f - c}) / unit;
            pixel(image, x, y) = pixel(image, x, y) * (1.0f - 0.08f * smoothstep(4.5f, 6.4f, r));
        }
    for (int k = 0; k < 60; ++k) {
        // Picture up is the dial's 12, towards the far side of the board.
        float a = float(k) * 6.0f * DEG;
        Vec2 dir = {std::sin(a), -std::cos(a)};
        bool hour = k % 5 == 0;
        float r0 = hour ? 4.85f : 5.45f, r1 = 5.95f;
        float w = hour ? (k == 0 ? 0.34f : 0.26f) : 0.09f;
        drawLine(image, Vec2{c, c} + dir * (r0 * unit), Vec2{c, c} + dir * (r1 * unit), w * unit,
                 ink);
    }
    for (int h = 1; h <= 12; ++h) {
        float a = float(h) * 30.0f * DEG;
        Vec2 dir = {std::sin(a), -std::cos(a)};
        std::string text = std::to_string(h);
        drawText(image, text, Vec2{c, c} + dir * (3.9f * unit), 1.0f * unit, 0, 0.16f * unit, ink);
    }
    // The flag that falls when the hour is up, hanging just right of 12.
    Vec3 red = {0.75f, 0.08f, 0.06f};
    Vec2 pin = {c + 0.75f * unit, c - 5.0f * unit};
    for (float f = 0; f <= 1.0f; f += 0.05f)
        drawLine(image, pin + Vec2{0, (0.1f + 0.55f * f) * unit},
                 pin + Vec2{(0.75f - 0.6f * f) * unit, (0.1f + 0.55f * f) * unit}, 0.08f * unit,
                 red);
    drawLine(image, pin, pin + Vec2{0, 1.1f * unit}, 0.08f * unit, ink);
    return image;
}

UvMap planar(float originX, float originZ, float size) {
    return [=](Vec3 p, float, float) {
        return Vec2{(p.x - originX) / size + 0.5f, (p.z - originZ) / size + 0.5f};
    };
}

ModelData makeBoard() {
    ModelData m;
    m.materials = {textured("board", 0.6f, 0.8f, "Tournament_Board.bmp"),
                   textured("board edge", 0.6f, 0.8f, "Tournament_Walnut.bmp")};
    Group top;
    top.name = "top";
    top.material = 0;
    Group edge;
    edge.name = "edge";
    edge.material = 1;
    const float inner = BOARD_HALF - BOARD_ROUND;
    Profile round;
    round.pts.push_back({BOARD_ROUND, BOARD_TOP - BOARD_ROUND});
    arcTo(round, {0, BOARD_TOP - BOARD_ROUND}, 90, 4);
    sweepRectangle(top, round, inner, inner, {}, false, true, planar(0, 0, 2 * BOARD_HALF));
    Profile side;
    side.pts = {{BOARD_ROUND, TABLE_TOP}, {BOARD_ROUND, BOARD_TOP - BOARD_ROUND}};
    float sideLength = BOARD_TOP - BOARD_ROUND - TABLE_TOP;
    sweepRectangle(edge, side, inner, inner, {}, true, false, [=](Vec3, float along, float arc) {
        return Vec2{along / 40.0f, arc * sideLength / 40.0f};
    });
    m.groups = {top, edge};
    return m;
}

ModelData makeTable(const Detail& d) {
    ModelData m;
    m.materials = {textured("table", 0.6f, 0.8f, "Tournament_Table.bmp")};
    Group g;
    g.name = "table";
    g.material = 0;
    const float r = 1.0f, bottom = TABLE_TOP - TABLE_THICK;
    UvMap top = [](Vec3 p, float, float) { return Vec2{p.x / 96.0f, p.z / 96.0f}; };
    Profile round;
    round.pts.push_back({0, TABLE_TOP - r});
    arcTo(round, {-r, TABLE_TOP - r}, 90, 4);
    sweepRectangle(g, round, TABLE_HX, TABLE_HZ, {}, false, true, top);
    Profile edge;
    edge.pts = {{-0.6f, bottom}, {0, bottom + 0.6f}, {0, TABLE_TOP - r}};
    float edgeLength = TABLE_TOP - r - bottom;
    sweepRectangle(g, edge, TABLE_HX, TABLE_HZ, {}, true, false, [=](Vec3, float along, float arc) {
        return Vec2{along / 96.0f, arc * edgeLength / 96.0f};
    });
    // Apron boards between the legs.
    UvMap side = [](Vec3 p, float, float) { return Vec2{(p.x + p.z) / 96.0f, p.y / 96.0f}; };
    const float apronLow = bottom - 9.0f, legHalf = 3.0f;
    box(g, {-LEG_X, apronLow, LEG_Z - 1.2f}, {LEG_X, bottom, LEG_Z + 0.8f}, side);
    box(g, {-LEG_X, apronLow, -LEG_Z - 0.8f}, {LEG_X, bottom, -LEG_Z + 1.2f}, side);
    box(g, {LEG_X - 1.2f, apronLow, -LEG_Z}, {LEG_X + 0.8f, bottom, LEG_Z}, side);
    box(g, {-LEG_X - 0.8f, apronLow, -LEG_Z}, {-LEG_X + 1.2f, bottom, LEG_Z}, side);
    // Legs: a square post where the apron meets them, turned below.
    Profile leg;
    float y = apronLow - 1.0f;
    leg.pts.push_back({0, FLOOR});
    lineTo(leg, {2.2f, FLOOR});
    lineTo(leg, {2.2f, FLOOR + 2.0f});
    curveTo(leg, {1.6f, FLOOR + 3.0f}, {1.5f, FLOOR + 10.0f}, {1.6f, y - 30.0f}, 6);
    curveTo(leg, {1.7f, y - 22.0f}, {2.1f, y - 14.0f}, {2.3f, y - 8.0f}, 5);
    arcTo(leg, {2.3f, y - 7.4f}, 90, 4);
    lineTo(leg, {2.0f, y - 6.8f});
    curveTo(leg, {2.6f, y - 6.0f}, {2.8f, y - 4.0f}, {2.8f, y - 2.5f}, 4);
    lineTo(leg, {2.8f, y});
    lineTo(leg, {0, y});
    for (int k = 0; k < 4; ++k) {
        float sx = k % 2 ? 1.0f : -1.0f, sz = k / 2 ? 1.0f : -1.0f;
        lathe(
            g, leg, d.furnitureSegments / 2, {sx * LEG_X, 0, sz * LEG_Z},
            [](Vec3, float around, float arc) {
                return Vec2{around, arc * 0.8f};
            },
            nullptr, d.tolerance);
        box(g, {sx * LEG_X - legHalf, y, sz * LEG_Z - legHalf},
            {sx * LEG_X + legHalf, bottom, sz * LEG_Z + legHalf}, side);
    }
    m.groups = {g};
    return m;
}

// The flat ring between a circle and the square around it, at height y, facing up.
void squareAroundCircle(Group& g, Vec2 centre, float half, float radius, float y, const UvMap& uv) {
    const int steps = 64; // a multiple of 8, so the square's corners are met
    auto corner = [&](Vec2 p) {
        Corner c;
        c.pos = {p.x, y, p.y};
        c.normal = {0, 1, 0};
        c.uv = uv(c.pos, 0, 0);
        return c;
    };
    for (int k = 0; k < steps; ++k) {
        Vec2 ring[2], square[2];
        for (int e = 0; e < 2; ++e) {
            float a = 2 * PI * float(k + e) / float(steps);
            Vec2 d = {std::cos(a), std::sin(a)};
            ring[e] = centre + d * radius;
            square[e] = centre + d * (half / std::max(std::abs(d.x), std::abs(d.y)));
        }
        addConvexPolygon(g,
                         {corner(ring[0]), corner(square[0]), corner(square[1]), corner(ring[1])});
    }
}

ModelData makeClock(const Detail& d) {
    ModelData m;
    m.materials = {textured("walnut", 0.6f, 0.8f, "Tournament_Walnut.bmp"),
                   plain("brass", {0.78f, 0.62f, 0.30f}, 60),
                   textured("dial", 0.65f, 0.75f, "Tournament_Dial.bmp")};
    Group body;
    body.name = "case";
    body.material = 0;
    Group brass;
    brass.name = "brass";
    brass.material = 1;
    Group dials;
    dials.name = "dials";
    dials.material = 2;
    // The case: a plinth, sides leaning in a little, a rounded edge round the top.
    Profile edge;
    edge.pts = {{0, TABLE_TOP},
                {0, TABLE_TOP + 0.7f},
                {-0.35f, TABLE_TOP + 1.0f},
                {-1.0f, CASE_TOP - 0.6f}};
    arcTo(edge, {-1.0f - 0.6f, CASE_TOP - 0.6f}, 90, 4);
    float edgeLength = CASE_TOP - TABLE_TOP;
    sweepRectangle(body, edge, CASE_HX, CASE_HZ, {CLOCK_X, 0, 0}, true, false,
                   [=](Vec3, float along, float arc) {
                       return Vec2{along / 48.0f, arc * edgeLength / 48.0f};
                   });
    // The top, with round openings for the two dials.
    const float hx = CASE_HX - CASE_INSET, hz = CASE_HZ - CASE_INSET;
    UvMap topUv = [](Vec3 p, float, float) { return Vec2{p.z / 48.0f, p.x / 48.0f}; };
    for (float s : {-1.0f, 1.0f})
        squareAroundCircle(body, {CLOCK_X, s * DIAL_Z}, hx, BEZEL_RADIUS, CASE_TOP, topUv);
    auto flat = [&](float z0, float z1) {
        std::vector<Corner> poly;
        for (Vec2 p : {Vec2{CLOCK_X - hx, z0}, Vec2{CLOCK_X + hx, z0}, Vec2{CLOCK_X + hx, z1},
                       Vec2{CLOCK_X - hx, z1}}) {
            Corner c;
            c.pos = {p.x, CASE_TOP, p.y};
            c.normal = {0, 1, 0};
            c.uv = topUv(c.pos, 0, 0);
            poly.push_back(c);
        }
        addConvexPolygon(body, poly);
    };
    flat(-hz, -DIAL_Z - hx);
    flat(-DIAL_Z + hx, DIAL_Z - hx);
    flat(DIAL_Z + hx, hz);
    // Brass bezels and the white faces inside them.
    Profile bezel;
    bezel.pts = {{BEZEL_RADIUS, CASE_TOP - 0.3f}, {BEZEL_RADIUS, 1.7f}};
    arcTo(bezel, {BEZEL_RADIUS - 0.3f, 1.7f}, 90, 3);
    curveTo(bezel, {DIAL_RADIUS + 0.15f, 2.0f}, {DIAL_RADIUS, 1.9f}, {DIAL_RADIUS, 1.75f}, 2);
    lineTo(bezel, {DIAL_RADIUS, DIAL_FACE});
    Profile face;
    face.pts = {{DIAL_RADIUS, DIAL_FACE}, {0, DIAL_FACE}};
    for (float s : {-1.0f, 1.0f}) {
        Vec3 centre = {CLOCK_X, 0, s * DIAL_Z};
        lathe(brass, bezel, d.furnitureSegments, centre, nullptr);
        lathe(dials, face, d.furnitureSegments, centre,
              planar(CLOCK_X, s * DIAL_Z, 2 * DIAL_RADIUS));
        // Bushings the plungers run in.
        Profile bush;
        bush.pts = {{1.1f, CASE_TOP - 0.2f}, {1.1f, CASE_TOP + 0.05f}};
        arcTo(bush, {0.95f, CASE_TOP + 0.05f}, 90, 2);
        lineTo(bush, {0.7f, CASE_TOP + 0.2f});
        lathe(brass, bush, d.furnitureSegments / 2, {CLOCK_X, 0, s * PLUNGER_Z}, nullptr);
    }
    m.groups = {body, brass, dials};
    return m;
}

ModelData makePlunger(const Detail& d) {
    ModelData m;
    m.materials = {plain("brass", {0.78f, 0.62f, 0.30f}, 60),
                   plain("black", {0.07f, 0.06f, 0.06f}, 40)};
    Group rod;
    rod.name = "rod";
    rod.material = 0;
    Group cap;
    cap.name = "cap";
    cap.material = 1;
    Profile r;
    // Raised it stands 2.6 above the case; pressed (2 lower) its cap still clears the bushing.
    r.pts = {{0.5f, CASE_TOP - 1.5f}, {0.5f, 3.9f}};
    lathe(rod, r, d.furnitureSegments / 2, {CLOCK_X, 0, 0}, nullptr);
    Profile c;
    c.pts = {{0, 3.7f}, {1.3f, 3.7f}};
    arcTo(c, {1.3f, 3.9f}, 0, 2);
    lineTo(c, {1.5f, 4.15f});
    arcTo(c, {1.2f, 4.15f}, 90, 3);
    curveTo(c, {0.9f, 4.55f}, {0.45f, 4.6f}, {0, 4.6f}, 3);
    lathe(cap, c, d.furnitureSegments * 3 / 4, {CLOCK_X, 0, 0}, nullptr);
    m.groups = {rod, cap};
    return m;
}

// A hand pointing to -z at rest (12 o'clock for a player looking from the front), turning about
// the vertical axis through the origin.
ModelData makeHand(bool second) {
    ModelData m;
    Group g;
    g.name = second ? "second hand" : "minute hand";
    g.material = 0;
    // Outlines drawn for a face of radius 6.4.
    const float k = DIAL_RADIUS / 6.4f;
    auto scaled = [k](std::vector<Vec2> pts) {
        for (Vec2& q : pts) q = q * k;
        return pts;
    };
    if (second) {
        m.materials = {plain("second hand", {0.50f, 0.04f, 0.04f}, 30)};
        prism(g,
              scaled({{-0.1f, 1.6f}, {0.1f, 1.6f}, {0.07f, -5.6f}, {0, -5.85f}, {-0.07f, -5.6f}}),
              SECOND_LOW, SECOND_HIGH, true, nullptr);
        prism(g, scaled({{-0.28f, 1.2f}, {0.28f, 1.2f}, {0.28f, 2.0f}, {-0.28f, 2.0f}}), SECOND_LOW,
              SECOND_HIGH, true, nullptr);
        Profile hub;
        hub.pts = {{0.42f, DIAL_FACE}, {0.42f, SECOND_HIGH + 0.1f}, {0, SECOND_HIGH + 0.25f}};
        lathe(g, hub, 24, {}, nullptr);
    } else {
        m.materials = {plain("minute hand", {0.05f, 0.05f, 0.06f}, 30)};
        prism(g,
              scaled({{-0.3f, 0.9f},
                      {0.3f, 0.9f},
                      {0.3f, -0.6f},
                      {0.2f, -4.7f},
                      {0, -5.45f},
                      {-0.2f, -4.7f},
                      {-0.3f, -0.6f}}),
              MINUTE_LOW, MINUTE_HIGH, true, nullptr);
        Profile hub;
        hub.pts = {{0.7f, DIAL_FACE}, {0.7f, MINUTE_HIGH}, {0, MINUTE_HIGH}};
        lathe(g, hub, 24, {}, nullptr);
    }
    m.groups = {g};
    return m;
}

} // namespace

void addFurniture(Output& out, const Detail& d) {
    out.models.push_back({"Tournament_TournamentBoard.ms3d", makeBoard()});
    out.models.push_back({"Tournament_Table.ms3d", makeTable(d)});
    out.models.push_back({"Tournament_Clock.ms3d", makeClock(d)});
    out.models.push_back({"Tournament_Clock_Plunger.ms3d", makePlunger(d)});
    out.models.push_back({"Tournament_Clock_Secondhand.ms3d", makeHand(true)});
    out.models.push_back({"Tournament_Clock_Minutehand.ms3d", makeHand(false)});
    out.textures.push_back({"Tournament_Board.bmp", boardTexture()});
    out.textures.push_back({"Tournament_Table.bmp", tiledPlanks(512, 4, walnut(404), 9.0f, 1.2f)});
    WoodStyle caseWood = walnut(505);
    out.textures.push_back({"Tournament_Walnut.bmp", tiledPlanks(256, 1, caseWood, 14.0f, 0.0f)});
    out.textures.push_back({"Tournament_Dial.bmp", dialTexture()});
}
