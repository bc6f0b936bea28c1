// Noise, wood and painting for the textures, and the BMP writer.

#include "image.h"

#include <algorithm>
#include <cstdio>

// Computes texture pixels and saves them. Integer hashes choose a gradient for each lattice
// corner, noise3 blends those gradients, fbm3 stacks the noise in octaves, and woodColour turns
// distance from a slanted axis plus that noise into a colour. Lettering goes from glyph strokes
// through a turn and scale into line segments, which are painted by their distance to each pixel
// centre. The painters blend into the image they are given, so later calls cover earlier ones. The
// noise depends only on coordinates and seed, so a texture comes out the same on every run.
Image makeImage(int width, int height, Vec3 fill) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), fill);
    return image;
}

namespace {

// Low byte first, the order BMP fields are stored in, whatever the byte order of the machine.
void put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>((v >> (8 * k)) & 0xff));
}

// Clamping comes first because an out-of-range float cannot be converted to a byte. The added half
// rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
unsigned char toByte(float v) {
    return static_cast<unsigned char>(clampf(v, 0, 1) * 255.0f + 0.5f);
}

// The shifts and the odd multipliers can each be undone, so two different inputs never give the
// same output.
std::uint32_t mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Coordinates are folded in one after another with a mix between, so (1, 2) and (2, 1) give
// unrelated values. Negative coordinates are fine, as unsigned arithmetic wraps.
std::uint32_t hash3(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9e3779b9U;
    h = mix32(h ^ static_cast<std::uint32_t>(x) * 0x85ebca6bU);
    h = mix32(h ^ static_cast<std::uint32_t>(y) * 0xc2b2ae35U);
    h = mix32(h ^ static_cast<std::uint32_t>(z) * 0x27d4eb2fU);
    return h;
}

// C++ gives a remainder the sign of the dividend, so with period 8 the value -1 leaves -1, which
// is moved up to 7. A period of 0 or less means no repeat.
int wrap(int v, int period) {
    if (period <= 0) return v;
    int m = v % period;
    return m < 0 ? m + period : m;
}

// The twelve directions point from a cube's centre to the middles of its edges; the hash picks
// one.
float gradientDot(std::uint32_t h, float x, float y, float z) {
    static const float g[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                   {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                   {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    const float* v = g[h % 12];
    return v[0] * x + v[1] * y + v[2] * z;
}

// Its first and second derivatives are zero at 0 and 1, so neighbouring noise cells join without a
// visible line.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

bool writeBmp(const Image& image, const std::string& path) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const std::uint32_t rowBytes = std::uint32_t((image.width * 3 + 3) / 4 * 4);
    const std::uint32_t dataBytes = rowBytes * std::uint32_t(image.height);
    const std::uint32_t offset = 14 + 40;
    std::vector<unsigned char> b;
    b.reserve(offset + dataBytes);
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + dataBytes);
    put16(b, 0);
    put16(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, std::uint32_t(image.width));
    put32(b, std::uint32_t(image.height)); // positive: bottom row first
    put16(b, 1);
    put16(b, 24);
    put32(b, 0); // uncompressed
    put32(b, dataBytes);
    put32(b, 2835); // 72 dots per inch
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            Vec3 c = image.pixels[std::size_t(y) * image.width + x];
            // BMP stores blue, green, red.
            b.push_back(toByte(c.z));
            b.push_back(toByte(c.y));
            b.push_back(toByte(c.x));
        }
        for (std::uint32_t pad = std::uint32_t(image.width) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write, and an error while
    // flushing still counts as failure.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

float noise3(Vec3 p, std::uint32_t seed, int periodX, int periodY, int periodZ) {
    // floor, not a cast, keeps cells in step below zero: -0.3 lies in cell -1 at offset 0.7.
    float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    int ix = int(fx), iy = int(fy), iz = int(fz);
    float x = p.x - fx, y = p.y - fy, z = p.z - fz;
    float u = fade(x), v = fade(y), w = fade(z);
    float corners[8];
    // The bits of k select the corner: k = 5 is dx 1, dy 0, dz 1. Only the hashed coordinates are
    // wrapped; the offsets stay as they are, so opposite ends of a period see the same gradients
    // and match.
    for (int k = 0; k < 8; ++k) {
        int dx = k & 1, dy = (k >> 1) & 1, dz = (k >> 2) & 1;
        std::uint32_t h =
            hash3(wrap(ix + dx, periodX), wrap(iy + dy, periodY), wrap(iz + dz, periodZ), seed);
        corners[k] = gradientDot(h, x - float(dx), y - float(dy), z - float(dz));
    }
    float x00 = mixf(corners[0], corners[1], u), x10 = mixf(corners[2], corners[3], u);
    float x01 = mixf(corners[4], corners[5], u), x11 = mixf(corners[6], corners[7], u);
    return mixf(mixf(x00, x10, v), mixf(x01, x11, v), w);
}

float fbm3(Vec3 p, int octaves, std::uint32_t seed, int periodX, int periodY, int periodZ) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * noise3(p, seed + std::uint32_t(k) * 1013U, periodX, periodY, periodZ);
        norm += amplitude;
        amplitude *= 0.5f;
        p = p * 2.0f;
        // The periods double along with p, so every octave repeats over the same stretch of the
        // original coordinates. A period of 0 stays 0.
        periodX *= 2;
        periodY *= 2;
        periodZ *= 2;
    }
    // Brings the sum back to the range of a single noise; three octaves divide by 1.75. This needs
    // at least one octave.
    return sum / norm;
}

