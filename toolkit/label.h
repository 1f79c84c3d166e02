#pragma once

#include "toolkit/control.h"

#include <QFont>
#include <QStaticText>
#include <optional>
#include <vector>

// A text label. It draws its caption from the top of its rectangle, aligned,
// without wrapping and clipped; tabs are expanded and a line feed starts a
// line; a single "&" underlines the next character and "&&" draws one "&".
class LabelStandIn;

class TLabel : public TGraphicControl {
public:
    TLabel(TForm *owner, const ComponentProps &props);
    ~TLabel() override;

    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);

    TColor FontColor() const { return font_.Color; }
    void SetFontColor(TColor color); // the same colour again repaints nothing

    // Where the caption is drawn, in the form's coordinates: the lines'
    // extent as aligned in the label, clipped to it.
    TRect TextRect();
    // The caption's lines as drawn, joined by line feeds: a label that elides
    // shows less than its caption.
    QString DrawnText();

    void Paint(QPainter &painter) override;
    void Loaded() override;
    void FirstShown() override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void FollowZoom() override;
    void FontsChanged() override;

    const TFont &Font() const { return font_; }

    // The widget that stands for the label before the keyboard and a screen
    // reader.
    LabelStandIn *StandIn() const { return standIn_; }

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
    // A label not to be seen yet is fitted when it is first to be seen:
    // measuring loads its face, which a window not yet shown, or a hidden
    // label, must not cost the start.
    bool adjustSize();
    // Tells the stand-in where the label lies now and what it is.
    void placeStandIn();
    // Lays the caption out anew and draws it, fitting an auto-sized label.
    void layOutAgain();

    std::optional<Layout> layout_;
    std::string caption_;
    TFont font_;
    TAlignment alignment_;
    bool autoSize_;
    bool sizeOwed_ = false; // fitted when it is first to be seen
    bool transparent_;
    bool elidePaths_;
    LabelStandIn *standIn_; // a child of the form's window, deleted with the label
};
