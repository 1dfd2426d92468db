// Tessellator.cpp — fills, strokes and bitmap-fill mapping as triangles.
// GLU's tessellator does the hard part (self-overlapping and crossing
// contours, the nonzero rule); strokes are built as a set of small convex
// pieces, all wound the same way, and handed to the same tessellator so that
// their union comes out without overlaps.
#include "backend/opengl/Tessellator.h"

#include "backend/opengl/GluLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

// What the GLU callbacks write into while one polygon is tessellated.
struct TessTarget {
    Mesh* mesh = nullptr;
    bool failed = false;
};

// A point of a convex piece being clipped: local position and picture position.
struct ClipPoint {
    double x, y, u, v;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

// Largest distance a round join's outline may stray from the true circle.
constexpr double kJoinTolerance = 0.05;
// More cells than this per triangle and the picture is stretched instead.
constexpr long kMaxCells = 65536;

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

intptr_t toIndex(void* data) { return reinterpret_cast<intptr_t>(data); }
void* fromIndex(intptr_t index) { return reinterpret_cast<void*>(index); }

void GLAPIENTRY onVertex(void* data, void* target) {
    static_cast<TessTarget*>(target)->mesh->indices.push_back(static_cast<int>(toIndex(data)));
}

// Where contours cross, GLU asks for a new vertex.
void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* target) {
    Mesh& mesh = *static_cast<TessTarget*>(target)->mesh;
    *out = fromIndex(mesh.vertexCount());
    mesh.xy.push_back(coords[0]);
    mesh.xy.push_back(coords[1]);
}

void GLAPIENTRY onError(GLenum, void* target) { static_cast<TessTarget*>(target)->failed = true; }

// Having an edge-flag callback makes GLU give plain triangles only.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY onBegin(GLenum, void*) {}
void GLAPIENTRY onEnd(void*) {}

// None when GLU cannot be loaded.
GLUtesselator* tessellator() {
    static GLUtesselator* tess = []() -> GLUtesselator* {
        if (!loadGlu()) return nullptr;
        GLUtesselator* t = gluNewTess();
        if (t == nullptr) return nullptr;
        gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        gluTessProperty(t, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
        gluTessNormal(t, 0.0, 0.0, 1.0);
        using Callback = _GLUfuncptr;
        gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&onBegin));
        gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&onEnd));
        gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&onVertex));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&onCombine));
        gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&onError));
        gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&onEdgeFlag));
        return t;
    }();
    return tess;
}

bool finiteContour(const Polyline& line) {
    for (int i = 0; i < 2 * line.count; ++i) {
        if (!std::isfinite(line.points[i])) return false;
    }
    return true;
}

