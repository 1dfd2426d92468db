/*
 * Turns a recorded list of drawing commands into flat polylines and answers bounds and hit tests
 * on them. build runs a private Builder that visits the commands in order. It flattens curves,
 * circles and round rectangles into point lists and gathers fills and strokes as pending items.
 * Each item is copied into the shared items, contours and points arrays only once it is finished,
 * so its contours, and each contour's points, sit in one contiguous run. bounds and hitTest read
 * those runs back through the firstContour/contourCount and firstPoint/pointCount indices.
 */
#include "platform/display/GraphicsGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/BitmapData.h"

namespace platform {

namespace {

// Largest distance a flattened point may stray from the true curve.
constexpr double kTolerance = 0.1;

using Polyline = std::vector<Point>;

// A chord spanning angle θ strays r(1 − cos(θ/2)) from the circle, so keeping that within
// kTolerance needs π / acos(1 − kTolerance/r) segments. The count is rounded up to a multiple of 4
// so the quarter points fall on vertices, then clamped to 8..1024. Example: r = 10 gives π /
// acos(0.99) ≈ 22.2, then ceil(5.55) · 4 = 24 segments. A radius of 0.1 or less, or a negative
// radius of that size, gets 8.
int circleSegments(double radius) {
    radius = std::abs(radius);
    if (radius <= kTolerance) return 8;
    double n = std::numbers::pi / std::acos(1.0 - kTolerance / radius);
    int segments = static_cast<int>(std::ceil(n / 4.0)) * 4;
    return std::clamp(segments, 8, 1024);
}

// Appends the quadratic curve from `from` over `control` to `anchor`
// (without its first point).
void flattenQuadratic(Polyline& out, Point from, Point control, Point anchor) {
    // This is the curve's second difference; the chord error of n equal steps is at most
    // deviation/(4n²), so n = sqrt(deviation/(4·kTolerance)). Example: (0,0) over (5,10) to (10,0)
    // gives deviation 20 and ceil(√50) = 8 steps, while a straight curve gets one step that emits
    // only the anchor.
    const double dx = from.x - 2 * control.x + anchor.x;
    const double dy = from.y - 2 * control.y + anchor.y;
    const double deviation = std::sqrt(dx * dx + dy * dy);
    int n = static_cast<int>(std::ceil(std::sqrt(deviation / (4.0 * kTolerance))));
    n = std::clamp(n, 1, 256);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        out.emplace_back(u * u * from.x + 2 * u * t * control.x + t * t * anchor.x,
                         u * u * from.y + 2 * u * t * control.y + t * t * anchor.y);
    }
}

// Appends a quarter of an ellipse centred on (cx, cy), from angle `start`
// (radians) a quarter turn on, without its first point.
void appendCorner(Polyline& out, double cx, double cy, double rx, double ry, double start) {
    // A quarter of the segments a full circle of the larger radius would get, with at least 2; a
    // zero radius still emits two points, both on the corner itself.
    const int n = std::max(2, circleSegments(std::max(rx, ry)) / 4);
    for (int i = 1; i <= n; ++i) {
        const double a = start + (std::numbers::pi / 2) * i / n;
        out.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
}

Polyline circleOutline(double x, double y, double r) {
    const int n = circleSegments(r);
    Polyline out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Quarter points come out exact, so the box of a circle is exact.
        const double a = 2.0 * std::numbers::pi * i / n;
        double cosA = std::cos(a), sinA = std::sin(a);
        // n is a multiple of 4, so this holds for i = 0, n/4, n/2 and 3n/4. With n = 24, i = 6
        // gives quarter 1, and sin/cos are replaced by exactly 1 and 0, which std::cos(π/2) does
        // not return.
        if (i * 4 % n == 0) {
            const int quarter = i * 4 / n;
            cosA = quarter == 0 ? 1.0 : quarter == 2 ? -1.0 : 0.0;
            sinA = quarter == 1 ? 1.0 : quarter == 3 ? -1.0 : 0.0;
        }
        out.emplace_back(x + r * cosA, y + r * sinA);
    }
    return out;
}

// Traces the outline clockwise in y-down coordinates: the top edge, then the top-right,
// bottom-right, bottom-left and top-left corners. The last corner ends on the top edge, and
// closing the contour joins it back to the first point. Horizontal radii are clamped to [0, half
// the width], and vertical radii (radius · ryScale) to [0, half the height]. Example: a 100×40 box
// with radius 30 keeps rx 30 but gets ry 20.
Polyline roundRectOutline(double x, double y, double w, double h, double tl, double tr,
                          double bl, double br, double ryScale) {
    const double halfW = std::abs(w) / 2, halfH = std::abs(h) / 2;
    auto rx = [&](double r) { return std::min(std::max(r, 0.0), halfW); };
    auto ry = [&](double r) { return std::min(std::max(r * ryScale, 0.0), halfH); };
    Polyline out;
    const double pi = std::numbers::pi;
    out.emplace_back(x + w - rx(tr), y);
    appendCorner(out, x + w - rx(tr), y + ry(tr), rx(tr), ry(tr), -pi / 2);
    out.emplace_back(x + w, y + h - ry(br));
    appendCorner(out, x + w - rx(br), y + h - ry(br), rx(br), ry(br), 0);
    out.emplace_back(x + rx(bl), y + h);
    appendCorner(out, x + rx(bl), y + h - ry(bl), rx(bl), ry(bl), pi / 2);
    out.emplace_back(x, y + ry(tl));
    appendCorner(out, x + rx(tl), y + ry(tl), rx(tl), ry(tl), pi);
    return out;
}

// Walks the recording the way it is drawn: a fill collects subpaths until
// it ends, lines are stroked in the line style of the moment, and the
// strokes made during a fill are drawn above it.
class Builder {
public:
    GraphicsGeometry geometry;

