#pragma once

#include "toolkit/control.h"

#include <QFont>
#include <QImage>
#include <QStaticText>
#include <optional>
#include <vector>

// A text label. It draws its caption from the top of its rectangle, aligned,
// without wrapping and clipped; tabs are expanded and a line feed starts a
// line; a single "&" underlines the next character and "&&" draws one "&".
class TLabel : public TGraphicControl {
public:
    TLabel(TForm *owner, const ComponentProps &props);

    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);

    const TFont &Font() const { return font_; }
    TColor FontColor() const { return font_.Color; }
    void SetFontColor(TColor color); // the same colour again repaints nothing

    TAlignment Alignment() const { return alignment_; }
    bool AutoSize() const { return autoSize_; }
    bool Transparent() const { return transparent_; }

    // Where the caption is drawn, in the form's coordinates: the lines'
    // extent as aligned in the label, clipped to it.
    TRect TextRect();

    void Paint(QPainter &painter) override;

private:
    // The caption laid out for drawing, made at the first paint after a
    // change: a window drawn every frame shapes its texts once.
    struct Layout {
        struct Line {
            QStaticText text;
            int width = 0;
            int underlineFrom = 0; // the underlined character's span, if any
            int underlineTo = 0;
        };
        QFont font;
        int lineHeight = 0;
        int underlineOffset = 0; // below the baseline
        int underlineWidth = 1;
        std::vector<Line> lines;
    };
    const Layout &layout();
    // Where a line of that width starts, by the label's alignment.
    int lineLeft(int lineWidth) const;
    // Fits an auto-sized label to its caption; true when its bounds changed.
    bool adjustSize();

    std::optional<Layout> layout_;
    std::string caption_;
    TFont font_;
    TAlignment alignment_;
    bool autoSize_;
    bool transparent_;
};

// A picture from the program's resources, drawn at its own size at the
// control's top left or centred in it, never stretched. On a window of
// device pixel ratio 1.5 or more it is the resource's double-size version,
// NAME@2x.png beside NAME.png, where there is one, drawn at the same size.
class TImage : public TGraphicControl {
public:
    TImage(TForm *owner, const ComponentProps &props);

    // Read on first use: the pictures of windows that stay hidden are never
    // decoded, which keeps start-up short. Its device pixel ratio is 2 for
    // the double-size version.
    const QImage &Picture() const;
    // Where the picture is drawn, in the form's coordinates and the design's
    // pixels.
    TRect PictureRect() const;
    void Paint(QPainter &painter) override;

private:
    bool windowWantsDoubleSize() const;
    QImage loadForWindow() const;

    QString source_;
    mutable QImage picture_;
    mutable bool loaded_ = false;
    bool center_;
};