// Runs the tessellator over contours whose points are already in mesh.xy
// (each contour a range of vertex indices).
void runTessellator(Mesh& mesh, const std::vector<std::pair<int, int>>& ranges) {
    // GLU keeps pointers to the coordinates until the polygon ends.
    std::vector<GLdouble> coords(mesh.xy.size() / 2 * 3);
    for (size_t i = 0; i < mesh.xy.size() / 2; ++i) {
        coords[3 * i] = mesh.xy[2 * i];
        coords[3 * i + 1] = mesh.xy[2 * i + 1];
        coords[3 * i + 2] = 0.0;
    }
    TessTarget target{&mesh, false};
    GLUtesselator* tess = tessellator();
    if (tess == nullptr) {
        mesh.indices.clear();
        return;
    }
    gluTessBeginPolygon(tess, &target);
    for (const auto& [first, count] : ranges) {
        gluTessBeginContour(tess);
        for (int i = first; i < first + count; ++i) {
            gluTessVertex(tess, &coords[3 * static_cast<size_t>(i)], fromIndex(i));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    if (target.failed || mesh.indices.size() % 3 != 0) mesh.indices.clear();
}

double signedArea(const std::vector<double>& xy, int first, int count) {
    double area = 0.0;
    for (int i = 0; i < count; ++i) {
        const int j = first + i, k = first + (i + 1) % count;
        area += xy[2 * j] * xy[2 * k + 1] - xy[2 * k] * xy[2 * j + 1];
    }
    return area / 2;
}

// Appends a convex piece wound counter-clockwise (in y-down terms, one way
// for all of them), so the nonzero rule gives the union of the pieces.
void addPiece(Mesh& mesh, std::vector<std::pair<int, int>>& ranges,
              const std::vector<double>& piece) {
    const int first = mesh.vertexCount();
    const int count = static_cast<int>(piece.size() / 2);
    mesh.xy.insert(mesh.xy.end(), piece.begin(), piece.end());
    if (signedArea(mesh.xy, first, count) < 0) {
        for (int i = 0; i < count / 2; ++i) {
            const int a = first + i, b = first + count - 1 - i;
            std::swap(mesh.xy[2 * a], mesh.xy[2 * b]);
            std::swap(mesh.xy[2 * a + 1], mesh.xy[2 * b + 1]);
        }
    }
    ranges.emplace_back(first, count);
}

int joinSegments(double radius) {
    if (radius <= kJoinTolerance) return 6;
    const double n = std::numbers::pi / std::acos(1.0 - kJoinTolerance / radius);
    return std::clamp(static_cast<int>(std::ceil(n)), 6, 64);
}

// Sutherland–Hodgman against one axis-aligned edge in picture space:
// keeps the side where (axis value - limit) * side >= 0.
void clipAgainst(std::vector<ClipPoint>& poly, bool onU, double limit, double side,
                 std::vector<ClipPoint>& scratch) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const ClipPoint& p = poly[i];
        const ClipPoint& q = poly[(i + 1) % n];
        const double dp = ((onU ? p.u : p.v) - limit) * side;
        const double dq = ((onU ? q.u : q.v) - limit) * side;
        if (dp >= 0) scratch.push_back(p);
        if ((dp >= 0) != (dq >= 0)) {
            const double t = dp / (dp - dq);
            scratch.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.u + t * (q.u - p.u),
                               p.v + t * (q.v - p.v)});
        }
    }
    poly.swap(scratch);
}

}  // namespace

void tessellateFill(const std::vector<Polyline>& contours, Mesh& out) {
    out = Mesh();
    std::vector<std::pair<int, int>> ranges;
    for (const Polyline& line : contours) {
        if (line.count < 3 || !finiteContour(line)) continue;
        ranges.emplace_back(out.vertexCount(), line.count);
        out.xy.insert(out.xy.end(), line.points, line.points + 2 * line.count);
    }
    if (!ranges.empty()) runTessellator(out, ranges);
}

void tessellateStroke(const std::vector<Polyline>& lines, double width, Mesh& out) {
    out = Mesh();
    const double half = width / 2;
    if (!(half > 0) || !std::isfinite(half)) return;
    const int roundSteps = joinSegments(half);
    std::vector<std::pair<int, int>> ranges;
    std::vector<double> piece;
    auto addDisc = [&](double cx, double cy) {
        piece.clear();
        for (int k = 0; k < roundSteps; ++k) {
            const double angle = 2 * std::numbers::pi * k / roundSteps;
            piece.push_back(cx + half * std::cos(angle));
            piece.push_back(cy + half * std::sin(angle));
        }
        addPiece(out, ranges, piece);
    };
    for (const Polyline& line : lines) {
        if (line.count < 1 || !finiteContour(line)) continue;
        const double* p = line.points;
        const int segments = line.closed && line.count > 2 ? line.count : line.count - 1;
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % line.count;
            const double x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * j], y1 = p[2 * j + 1];
            const double length = std::hypot(x1 - x0, y1 - y0);
            if (length == 0) continue;
            const double nx = -(y1 - y0) / length * half, ny = (x1 - x0) / length * half;
            piece = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
            addPiece(out, ranges, piece);
        }
        // Round joins at every point; at the ends of an open line, round caps.
        for (int i = 0; i < line.count; ++i) addDisc(p[2 * i], p[2 * i + 1]);
    }
    if (!ranges.empty()) runTessellator(out, ranges);
}

