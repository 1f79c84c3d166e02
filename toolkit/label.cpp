#include "toolkit/label.h"

#include "toolkit/colors.h"
#include "toolkit/form.h"
#include "toolkit/label_stand_in.h"
#include "toolkit/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// Together with `DisabledShadow`, this gives a disabled label an engraved look: the text is drawn
// in this colour one pixel down and right, and then in the shadow colour on top.
const QColor DisabledHighlight(255, 255, 255);
const QColor DisabledShadow(128, 128, 128);

// Each lambda holds `label` by reference and is valid only while the label lives. `textInWindow`
// goes through `TextRect()`, so it may build the layout when first called.
LabelStandIn::Asks standInAsks(TLabel &label)
{
    return {.caption = [&label]() -> const std::string & { return label.Caption(); },
            .textInWindow = [&label] { return label.Owner()->WindowRect(label.TextRect()); },
            .keyboardUsedInWindow = [&label] { return label.Owner()->KeyboardUsed(); },
            .press = [&label] { label.Owner()->PressLink(&label); }};
}

} // namespace

TLabel::TLabel(TForm *owner, const ComponentProps &props)
    : TGraphicControl(owner, props)
    , caption_(props.caption)
    , font_(props.font)
    , alignment_(props.alignment)
    , autoSize_(props.autoSize)
    , transparent_(props.transparent)
    , elidePaths_(props.elidePaths)
{
    adjustSize();
    standIn_ = new LabelStandIn(owner->Handle(), Name, standInAsks(*this));
    standIn_->LookChanged(toQColor(font_.Color));
    placeStandIn();
}

TLabel::~TLabel()
{
    delete standIn_;
}

void TLabel::Loaded()
{
    placeStandIn(); // the click action is bound now, and the window's title label known
}

void TLabel::FirstShown()
{
    if (sizeOwed_ && adjustSize())
        placeStandIn();
}

void TLabel::SetVisible(bool visible)
{
    // The base runs first so that `adjustSize()` reads the new visibility. Hiding the label leaves
    // `sizeOwed_` set, and nothing is measured.
    TGraphicControl::SetVisible(visible);
    if (sizeOwed_ && adjustSize())
        Invalidate();
    placeStandIn();
}

void TLabel::SetEnabled(bool enabled)
{
    TGraphicControl::SetEnabled(enabled);
    placeStandIn();
}

void TLabel::FollowZoom()
{
    placeStandIn();
}

void TLabel::FontsChanged()
{
    layOutAgain();
}

void TLabel::layOutAgain()
{
    // The cache is dropped before the first `Invalidate()`, which repaints the old bounds, so the
    // next paint rebuilds the lines with the new caption or fonts.
    layout_.reset();
    Invalidate();
    // What an auto-sized label covers now is drawn too.
    if (adjustSize()) {
        Invalidate();
        placeStandIn();
    }
}

void TLabel::placeStandIn()
{
    standIn_->Follow({.box = owner_->WindowRect(BoundsRect()), .link = bool(OnClick), .shown = Visible(),
                      .usable = Enabled(), .namesWindow = owner_->TitleLabel() == this});
}

void TLabel::SetCaption(const std::string &caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    layOutAgain();
    standIn_->CaptionChanged();
}

void TLabel::SetFontColor(TColor color)
{
    if (color == font_.Color)
        return;
    font_.Color = color;
    Invalidate();
    standIn_->LookChanged(toQColor(color));
}

bool TLabel::adjustSize()
{
    if (!autoSize_)
        return false;
    // This is recomputed on every call, so a label that has become visible is measured now and its
    // owed size cleared.
    sizeOwed_ = !Visible() || !owner_->FirstShowDone();
    if (sizeOwed_)
        return false;
    const QFontMetrics metrics(toQFont(font_));
    // An empty caption is measured as one blank, so the label keeps a height.
    const QString measured = caption_.empty() ? QStringLiteral(" ") : toDisplay(caption_);
    const std::vector<DrawnLine> lines = drawnLines(measured);
    int width = 0;
    for (const DrawnLine &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line.text));
    // The position is kept and only the size changes. Two lines at a metrics height of 15 give a
    // height of 30, and the width is the widest line's advance.
    const TRect fitted{Left(), Top(), width, int(lines.size()) * metrics.height()};
    if (fitted == BoundsRect())
        return false;
    SetBounds(fitted);
    return true;
}