float hashUnit(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    // 24 bits fit a float exactly, so the result stays below 1.
    return float(hash3(int(a), int(b), 7, seed) >> 8) / float(1 << 24);
}

Vec3 woodColour(const WoodStyle& s, Vec3 p) {
    float k = s.warpScale;
    // The small factor on y stretches the noise along the grain, so rings wander slowly lengthwise
    // and faster across.
    float wander = fbm3({p.x * k, p.y * k * 0.12f, p.z * k}, 3, s.seed);
    float dx = p.x - s.pith.x - s.pithDrift.x * p.y, dz = p.z - s.pith.y - s.pithDrift.y * p.y;
    float d = std::sqrt(dx * dx + dz * dz) + s.warp * wander;
    float ring = d / s.ringSpacing;
    // Keeps the position within one ring: a distance of 5.3 with rings 2 apart is 2.65 rings, so
    // 0.65.
    ring -= std::floor(ring);
    // The dark part builds up from 0.45 to 0.85 and fades out again by 1.0, so the colour does not
    // jump where ring falls back to 0. At 0.65 late is 0.5.
    float late = smoothstep(0.45f, 0.85f, ring) * (1.0f - smoothstep(0.93f, 1.0f, ring));
    Vec3 c = lerp(s.early, s.late, late * s.ringContrast);
    float streak = fbm3({p.x * 3.0f, p.y * 0.18f, p.z * 3.0f}, 3, s.seed + 17);
    c = lerp(c, s.streak, clampf(s.streaks * (0.5f + streak), 0, 1) * 0.6f);
    float pore = noise3({p.x * 14.0f, p.y * 1.5f, p.z * 14.0f}, s.seed + 29);
    c = c * (1.0f - s.pores * smoothstep(0.25f, 0.6f, pore));
    float tone = fbm3({p.x * 0.08f, p.y * 0.05f, p.z * 0.08f}, 2, s.seed + 41);
    return c * (1.0f + s.tone * tone);
}

