// The back end's tessellator: fills by the nonzero rule (the game's rings,
// which overlap themselves by a degree, are filled whole), strokes without
// overlapping pieces, and bitmap fills mapped onto their picture.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "backend/opengl/Tessellator.h"

using namespace lime;

namespace {

constexpr double kPi = std::numbers::pi;

// How many triangles of the mesh hold the point; with `uv`, the texture
// coordinates there (from the last triangle found).
int coverage(const Mesh& mesh, double x, double y, double* u = nullptr, double* v = nullptr) {
    int count = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int i = mesh.indices[t], j = mesh.indices[t + 1], k = mesh.indices[t + 2];
        const double ax = mesh.xy[2 * i], ay = mesh.xy[2 * i + 1];
        const double bx = mesh.xy[2 * j], by = mesh.xy[2 * j + 1];
        const double cx = mesh.xy[2 * k], cy = mesh.xy[2 * k + 1];
        const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        if (area == 0) continue;
        const double wb = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / area;
        const double wc = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / area;
        const double wa = 1 - wb - wc;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        ++count;
        if (u != nullptr && !mesh.uv.empty()) {
            *u = wa * mesh.uv[2 * i] + wb * mesh.uv[2 * j] + wc * mesh.uv[2 * k];
            *v = wa * mesh.uv[2 * i + 1] + wb * mesh.uv[2 * j + 1] + wc * mesh.uv[2 * k + 1];
        }
    }
    return count;
}

double area(const Mesh& mesh) {
    double total = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int i = mesh.indices[t], j = mesh.indices[t + 1], k = mesh.indices[t + 2];
        total += std::abs((mesh.xy[2 * j] - mesh.xy[2 * i]) * (mesh.xy[2 * k + 1] - mesh.xy[2 * i + 1]) -
                          (mesh.xy[2 * k] - mesh.xy[2 * i]) * (mesh.xy[2 * j + 1] - mesh.xy[2 * i + 1])) /
                 2;
    }
    return total;
}

// The game's annular sector: inner rim forward, outer rim back, closed.
std::vector<double> arcOutline(double inner, double outer, double start, double span, int steps) {
    std::vector<double> points;
    const double step = span / steps;
    auto add = [&](double r, double turn) {
        points.push_back(r * std::cos(2 * kPi * turn));
        points.push_back(r * std::sin(2 * kPi * turn));
    };
    add(inner, start);
    for (int i = 1; i <= steps; ++i) add(inner, start + i * step);
    for (int i = 0; i <= steps; ++i) add(outer, start + span - i * step);
    return points;
}

Mesh fill(const std::vector<std::vector<double>>& contours) {
    std::vector<Polyline> lines;
    for (const auto& c : contours) lines.push_back({c.data(), static_cast<int>(c.size() / 2), true});
    Mesh mesh;
    tessellateFill(lines, mesh);
    return mesh;
}

std::vector<double> circle(double r, int n, bool clockwise) {
    std::vector<double> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n * (clockwise ? 1 : -1);
        points.push_back(r * std::cos(a));
        points.push_back(r * std::sin(a));
    }
    return points;
}

}  // namespace

TEST(TessellateFill, AFullRingIsItsColourAroundAnEmptyHole) {
    const int steps = 45;
    const Mesh mesh = fill({arcOutline(60, 100, 0.0, 1.0, steps)});
    ASSERT_FALSE(mesh.empty());
    for (double degrees = 0.4; degrees < 360; degrees += 7.3) {
        const double a = degrees * kPi / 180;
        EXPECT_EQ(coverage(mesh, 80 * std::cos(a), 80 * std::sin(a)), 1) << degrees;
        EXPECT_EQ(coverage(mesh, 30 * std::cos(a), 30 * std::sin(a)), 0) << degrees;
        EXPECT_EQ(coverage(mesh, 120 * std::cos(a), 120 * std::sin(a)), 0) << degrees;
    }
    EXPECT_EQ(coverage(mesh, 0.3, 0.7), 0);
    // Exactly the area between the two 45-sided rims.
    const double polygon = steps / 2.0 * std::sin(2 * kPi / steps);
    EXPECT_NEAR(area(mesh), polygon * (100 * 100 - 60 * 60), 1e-6);
}

// The game's full rings span 360/359 of a turn: the outline overlaps itself.
// The overlap winds twice and must be filled, once, like the rest.
TEST(TessellateFill, ARingThatOverlapsItselfHasNoGapAndNoDoubleLayer) {
    for (const double span : {360.0 / 359.0, 370.0 / 360.0, 400.0 / 360.0}) {
        const Mesh mesh = fill({arcOutline(60, 100, 0.0, span, 45)});
        for (double degrees = 0.05; degrees < 360; degrees += 0.25) {
            const double a = degrees * kPi / 180;
            ASSERT_EQ(coverage(mesh, 80 * std::cos(a), 80 * std::sin(a)), 1)
                << "span " << span * 360 << " at " << degrees << " degrees";
        }
        EXPECT_EQ(coverage(mesh, 0, 0), 0);
    }
}

