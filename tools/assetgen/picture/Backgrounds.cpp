// Backgrounds.cpp — each background is a stack of soft layers (a vertical
// base gradient, drifting clouds, light shafts and faint rings around the
// tunnel's vanishing point, aurora curtains, blurred motes, a vignette),
// tuned per level so that the level's arc colour stays the brightest,
// most saturated thing on screen.
#include "tools/assetgen/picture/Backgrounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "tools/assetgen/Random.h"
#include "tools/assetgen/picture/Noise.h"

namespace quolm::assetgen {

namespace {

// The tunnel turns about the stage centre (405, 260).
constexpr double kCentreX = 405.0;
constexpr double kCentreY = 260.0;

struct Style {
    std::uint32_t seed;
    Colour top, bottom;                      // base gradient
    Colour cloud;                            // first cloud layer (screen-blended)
    double cloudScale, cloudThreshold, cloudAmount;
    Colour cloud2;                           // second, larger and slower layer
    double cloud2Scale, cloud2Threshold, cloud2Amount;
    Colour glow;                             // wide light at the vanishing point
    double glowRadius, glowAmount;
    Colour core;                             // small, brighter heart of the glow
    double coreRadius, coreAmount;
    Colour rays;                             // light shafts out of the centre
    int rayCount;
    double rayAmount;
    Colour rings;                            // faint perspective rings
    double ringAmount;
    Colour aurora;                           // curtains across the upper half
    Colour auroraHigh;
    double auroraAmount;
    Colour motes;                            // blurred specks drifting about
    int moteCount;
    double moteAmount;
    double vignette;
};

// One mood per level; the arc colour of each is in Levels.h.
const std::array<Style, 7> kStyles = {{
    // 0 — first run, blue arcs: ember dusk, warm and brown, a copper glow
    // behind the centre so the blue reads by hue as well as by value.
    {11, Colour::hex(0x1c0b07), Colour::hex(0x0b0404),
     Colour::hex(0x4a1410), 170.0, 0.45, 0.55, Colour::hex(0x3a1c08), 420.0, 0.4, 0.5,
     Colour::hex(0x7a3310), 300.0, 0.55, Colour::hex(0xc06a28), 70.0, 0.35,
     Colour::hex(0x60300e), 9, 0.22, Colour::hex(0x5a2a10), 0.10,
     Colour{}, Colour{}, 0.0, Colour::hex(0xff8a30), 36, 0.16, 0.55},
    // 1 — green arcs: deep ocean night, indigo with violet currents.
    {23, Colour::hex(0x050a22), Colour::hex(0x02040f),
     Colour::hex(0x2a1660), 190.0, 0.42, 0.6, Colour::hex(0x0e2a5a), 380.0, 0.35, 0.5,
     Colour::hex(0x1a3a90), 280.0, 0.45, Colour::hex(0x4a6ad0), 60.0, 0.25,
     Colour::hex(0x1a2a70), 7, 0.16, Colour::hex(0x203a90), 0.12,
     Colour{}, Colour{}, 0.0, Colour::hex(0x6aa0ff), 44, 0.14, 0.6},
    // 2 — lime arcs: amethyst haze, purple with magenta light in the deep.
    {37, Colour::hex(0x14061e), Colour::hex(0x07020c),
     Colour::hex(0x4a1050), 150.0, 0.48, 0.55, Colour::hex(0x2a0a40), 360.0, 0.38, 0.5,
     Colour::hex(0x6a1a6a), 250.0, 0.5, Colour::hex(0xc04ab0), 55.0, 0.3,
     Colour::hex(0x501858), 12, 0.18, Colour::hex(0x7a2a80), 0.18,
     Colour{}, Colour{}, 0.0, Colour::hex(0xff70d0), 30, 0.12, 0.55},
    // 3 — yellow-green arcs: polar aurora over a dark teal sea.
    {41, Colour::hex(0x02101c), Colour::hex(0x010609),
     Colour::hex(0x06283a), 200.0, 0.45, 0.5, Colour::hex(0x120a30), 400.0, 0.4, 0.45,
     Colour::hex(0x0a3040), 260.0, 0.4, Colour::hex(0x2a7090), 50.0, 0.2,
     Colour{}, 0, 0.0, Colour::hex(0x124050), 0.08,
     Colour::hex(0x10a080), Colour::hex(0x6a2ab0), 0.6, Colour::hex(0x80ffe0), 28, 0.10, 0.6},
    // 4 — yellow arcs: a storm front, slate clouds rolling over a cold glow.
    {53, Colour::hex(0x0d111c), Colour::hex(0x05070c),
     Colour::hex(0x2e3a52), 140.0, 0.40, 0.7, Colour::hex(0x1a2234), 300.0, 0.35, 0.7,
     Colour::hex(0x203048), 300.0, 0.45, Colour::hex(0x5a78a0), 70.0, 0.25,
     Colour::hex(0x28364c), 5, 0.14, Colour{}, 0.0,
     Colour{}, Colour{}, 0.0, Colour::hex(0xa0c0ff), 16, 0.10, 0.65},
    // 5 — orange arcs: the abyss, cold teal shafts falling into the dark.
    {67, Colour::hex(0x021418), Colour::hex(0x01080b),
     Colour::hex(0x06343a), 180.0, 0.46, 0.5, Colour::hex(0x04202e), 380.0, 0.4, 0.5,
     Colour::hex(0x0c4a52), 240.0, 0.5, Colour::hex(0x40a0a8), 45.0, 0.3,
     Colour::hex(0x0e5058), 14, 0.26, Colour::hex(0x0c4048), 0.12,
     Colour{}, Colour{}, 0.0, Colour::hex(0x70fff0), 40, 0.12, 0.6},
    // 6 — red arcs: the void, near black with a faint cold heart.
    {79, Colour::hex(0x07070c), Colour::hex(0x020203),
     Colour::hex(0x141a2c), 220.0, 0.5, 0.5, Colour::hex(0x0c0c18), 420.0, 0.45, 0.5,
     Colour::hex(0x141c34), 220.0, 0.5, Colour::hex(0x3a4a7a), 40.0, 0.25,
     Colour::hex(0x10162a), 6, 0.12, Colour::hex(0x1c2442), 0.16,
     Colour{}, Colour{}, 0.0, Colour::hex(0x8090c0), 20, 0.08, 0.75},
}};

double cloudLayer(double x, double y, double scale, double threshold, std::uint32_t seed) {
    // Clouds drift sideways: stretch them a little along x.
    const double n = fractalNoise(x / (scale * 1.4), y / scale, seed, 4, 0.55);
    return smoothstep(threshold, threshold + 0.35, n);
}

// Light shafts: an angular pattern that stays continuous all the way round.
double rayLayer(double dx, double dy, int count, std::uint32_t seed) {
    if (count == 0) return 0.0;
    const double r = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double wobble = fractalNoise(std::cos(angle) * 3.0 + 5.0, std::sin(angle) * 3.0 + 5.0, seed, 3);
    const double wave = 0.5 + 0.5 * std::sin(count * angle + wobble * 6.0);
    const double varying = 0.4 + 0.6 * fractalNoise(std::cos(angle) * 2.0 + 9.0, std::sin(angle) * 2.0, seed + 7, 2);
    return std::pow(wave, 3.0) * varying * smoothstep(20.0, 160.0, r) * std::exp(-r / 420.0);
}

// Rings at the radii where the tunnel's segments would be, wide and faint.
double ringLayer(double r) {
    double sum = 0.0;
    for (double radius = 70.0; radius < 900.0; radius *= 1.55) {
        const double d = (r - radius) / (radius * 0.16);
        sum += std::exp(-d * d);
    }
    return sum;
}

// Curtains of light hanging over the upper half: each column's curtain has
// a lower hem that wanders with x and fades upward.
double auroraLayer(double x, double y, std::uint32_t seed, double& height) {
    const double hem = 120.0 + 110.0 * fractalNoise(x / 230.0, 0.5, seed, 3);
    const double band = smoothstep(0.35, 0.75, fractalNoise(x / 140.0, 3.5, seed + 5, 3));
    const double folds = 0.55 + 0.45 * fractalNoise(x / 34.0, y / 420.0, seed + 9, 2);
    if (y > hem) {
        const double d = (y - hem) / 18.0;
        height = 0.0;
        return band * folds * std::exp(-d * d);
    }
    height = smoothstep(0.0, 150.0, hem - y);
    return band * folds * std::exp(-(hem - y) / 110.0);
}

void addMotes(FloatImage& image, const Style& style) {
    Random random(style.seed * 7919U + 3U);
    for (int i = 0; i < style.moteCount; ++i) {
        const double mx = random.range(0.0, image.width());
        const double my = random.range(0.0, image.height());
        const double radius = random.range(5.0, 15.0);
        const double strength = style.moteAmount * random.range(0.35, 1.0);
        const int x0 = std::max(0, static_cast<int>(mx - radius * 3));
        const int x1 = std::min(image.width() - 1, static_cast<int>(mx + radius * 3));
        const int y0 = std::max(0, static_cast<int>(my - radius * 3));
        const int y1 = std::min(image.height() - 1, static_cast<int>(my + radius * 3));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double d = std::hypot(x - mx, y - my) / radius;
                // A bokeh disc: flat top, soft rim.
                const double a = strength * (1.0 - smoothstep(0.6, 1.6, d));
                if (a > 0.0) image.setPixel(x, y, screen(image.pixel(x, y), style.motes * a));
            }
        }
    }
}

}  // namespace