namespace {

using Strokes = std::vector<std::vector<Vec2>>;

// Angles are in degrees, and a1 below a0 runs the arc the other way. Both ends are included,
// giving steps + 1 points.
std::vector<Vec2> ellipseArc(Vec2 c, float rx, float ry, float a0, float a1, int steps) {
    std::vector<Vec2> pts;
    for (int k = 0; k <= steps; ++k) {
        float a = mixf(a0, a1, float(k) / float(steps)) * PI / 180.0f;
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

// The result is one stroke, so painting also draws the link from the last point of a to the first
// of b.
std::vector<Vec2> join(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = dot(ab, ab);
    // Clamping t measures past either end to the end point itself, which is what makes strokes
    // round-ended. A segment of no length counts as a point.
    float t = len2 > 0 ? clampf(dot(p - a, ab) / len2, 0, 1) : 0;
    return length(p - (a + ab * t));
}

void paintSegments(Image& image, const std::vector<std::pair<Vec2, Vec2>>& segs, float width,
                   Vec3 colour) {
    if (segs.empty()) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& [a, b] : segs) {
        x0 = std::min({x0, a.x, b.x});
        y0 = std::min({y0, a.y, b.y});
        x1 = std::max({x1, a.x, b.x});
        y1 = std::max({y1, a.y, b.y});
    }
    float pad = width + 2;
    // Cutting the box to the image keeps pixel() in range; a shape wholly outside leaves the loops
    // empty.
    int px0 = std::max(0, int(x0 - pad)), py0 = std::max(0, int(y0 - pad));
    int px1 = std::min(image.width - 1, int(x1 + pad)),
        py1 = std::min(image.height - 1, int(y1 + pad));
    for (int y = py0; y <= py1; ++y) {
        for (int x = px0; x <= px1; ++x) {
            Vec2 p = {float(x) + 0.5f, float(y) + 0.5f};
            float d = 1e9f;
            // Taking the nearest of all segments before blending colours a pixel once per call, so
            // joints and crossings do not get darker soft edges.
            for (auto& [a, b] : segs) d = std::min(d, segmentDistance(p, a, b));
            // A ramp one pixel wide round the stroke's edge: at width 3, a distance of 1 gives
            // full cover, 1.5 gives half and 2 gives none.
            float cover = clampf(width * 0.5f + 0.5f - d, 0, 1);
            if (cover > 0) pixel(image, x, y) = lerp(pixel(image, x, y), colour, cover);
        }
    }
}

} // namespace

std::vector<std::vector<Vec2>> glyphStrokes(char ch) {
    switch (ch) {
    case '0':
        return {ellipseArc({2, 3}, 1.9f, 3, 0, 360, 28)};
    case '1':
        return {{{0.9f, 4.7f}, {2.3f, 6}, {2.3f, 0}}};
    case '2':
        return {join(ellipseArc({2, 4.2f}, 1.8f, 1.8f, 160, -40, 14), {{0.1f, 0}, {4, 0}})};
    case '3':
        return {join(ellipseArc({2, 4.55f}, 1.5f, 1.45f, 150, -90, 14),
                     ellipseArc({2, 1.6f}, 1.75f, 1.6f, 90, -150, 16))};
    case '4':
        return {{{3, 0}, {3, 6}, {0, 1.8f}, {4, 1.8f}}};
    case '5':
        return {join({{3.7f, 6}, {0.5f, 6}, {0.25f, 3.3f}},
                     ellipseArc({2, 1.95f}, 1.85f, 1.95f, 135, -140, 18))};
    case '6':
        return {ellipseArc({2, 1.9f}, 1.85f, 1.9f, 0, 360, 24),
                ellipseArc({4.1f, 2.0f}, 3.95f, 4.0f, 180, 100, 10)};
    case '7':
        return {{{0, 6}, {4, 6}, {1.4f, 0}}};
    case '8':
        return {ellipseArc({2, 4.55f}, 1.45f, 1.45f, 0, 360, 22),
                ellipseArc({2, 1.65f}, 1.75f, 1.65f, 0, 360, 24)};
    case '9':
        return {ellipseArc({2, 4.1f}, 1.85f, 1.9f, 0, 360, 24),
                ellipseArc({-0.1f, 4.0f}, 3.95f, 4.0f, 0, -80, 10)};
    case 'A':
        return {{{0, 0}, {2, 6}, {4, 0}}, {{0.7f, 2.1f}, {3.3f, 2.1f}}};
    case 'B':
        return {
            join({{0, 3}, {0, 6}, {2.4f, 6}}, ellipseArc({2.4f, 4.5f}, 1.4f, 1.5f, 90, -90, 10)),
            join({{0, 3}, {2.5f, 3}},
                 join(ellipseArc({2.5f, 1.5f}, 1.5f, 1.5f, 90, -90, 10), {{0, 0}, {0, 3}}))};
    case 'C':
        return {ellipseArc({2.2f, 3}, 2.1f, 3, 45, 315, 24)};
    case 'D':
        return {join({{0, 0}, {0, 6}, {1.4f, 6}},
                     join(ellipseArc({1.4f, 3}, 2.6f, 3, 90, -90, 16), {{0, 0}}))};
    case 'E':
        return {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}};
    case 'F':
        return {{{4, 6}, {0, 6}, {0, 0}}, {{0, 3}, {3, 3}}};
    case 'G':
        return {join(ellipseArc({2.2f, 3}, 2.1f, 3, 45, 330, 24), {{4.1f, 2.8f}, {2.4f, 2.8f}})};
    case 'H':
        return {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}};
    // drawText still moves on by one advance, so such a character leaves a gap.
    default:
        return {};
    }
}

