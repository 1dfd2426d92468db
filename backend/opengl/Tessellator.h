// Tessellator.h — turns flattened contours into triangles, once per shape:
// fills through GLU's tessellator with the nonzero winding rule (a ring that
// overlaps itself is filled whole), strokes as the union of their segments
// and round joins (so a translucent line never darkens where it bends), and
// bitmap fills cut along the picture's edges so that every piece maps onto
// the picture with plain texture coordinates. Pure CPU, no SDL.
#pragma once

#include <vector>

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// A run of points (x0, y0, x1, y1, ...) in local units.
struct Polyline {
    const double* points = nullptr;
    int count = 0;
    bool closed = true;
};

// Indexed triangles in local units.
struct Mesh {
    std::vector<double> xy;        // x0, y0, x1, y1, ...
    std::vector<double> uv;        // texture coordinates 0..1, bitmap fills only
    std::vector<int> indices;      // three per triangle

    int vertexCount() const { return static_cast<int>(xy.size() / 2); }
    bool empty() const { return indices.empty(); }
};

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// Fills the closed contours by the nonzero winding rule into `out` (which is
// cleared first). Points that are not finite drop their contour.
void tessellateFill(const std::vector<Polyline>& contours, Mesh& out);

// The area covered by lines `width` units wide along the polylines, with
// round joins and caps, as triangles that never overlap.
void tessellateStroke(const std::vector<Polyline>& lines, double width, Mesh& out);

// Cuts a mesh along the edges of a picture of `width` x `height` pixels and
// sets every vertex's texture coordinates. `toPicture` {a, b, c, d, tx, ty}
// maps local units to picture pixels. Repeating tiles the picture; otherwise
// the picture's edge pixels extend outwards.
void mapOntoPicture(Mesh& mesh, const double toPicture[6], int width, int height, bool repeat);

}  // namespace lime
