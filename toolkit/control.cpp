#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/font_session.h"
#include "toolkit/form.h"
#include "toolkit/text.h"

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <algorithm>

namespace {

// Holds a put-off widget's place among its form's widgets, in stacking and
// focus order; it never shows itself.
QWidget *placeHolder(QWidget *form)
{
    auto *slot = new QWidget(form);
    slot->hide();
    slot->setFocusPolicy(Qt::TabFocus); // else Qt places nothing after it in the focus chain
    return slot;
}

} // namespace

TControl::TControl(TForm *owner, const ComponentProps &props)
    : Name(props.name)
    , owner_(owner)
    , bounds_(props.bounds)
    , visible_(props.visible)
{
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

TGraphicControl::TGraphicControl(TForm *owner, const ComponentProps &props)
    : TControl(owner, props)
{
}

void TGraphicControl::Invalidate()
{
    owner_->Handle()->update(owner_->WindowRect(bounds_));
}

void TGraphicControl::RepaintAtDisplayRate(const std::function<void()> &beforeDrawing)
{
    if (!owner_->Handle()->isVisible() || !Application->Frames().TakeFrame(2))
        return;
    if (beforeDrawing)
        beforeDrawing();
    owner_->Handle()->repaint(owner_->WindowRect(bounds_));
}

bool TGraphicControl::HotAt(int x, int y) const
{
    return bounds_.contains(x, y) || (drawnPlate_ && drawnPlate_().contains(x, y));
}

void TGraphicControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    TControl::SetVisible(visible);
    Invalidate();
}

void TGraphicControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    TControl::SetEnabled(enabled);
    Invalidate();
}

TWinControl::TWinControl(TForm *owner, const ComponentProps &props, QWidget *widget)
    : TControl(owner, props)
    , font_(props.font)
    , color_(props.color)
    , accessibleName_(props.accessibleName)
{
    adopt(widget);
}

TWinControl::TWinControl(TForm *owner, const ComponentProps &props)
    : TControl(owner, props)
    , font_(props.font)
    , color_(props.color)
    , accessibleName_(props.accessibleName)
    , slot_(placeHolder(owner->Handle()))
{
    // Where the widget will be, for the order of reading.
    slot_->setGeometry(windowGeometry());
}

TWinControl::~TWinControl()
{
    delete slot_;
}

QWidget *TWinControl::Widget() const
{
    if (!widget_) {
        useDesktopFonts(); // a widget draws in the desktop's faces
        auto *self = const_cast<TWinControl *>(this);
        self->adopt(self->MakeWidget());
        widget_->stackUnder(slot_);
        QWidget::setTabOrder(slot_, widget_);
        delete self->slot_;
        self->slot_ = nullptr;
    }
    return widget_;
}

void TWinControl::FirstShown()
{
    if (visible_)
        Widget();
}

void TWinControl::Mapped()
{
    if (widget_)
        nameForScreenReader();
}

// Naming a widget tells Qt's accessibility of the change, and asking whether
// anyone listens starts its bridge, which connects to the session bus and
// waits for it. A window's widgets are named once it has asked to be mapped,
// so that the first window appears without that wait; a screen reader reads
// the names when the window appears to it, after the mapping.
void TWinControl::nameForScreenReader()
{
    if (accessibleName_ && widget_->accessibleName().isEmpty())
        widget_->setAccessibleName(QString::fromUtf8(accessibleName_));
}

void TWinControl::adopt(QWidget *widget)
{
    widget_ = widget;
    widget_->setObjectName(QString::fromStdString(Name));
    if (widget_->window()->isVisible())
        nameForScreenReader();
    widget_->setGeometry(windowGeometry());
    if (color_ != clDefault) {
        QPalette palette = widget_->palette();
        const QColor background = toQColor(color_);
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
        widget_->setPalette(palette);
        widget_->setAutoFillBackground(true);
    }
    widget_->setEnabled(enabled_);
    widget_->setVisible(visible_);
}

void TWinControl::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    if (widget_ || visible)
        Widget()->setVisible(visible);
}

void TWinControl::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
    if (widget_)
        widget_->setEnabled(enabled);
}

QRect TWinControl::windowGeometry() const
{
    return owner_->WindowRect(bounds_) & owner_->Handle()->rect();
}

QFont TWinControl::windowFont() const
{
    QFont font = toQFont(font_);
    if (owner_->Zoom() != 1)
        font.setPixelSize(std::max(1, qRound(font_.Height * owner_->Zoom())));
    return font;
}

void TWinControl::FollowZoom()
{
    if (!widget_) {
        slot_->setGeometry(windowGeometry());
        return;
    }
    widget_->setGeometry(windowGeometry());
    widget_->setFont(windowFont());
}