const TLabel::Layout &TLabel::layout()
{
    if (layout_)
        return *layout_;
    Layout &made = layout_.emplace();
    made.font = toQFont(font_);
    const QFontMetrics metrics(made.font);
    made.lineHeight = metrics.height();
    made.underlineOffset = metrics.ascent() + metrics.underlinePos();
    // A font may report a line width of 0, which would draw no underline at all.
    made.underlineWidth = std::max(1, metrics.lineWidth());
    for (DrawnLine drawn : drawnLines(toDisplay(caption_))) {
        // Measuring shapes the whole line: a status line that changes every
        // frame is measured once unless it is elided.
        int width = metrics.horizontalAdvance(drawn.text);
        // Only labels marked to elide paths are shortened, and only lines wider than the label.
        // The underline is dropped because eliding moves the characters.
        if (elidePaths_ && width > Width()) {
            drawn.text = elideKeepingFileName(drawn.text, metrics, Width());
            drawn.underline = -1;
            width = metrics.horizontalAdvance(drawn.text);
        }
        Layout::Line &line = made.lines.emplace_back();
        line.text.setText(drawn.text);
        line.text.setTextFormat(Qt::PlainText);
        line.text.setPerformanceHint(QStaticText::AggressiveCaching);
        line.text.prepare(QTransform(), made.font);
        line.width = width;
        // The underline runs from the advance of the text before the marked character to that plus
        // the character's own advance.
        if (drawn.underline >= 0 && drawn.underline < drawn.text.size()) {
            line.underlineFrom = metrics.horizontalAdvance(drawn.text.left(drawn.underline));
            line.underlineTo = line.underlineFrom + metrics.horizontalAdvance(drawn.text[drawn.underline]);
        }
    }
    return made;
}

int TLabel::lineLeft(int lineWidth) const
{
    // Integer division puts an odd remainder on the right: a line of 50 in a label of 101 starts
    // at 25.
    if (alignment_ == taCenter)
        return (Width() - lineWidth) / 2;
    if (alignment_ == taRightJustify)
        return Width() - lineWidth;
    return 0;
}

TRect TLabel::TextRect()
{
    const Layout &text = layout();
    // The extent starts inverted, so the loop's min and max find it. There is always at least one
    // line.
    int left = Width();
    int right = 0;
    for (const Layout::Line &line : text.lines) {
        left = std::min(left, lineLeft(line.width));
        right = std::max(right, lineLeft(line.width) + line.width);
    }
    // A line wider than the label, aligned right or centred, starts left of 0, and is clipped here
    // as it is when drawn.
    left = std::max(left, 0);
    right = std::min(right, Width());
    const int height = std::min(int(text.lines.size()) * text.lineHeight, Height());
    return {Left() + left, Top(), std::max(right - left, 0), height};
}

QString TLabel::DrawnText()
{
    QStringList lines;
    for (const Layout::Line &line : layout().lines)
        lines << line.text.text();
    return lines.join(u'\n');
}

void TLabel::Paint(QPainter &painter)
{
    // An opaque label first clears its box to the form's colour, so a shorter caption leaves no
    // trace of the old one.
    if (!transparent_)
        painter.fillRect(0, 0, Width(), Height(), toQColor(owner_->Color()));
    const Layout &text = layout();
    painter.setFont(text.font);
    auto drawAt = [&](int dx, int dy, const QColor &colour) {
        painter.setPen(colour);
        int top = dy;
        for (const Layout::Line &line : text.lines) {
            const int x = dx + lineLeft(line.width);
            // Placed by its top left, where drawText takes the baseline.
            painter.drawStaticText(x, top, line.text);
            // A line with no marked character keeps both ends at 0 and draws no underline.
            if (line.underlineTo > line.underlineFrom)
                painter.fillRect(x + line.underlineFrom, top + text.underlineOffset,
                                 line.underlineTo - line.underlineFrom, text.underlineWidth, colour);
            top += text.lineHeight;
        }
    };

    if (Enabled()) {
        drawAt(0, 0, toQColor(font_.Color));
    } else {
        drawAt(1, 1, DisabledHighlight);
        drawAt(0, 0, DisabledShadow);
    }
}
