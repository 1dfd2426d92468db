// TextField.h — a box of text drawn by the back end's sans-serif face.
//
// The text is a list of runs, each bold or not, in one size. `htmlText`
// honours <b>…</b> and the five basic entities and ignores other tags.
// With autoSize LEFT the box fits the text as soon as the text is set:
// its width and height are the measured text plus a 2-pixel gutter on
// every side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/text/TextFormat.h"

namespace platform {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

class TextField : public DisplayObject {
public:
    struct Run {
        std::string text;
        bool bold = false;
    };

    static constexpr double kGutter = 2.0;

    TextField();
    ~TextField() override;

    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize mode);
    bool background() const { return background_; }
    void setBackground(bool on);
    int backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(int color);
    bool selectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }

    // Applies to text set after it.
    std::shared_ptr<TextFormat> defaultTextFormat() const;
    void setDefaultTextFormat(const std::shared_ptr<TextFormat>& format);

    std::string text() const;
    void setText(const std::string& text);
    // The HTML last set, or the plain text escaped when text was set plainly.
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    // Recolours all of the current text.
    int textColor() const { return color_; }
    void setTextColor(int color);

    const std::vector<Run>& runs() const { return runs_; }
    double fontSize() const { return size_; }

    // The size of the box, before this object's transform.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }

    bool hasOwnContent() const override { return true; }
    bool hitTestOwnContent(double x, double y) const override;
    void renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const override;

protected:
    Bounds ownBounds(const Matrix& toTarget) const override;

private:
    void layout();

    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool background_ = false;
    int backgroundColor_ = 0xFFFFFF;
    bool selectable_ = true;
    bool defaultBold_ = false;
    double size_ = 12.0;
    int color_ = 0x000000;
    std::vector<Run> runs_;
    std::string html_;
    bool htmlSet_ = false;
    double boxWidth_ = 100.0;
    double boxHeight_ = 100.0;

    mutable void* nativeHandle_ = nullptr;
    mutable bool nativeDirty_ = true;
};

}  // namespace platform