    // The final endFillAndStrokes flushes a fill or stroke still open at the end, so a recording
    // without endFill still produces its fill.
    void run(const std::vector<GraphicsCommand>& commands) {
        for (const GraphicsCommand& command : commands) std::visit(*this, command);
        endFillAndStrokes();
    }

    // The line drawn so far is ended first so it keeps the old style; later segments continue from
    // the pen in the new one.
    void operator()(const gfx::LineStyle& s) {
        endStrokeLine();
        strokeWidth_ = s.thickness;
        strokeColor_ = static_cast<std::uint32_t>(s.color) & 0xFFFFFF;
        strokeAlpha_ = s.alpha;
    }
    // Ending the previous fill first emits it, then its strokes. The new subpath starts at the
    // current pen, not at the origin.
    void operator()(const gfx::BeginFill& f) {
        endFillAndStrokes();
        fill_ = GeometryItem{};
        fill_->kind = GeometryItem::Kind::Fill;
        fill_->color = static_cast<std::uint32_t>(f.color) & 0xFFFFFF;
        fill_->alpha = f.alpha;
        startSubpath();
    }
    void operator()(const gfx::BeginBitmapFill& f) {
        endFillAndStrokes();
        fill_ = GeometryItem{};
        fill_->kind = GeometryItem::Kind::BitmapFill;
        fill_->bitmap = f.bitmap;
        if (f.matrix) {
            // The fill's matrix maps picture pixels to local units; the back
            // end wants the other way round.
            Matrix inverse = *f.matrix;
            // invert() works in place and reports success; when the matrix cannot be inverted, a
            // default-constructed Matrix is used instead.
            fill_->bitmapMatrix = inverse.invert() ? inverse : Matrix();
        }
        fill_->repeat = f.repeat;
        fill_->smooth = f.smooth;
        startSubpath();
    }
    void operator()(const gfx::EndFill&) { endFillAndStrokes(); }
    // startSubpath closes the fill's current subpath, so each moveTo begins a separate contour of
    // the same fill.
    void operator()(const gfx::MoveTo& m) {
        endStrokeLine();
        pen_ = Point(m.x, m.y);
        startSubpath();
    }
    void operator()(const gfx::LineTo& l) { segmentTo({Point(l.x, l.y)}); }
    // Flattening starts from the pen and emits points without it, matching what segmentTo expects.
    void operator()(const gfx::CurveTo& c) {
        Polyline points;
        flattenQuadratic(points, pen_, Point(c.controlX, c.controlY), Point(c.anchorX, c.anchorY));
        segmentTo(points);
    }
    void operator()(const gfx::DrawRect& r) {
        shape({Point(r.x, r.y), Point(r.x + r.width, r.y), Point(r.x + r.width, r.y + r.height),
               Point(r.x, r.y + r.height)});
    }
    void operator()(const gfx::DrawRoundRect& r) {
        const double ew = r.ellipseWidth / 2;
        const double eh = r.ellipseHeight.value_or(r.ellipseWidth) / 2;
        // eh / ew makes ry(ew) equal eh: ellipseWidth 20 and ellipseHeight 10 give ew 10, eh 5,
        // scale 0.5 and vertical radius 5. A zero ellipseWidth gives scale 0, so every vertical
        // radius becomes 0.
        const double scale = ew == 0 ? 0 : eh / ew;
        shape(roundRectOutline(r.x, r.y, r.width, r.height, ew, ew, ew, ew, scale));
    }
    void operator()(const gfx::DrawRoundRectComplex& r) {
        shape(roundRectOutline(r.x, r.y, r.width, r.height, r.topLeftRadius, r.topRightRadius,
                               r.bottomLeftRadius, r.bottomRightRadius, 1.0));
    }
    void operator()(const gfx::DrawCircle& c) { shape(circleOutline(c.x, c.y, c.radius)); }

private:
    bool stroking() const { return strokeWidth_.has_value(); }