TEST(TessellateFill, NonzeroRuleDecidesOverlapsAndHoles) {
    // A pentagram crosses itself: its centre winds twice and is filled.
    std::vector<double> star;
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 4 * kPi / 5;
        star.push_back(50 * std::cos(a));
        star.push_back(50 * std::sin(a));
    }
    EXPECT_EQ(coverage(fill({star}), 0.3, 0.7), 1);
    // Two circles: the inner one is a hole only when it winds the other way.
    struct Case {
        bool innerClockwise;
        int centre;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        const Mesh mesh = fill({circle(100, 64, true), circle(50, 64, c.innerClockwise)});
        EXPECT_EQ(coverage(mesh, 0.3, 0.7), c.centre);
        EXPECT_EQ(coverage(mesh, 74.6, 3.3), 1);
    }
}

TEST(TessellateFill, PointsThatAreNotNumbersDropOnlyTheirContour) {
    std::vector<double> broken = circle(30, 16, true);
    broken[5] = std::nan("");
    std::vector<double> far = circle(10, 16, true);
    for (size_t i = 0; i < far.size(); i += 2) far[i] += 100;
    const Mesh mesh = fill({broken, far, {1, 2}});
    EXPECT_EQ(coverage(mesh, 0.3, 0.7), 0);
    EXPECT_EQ(coverage(mesh, 100.3, 0.7), 1);
}

TEST(TessellateStroke, ALineIsItsWidthWithRoundCaps) {
    const std::vector<double> points = {0, 0, 100, 0};
    Mesh mesh;
    tessellateStroke({{points.data(), 2, false}}, 10, mesh);
    ASSERT_FALSE(mesh.empty());
    EXPECT_EQ(coverage(mesh, 50.3, 4.4), 1);
    EXPECT_EQ(coverage(mesh, 50.3, 5.5), 0);
    EXPECT_EQ(coverage(mesh, -4.4, 0.3), 1);  // cap
    EXPECT_EQ(coverage(mesh, 103.1, 2.9), 1); // cap
    EXPECT_EQ(coverage(mesh, 104, 4), 0);    // beyond the cap's round corner
    EXPECT_NEAR(area(mesh), 100 * 10 + kPi * 25, 2.0);
}

// Pieces overlap at every join; the union is drawn once, so a translucent
// outline stays even.
TEST(TessellateStroke, JoinsAreCoveredOnce) {
    const std::vector<double> zigzag = {0, 0, 50, 40, 100, 0, 150, 40};
    Mesh mesh;
    tessellateStroke({{zigzag.data(), 4, false}}, 6, mesh);
    for (const auto& [x, y] : {std::pair{50.1, 40.3}, {50.2, 37.6}, {100.3, 0.2}, {100.1, 2.1}, {25.3, 20.1}}) {
        EXPECT_EQ(coverage(mesh, x, y), 1) << x << "," << y;
    }
    const std::vector<double> square = {0, 0, 40, 0, 40, 40, 0, 40};
    tessellateStroke({{square.data(), 4, true}}, 2, mesh);
    EXPECT_EQ(coverage(mesh, 20.3, 0.4), 1);
    EXPECT_EQ(coverage(mesh, 0.3, 20.2), 1);  // the closing edge
    EXPECT_EQ(coverage(mesh, 20, 20), 0);
    tessellateStroke({{square.data(), 4, true}}, 0, mesh);
    EXPECT_TRUE(mesh.empty());
}

TEST(MapOntoPicture, RepeatingTilesThePicture) {
    // 30 x 10 units over a 10 x 10 picture, one unit per pixel.
    Mesh mesh = fill({{0, 0, 30, 0, 30, 10, 0, 10}});
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    mapOntoPicture(mesh, identity, 10, 10, true);
    struct Case {
        double x, y, u, v;
    };
    for (const Case c : {Case{14.3, 3.7, 0.43, 0.37}, Case{25.1, 2.6, 0.51, 0.26}, Case{2.2, 8.3, 0.22, 0.83}}) {
        double u = -1, v = -1;
        ASSERT_EQ(coverage(mesh, c.x, c.y, &u, &v), 1) << c.x << "," << c.y;
        EXPECT_NEAR(u, c.u, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-9);
    }
    for (double value : mesh.uv) EXPECT_TRUE(value >= 0 && value <= 1);
}

TEST(MapOntoPicture, WithoutRepeatTheEdgePixelsExtend) {
    Mesh mesh = fill({{-10, -10, 40, -10, 40, 40, -10, 40}});
    // Two units per picture pixel: the 10 x 10 picture covers 0..20.
    const double half[6] = {0.5, 0, 0, 0.5, 0, 0};
    mapOntoPicture(mesh, half, 10, 10, false);
    struct Case {
        double x, y, u, v;
    };
    for (const Case c : {Case{10.3, 9.1, 0.515, 0.455}, Case{-5.3, 10.7, 0, 0.535},
                         Case{30.3, 35.7, 1, 1}, Case{5.3, -5.7, 0.265, 0}}) {
        double u = -1, v = -1;
        ASSERT_EQ(coverage(mesh, c.x, c.y, &u, &v), 1) << c.x << "," << c.y;
        EXPECT_NEAR(u, c.u, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(v, c.v, 1e-9) << c.x << "," << c.y;
    }
    EXPECT_NEAR(area(mesh), 50 * 50, 1e-6);
}