FloatImage renderBackground(int level) {
    if (level < 0 || level >= static_cast<int>(kStyles.size()))
        throw std::out_of_range("no background for level " + std::to_string(level));
    const Style& s = kStyles[level];
    FloatImage image(kBackgroundWidth, kBackgroundHeight);
    const double halfDiagonal = std::hypot(kBackgroundWidth * 0.5, kBackgroundHeight * 0.5);

    for (int y = 0; y < kBackgroundHeight; ++y) {
        for (int x = 0; x < kBackgroundWidth; ++x) {
            const double dx = x - kCentreX;
            const double dy = y - kCentreY;
            const double r = std::hypot(dx, dy);

            Colour c = mix(s.top, s.bottom, smoothstep(0.0, 1.0, static_cast<double>(y) / kBackgroundHeight));
            c = screen(c, s.cloud2 * (s.cloud2Amount * cloudLayer(x, y, s.cloud2Scale, s.cloud2Threshold, s.seed + 100)));
            c = screen(c, s.cloud * (s.cloudAmount * cloudLayer(x, y, s.cloudScale, s.cloudThreshold, s.seed)));
            if (s.auroraAmount > 0.0) {
                double height = 0.0;
                const double a = auroraLayer(x, y, s.seed + 200, height);
                c = screen(c, mix(s.aurora, s.auroraHigh, height) * (a * s.auroraAmount));
            }
            const double g = r / s.glowRadius;
            c = c + s.glow * (s.glowAmount * std::exp(-g * g));
            const double k = r / s.coreRadius;
            c = c + s.core * (s.coreAmount * std::exp(-k * k));
            c = screen(c, s.rays * (s.rayAmount * rayLayer(dx, dy, s.rayCount, s.seed + 300) * 3.0));
            c = screen(c, s.rings * (s.ringAmount * ringLayer(r)));
            c = c * (1.0 - s.vignette * smoothstep(0.35, 1.15, r / halfDiagonal));
            image.setPixel(x, y, c);
        }
    }
    addMotes(image, s);
    // A last soft pass: nothing may be sharper than a few pixels, or the
    // nearest-neighbour stretch of a full-screen stage would show it.
    image.blur(2.5);
    return image;
}

}  // namespace quolm::assetgen