void drawText(Image& image, const std::string& text, Vec2 centre, float height, float angle,
              float strokeWidth, Vec3 colour) {
    const float advance = 5.6f; // glyph units from one character to the next
    float scale = height / 6.0f;
    // The last character has no gap after its 4-unit box: two characters take 11.2 - 1.6 = 9.6
    // units, from -4.8 to 4.8 about the centre.
    float total = advance * float(text.size()) - 1.6f;
    float c = std::cos(angle), s = std::sin(angle);
    std::vector<std::pair<Vec2, Vec2>> segs;
    for (std::size_t k = 0; k < text.size(); ++k) {
        float left = float(k) * advance - total * 0.5f;
        for (const auto& stroke : glyphStrokes(text[k])) {
            for (std::size_t q = 0; q + 1 < stroke.size(); ++q) {
                Vec2 ends[2];
                for (int e = 0; e < 2; ++e) {
                    Vec2 g = stroke[q + e];
                    // Glyph y points up; picture rows grow downwards.
                    float gx = (left + g.x) * scale, gy = -(g.y - 3.0f) * scale;
                    ends[e] = {centre.x + c * gx + s * gy, centre.y - s * gx + c * gy};
                }
                segs.push_back({ends[0], ends[1]});
            }
        }
    }
    paintSegments(image, segs, strokeWidth, colour);
}

void drawLine(Image& image, Vec2 a, Vec2 b, float width, Vec3 colour) {
    paintSegments(image, {{a, b}}, width, colour);
}

void fillEllipse(Image& image, Vec2 centre, float rx, float ry, float angle, Vec3 colour,
                 float opacity) {
    float c = std::cos(angle), s = std::sin(angle);
    // The longer radius in both directions covers the ellipse at any angle.
    float reach = std::max(rx, ry) + 2;
    int x0 = std::max(0, int(centre.x - reach)),
        x1 = std::min(image.width - 1, int(centre.x + reach));
    int y0 = std::max(0, int(centre.y - reach)),
        y1 = std::min(image.height - 1, int(centre.y + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - centre;
            // Into the ellipse's own axes (picture rows grow downwards).
            float u = c * d.x - s * d.y, v = s * d.x + c * d.y;
            float r = std::sqrt((u * u) / (rx * rx) + (v * v) / (ry * ry));
            // Turns the relative radius r into rough pixels from the outline, exact along the
            // shorter axis: with radii 10 and 4, a point 3 out on the short axis has r = 0.75 and
            // edge = 1. Both radii must be above zero.
            float edge = (1.0f - r) * std::min(rx, ry);
            float cover = clampf(edge + 0.5f, 0, 1) * opacity;
            if (cover > 0) pixel(image, x, y) = lerp(pixel(image, x, y), colour, cover);
        }
    }
}