    void startSubpath() {
        closeSubpath();
        subpath_.assign(1, pen_);
    }

    // A fill's open subpath is closed when it ends; its closing edge is
    // stroked too, as if drawn with lineTo.
    void closeSubpath() {
        // A subpath of fewer than 3 points encloses no area, so it is dropped; without an open
        // fill, subpaths are only discarded.
        if (!fill_ || subpath_.size() < 3) {
            subpath_.clear();
            return;
        }
        const Point first = subpath_.front(), last = subpath_.back();
        // The closing edge is added to the stroke only when the subpath does not already end where
        // it began and a line is in progress.
        if (stroking() && (first.x != last.x || first.y != last.y) && !line_.empty()) {
            line_.push_back(first);
        }
        fillContours_.push_back(subpath_);
        subpath_.clear();
    }

    // points must not be empty, since pen_ takes the last one; a line that starts here begins at
    // the old pen so its first segment is drawn.
    void segmentTo(const Polyline& points) {
        if (fill_) subpath_.insert(subpath_.end(), points.begin(), points.end());
        if (stroking()) {
            if (line_.empty()) line_.push_back(pen_);
            line_.insert(line_.end(), points.begin(), points.end());
        }
        pen_ = points.back();
    }

    // A shape is a closed contour of its own. It ends the open line, closes any open subpath,
    // becomes a separate fill contour and is stroked closed. Afterwards the pen sits on the
    // outline's first point, where a fresh subpath begins.
    void shape(const Polyline& outline) {
        if (outline.empty()) return;
        endStrokeLine();
        if (fill_) {
            closeSubpath();
            fillContours_.push_back(outline);
        }
        if (stroking()) addStroke(outline, true);
        pen_ = outline.front();
        if (fill_) subpath_.assign(1, pen_);
    }

    // A line holding only its start point draws nothing.
    void endStrokeLine() {
        if (line_.size() >= 2) addStroke(line_, false);
        line_.clear();
    }

    // Only reached while stroking, since line_ gains points only then and shapes check stroking().
    // Strokes made during a fill are held in strokesInFill_ until the fill item is emitted, so
    // they land after it and draw above; otherwise they are emitted at once.
    void addStroke(const Polyline& line, bool closed) {
        GeometryItem item;
        item.kind = GeometryItem::Kind::Stroke;
        item.color = strokeColor_;
        item.alpha = strokeAlpha_;
        item.thickness = *strokeWidth_;
        Pending pending{item, {{line, closed}}};
        auto& target = fill_ ? strokesInFill_ : finished_;
        target.push_back(std::move(pending));
        if (!fill_) flushFinished();
    }

    // The order matters. closeSubpath may add the closing edge to line_, and that line must end
    // while fill_ is still set so it is held with the fill's strokes. A fill that gathered no
    // contours emits no item, but its strokes are still emitted.
    void endFillAndStrokes() {
        closeSubpath();
        endStrokeLine();
        if (fill_ && !fillContours_.empty()) {
            Pending pending{*fill_, {}};
            for (Polyline& contour : fillContours_) pending.contours.push_back({contour, true});
            finished_.push_back(std::move(pending));
        }
        for (Pending& stroke : strokesInFill_) finished_.push_back(std::move(stroke));
        strokesInFill_.clear();
        fillContours_.clear();
        fill_.reset();
        flushFinished();
    }