void mapOntoPicture(Mesh& mesh, const double m[6], int width, int height, bool repeat) {
    Mesh cut;
    if (width <= 0 || height <= 0) {
        mesh = cut;
        return;
    }
    const double w = width, h = height;
    std::vector<ClipPoint> poly, scratch, cell;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        ClipPoint corners[3];
        double minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const int i = mesh.indices[t + k];
            const double x = mesh.xy[2 * i], y = mesh.xy[2 * i + 1];
            corners[k] = {x, y, m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
            minU = std::min(minU, corners[k].u);
            maxU = std::max(maxU, corners[k].u);
            minV = std::min(minV, corners[k].v);
            maxV = std::max(maxV, corners[k].v);
        }
        if (!std::isfinite(minU + maxU + minV + maxV)) continue;
        // The grid lines the triangle must be cut along: every tile edge when
        // repeating, else the picture's own four edges.
        std::vector<double> cutsU, cutsV;
        if (repeat) {
            const double firstU = std::floor(minU / w), lastU = std::floor(maxU / w);
            const double firstV = std::floor(minV / h), lastV = std::floor(maxV / h);
            if ((lastU - firstU + 1) * (lastV - firstV + 1) <= kMaxCells) {
                for (double k = firstU; k <= lastU + 1; ++k) cutsU.push_back(k * w);
                for (double k = firstV; k <= lastV + 1; ++k) cutsV.push_back(k * h);
            } else {
                cutsU = {minU, maxU};
                cutsV = {minV, maxV};
            }
        } else {
            cutsU = {std::min(minU, 0.0), 0.0, w, std::max(maxU, w)};
            cutsV = {std::min(minV, 0.0), 0.0, h, std::max(maxV, h)};
        }
        for (size_t a = 0; a + 1 < cutsU.size(); ++a) {
            if (cutsU[a + 1] <= minU || cutsU[a] >= maxU) continue;
            for (size_t b = 0; b + 1 < cutsV.size(); ++b) {
                if (cutsV[b + 1] <= minV || cutsV[b] >= maxV) continue;
                cell.assign(corners, corners + 3);
                clipAgainst(cell, true, cutsU[a], 1, scratch);
                if (cell.size() >= 3) clipAgainst(cell, true, cutsU[a + 1], -1, scratch);
                if (cell.size() >= 3) clipAgainst(cell, false, cutsV[b], 1, scratch);
                if (cell.size() >= 3) clipAgainst(cell, false, cutsV[b + 1], -1, scratch);
                if (cell.size() < 3) continue;
                // Within one cell the picture position maps to texture
                // coordinates by one shift (repeat) or one clamp (edges).
                const double originU = repeat ? std::floor((cutsU[a] + cutsU[a + 1]) / 2 / w) * w : 0;
                const double originV = repeat ? std::floor((cutsV[b] + cutsV[b + 1]) / 2 / h) * h : 0;
                const int first = cut.vertexCount();
                for (const ClipPoint& p : cell) {
                    cut.xy.push_back(p.x);
                    cut.xy.push_back(p.y);
                    const double u = repeat ? p.u - originU : std::clamp(p.u, 0.0, w);
                    const double v = repeat ? p.v - originV : std::clamp(p.v, 0.0, h);
                    cut.uv.push_back(std::clamp(u / w, 0.0, 1.0));
                    cut.uv.push_back(std::clamp(v / h, 0.0, 1.0));
                }
                for (int k = 1; k + 1 < static_cast<int>(cell.size()); ++k) {
                    cut.indices.insert(cut.indices.end(), {first, first + k, first + k + 1});
                }
            }
        }
    }
    mesh = std::move(cut);
}

}  // namespace lime
