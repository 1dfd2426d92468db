/*
 * Holds a text field's content as runs of plain or bold text and hands them to the back end to
 * measure and draw. setText and setHtmlText replace the runs and call layout. layout marks the
 * native copy stale, reports the change and, unless autoSize is NONE, resizes the box to the
 * measured text plus a gutter on each side. Colour and background setters only mark the copy
 * stale. The native text object is made on first render and refreshed there only when stale, so
 * many changes between frames cost one upload.
 */
#include "platform/text/TextField.h"

#include <vector>

#include "platform/native/Native.h"
#include "platform/render/RenderContext.h"
#include "platform/text/HtmlText.h"

namespace platform {

namespace {

// Each entry points into a run's string buffer, so the array is valid only while `runs` is alive
// and unchanged. The colour keeps its low 24 bits, e.g. -1 becomes 0xFFFFFF.
std::vector<LimeTextRun> nativeRuns(const std::vector<TextField::Run>& runs, int color) {
    std::vector<LimeTextRun> out;
    out.reserve(runs.size());
    for (const TextField::Run& run : runs) {
        out.push_back({run.text.c_str(), run.bold ? 1 : 0, static_cast<std::uint32_t>(color) & 0xFFFFFF});
    }
    return out;
}

}  // namespace

TextField::TextField() = default;

TextField::~TextField() { native::releaseText(nativeHandle_); }

void TextField::setAutoSize(TextFieldAutoSize mode) {
    autoSize_ = mode;
    layout();
}

void TextField::setBackground(bool on) {
    background_ = on;
    nativeDirty_ = true;
}

void TextField::setBackgroundColor(int color) {
    backgroundColor_ = color;
    nativeDirty_ = true;
}

std::shared_ptr<TextFormat> TextField::defaultTextFormat() const {
    auto format = std::make_shared<TextFormat>();
    format->setBold(defaultBold_);
    format->setSize(size_);
    format->setColor(color_);
    return format;
}

// Only the values the format sets are copied. Nothing is remeasured or marked for upload, and runs
// already made keep their bold.
void TextField::setDefaultTextFormat(const std::shared_ptr<TextFormat>& format) {
    if (!format) return;
    if (format->bold()) defaultBold_ = *format->bold();
    if (format->size()) size_ = *format->size();
    if (format->color()) color_ = *format->color();
}

std::string TextField::text() const {
    std::string all;
    for (const Run& run : runs_) all += run.text;
    return all;
}

// Empty text leaves no runs at all rather than one empty run.
void TextField::setText(const std::string& text) {
    runs_.clear();
    if (!text.empty()) runs_.push_back({text, defaultBold_});
    htmlSet_ = false;
    layout();
}

std::string TextField::htmlText() const { return htmlSet_ ? html_ : escapeHtmlText(text()); }

void TextField::setHtmlText(const std::string& html) {
    runs_ = parseHtmlText(html, defaultBold_);
    html_ = html;
    htmlSet_ = true;
    layout();
}

void TextField::setTextColor(int color) {
    color_ = color;
    nativeDirty_ = true;
}

// With NONE the box keeps its size, 100 by 100 unless measured before. Any other mode fits it,
// e.g. text measured 60 by 14 gives a 64 by 18 box.
void TextField::layout() {
    nativeDirty_ = true;
    contentChanged();
    if (autoSize_ == TextFieldAutoSize::NONE) return;
    double width = 0.0, height = 0.0;
    const auto runs = nativeRuns(runs_, color_);
    LIME(lime_text_measure)(runs.data(), static_cast<int>(runs.size()), size_, &width, &height);
    boxWidth_ = width + 2 * kGutter;
    boxHeight_ = height + 2 * kGutter;
}

bool TextField::hitTestOwnContent(double x, double y) const {
    return x >= 0 && y >= 0 && x < boxWidth_ && y < boxHeight_;
}

// The four corners go through the matrix, so a rotated or skewed box yields the axis-aligned box
// around them.
Bounds TextField::ownBounds(const Matrix& m) const {
    Bounds box;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {boxWidth_, 0.0}, {0.0, boxHeight_},
                               {boxWidth_, boxHeight_}}) {
        box.add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
    }
    return box;
}

void TextField::renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const {
    if (nativeHandle_ == nullptr) {
        nativeHandle_ = LIME(lime_text_create)();
        nativeDirty_ = true;
    }
    if (nativeDirty_) {
        const auto runs = nativeRuns(runs_, color_);
        LIME(lime_text_set)(nativeHandle_, runs.data(), static_cast<int>(runs.size()), size_,
                            boxWidth_, boxHeight_, kGutter, background_ ? 1 : 0,
                            static_cast<std::uint32_t>(backgroundColor_) & 0xFFFFFF);
        nativeDirty_ = false;
    }
    context.drawText(nativeHandle_, world, alpha);
}

}  // namespace platform