    struct Pending {
        GeometryItem item;
        std::vector<std::pair<Polyline, bool>> contours;
    };

    // Indices are taken from the current array sizes, which keeps each run contiguous. Example:
    // with 2 contours and 50 points already stored, an item with contours of 4 and 8 points gets
    // firstContour 2, and those contours get firstPoint 50 and 54.
    void flushFinished() {
        for (Pending& pending : finished_) {
            GeometryItem item = pending.item;
            item.firstContour = static_cast<int>(geometry.contours.size());
            for (auto& [line, closed] : pending.contours) {
                GeometryContour contour;
                contour.firstPoint = static_cast<int>(geometry.points.size());
                contour.pointCount = static_cast<int>(line.size());
                contour.closed = closed;
                geometry.points.insert(geometry.points.end(), line.begin(), line.end());
                geometry.contours.push_back(contour);
            }
            item.contourCount = static_cast<int>(pending.contours.size());
            geometry.items.push_back(item);
        }
        finished_.clear();
    }

    Point pen_;
    // Empty while no line style with a thickness is in effect; segments then add nothing to line_.
    std::optional<double> strokeWidth_;
    std::uint32_t strokeColor_ = 0;
    double strokeAlpha_ = 1.0;
    // The open fill, empty between fills; its kind and style are final, while its contour indices
    // are set when it is flushed.
    std::optional<GeometryItem> fill_;
    Polyline subpath_;
    std::vector<Polyline> fillContours_;
    Polyline line_;
    // Strokes finished while a fill is open, held so they follow the fill item.
    std::vector<Pending> strokesInFill_;
    std::vector<Pending> finished_;
};

}  // namespace

GraphicsGeometry GraphicsGeometry::build(const std::vector<GraphicsCommand>& commands) {
    Builder builder;
    builder.run(commands);
    return std::move(builder.geometry);
}

// Points are mapped as (a·x + c·y + tx, b·x + d·y + ty). For a stroke, the four corners of a
// square of side thickness around each point are mapped instead. Example: thickness 4 at (10,10)
// adds (8,8), (8,12), (12,8) and (12,12) before mapping. A stroke of thickness 0 counts like a
// fill.
Bounds GraphicsGeometry::bounds(const Matrix& m) const {
    Bounds box;
    for (const GeometryItem& item : items) {
        const double half = item.kind == GeometryItem::Kind::Stroke ? item.thickness / 2 : 0.0;
        for (int c = item.firstContour; c < item.firstContour + item.contourCount; ++c) {
            const GeometryContour& contour = contours[c];
            for (int i = contour.firstPoint; i < contour.firstPoint + contour.pointCount; ++i) {
                const Point& p = points[i];
                if (half == 0.0) {
                    box.add(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty);
                    continue;
                }
                for (double ox : {-half, half}) {
                    for (double oy : {-half, half}) {
                        const double x = p.x + ox, y = p.y + oy;
                        box.add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
                    }
                }
            }
        }
    }
    return box;
}

bool GraphicsGeometry::hitTest(double x, double y) const {
    for (const GeometryItem& item : items) {
        // Outlines are decoration: a shape is where its fill is.
        if (item.kind == GeometryItem::Kind::Stroke) continue;
        // Nonzero winding over every contour of the fill, each closed.
        int winding = 0;
        for (int c = item.firstContour; c < item.firstContour + item.contourCount; ++c) {
            const GeometryContour& contour = contours[c];
            for (int k = 0; k < contour.pointCount; ++k) {
                const Point& a = points[contour.firstPoint + k];
                const Point& b = points[contour.firstPoint + (k + 1) % contour.pointCount];
                // An edge crossing the horizontal line through y upward, with the point to its
                // left (positive cross product), adds one; a downward crossing with the point to
                // its right subtracts one. The index wraps modulo pointCount, which closes each
                // contour. Each fill item is tested alone, and the first one with nonzero winding
                // answers true.
                if (a.y <= y) {
                    if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0) ++winding;
                } else if (b.y <= y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0) {
                    --winding;
                }
            }
        }
        if (winding != 0) return true;
    }
    return false;
}

}  // namespace platform
