#pragma once

#include "toolkit/types.h"

#include <functional>
#include <string>

class QFont;
class QPainter;
class QRect;
class QWidget;
class TForm;

// What a window design says of one component; each kind reads what it needs.
// A design's row (toolkit/form_design.h) gives it with designated initialisers:
// the name and the bounds always, the rest where the design departs from these.
struct ComponentProps {
    std::string name;
    TRect bounds;
    std::string caption = {}; // a label's caption, an edit box's text, a picture's resource path
    TFont font = {};
    TColor color = clDefault; // background of windowed controls
    TAlignment alignment = taLeftJustify;
    bool autoSize = false;
    bool transparent = true;
    bool visible = true;
    bool center = false; // a picture centred in its control
    int itemHeight = 0;
    int tabOrder = -1;
    // A label whose text may be a message with a path: too wide, it keeps
    // its start and the file's name and elides the folders between.
    bool elidePaths = false;
    // What a screen reader calls a windowed control that shows no text of
    // its own.
    const char *accessibleName = nullptr;
};

// Everything placed on a form.
class TControl : public TObject {
public:
    TControl(TForm *owner, const ComponentProps &props);

    const std::string Name;
    TForm *Owner() const { return owner_; }

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    const TRect &BoundsRect() const { return bounds_; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // Runs once every control of the form's design exists, still while the
    // design loads; a control reads what it takes from the system here. A
    // failure ends the loading and is reported by the form's creation.
    virtual void Loaded() {}
    // Runs when the form is first shown, just before it maps: a control
    // reads or makes here what only a shown window needs. A failure is
    // reported and the form shows all the same.
    virtual void FirstShown() {}
    // Runs each time the form has asked to be mapped: a control tells a
    // screen reader here what it must not tell of a hidden window.
    virtual void Mapped() {}
    // Runs when the form's zoom or size changes (TForm::Zoom()): a control
    // with a widget of its own, or a stand-in's, places it again.
    virtual void FollowZoom() {}
    // Runs when the faces the program draws with have changed under a shown
    // form: a control that measured or laid out text does it again.
    virtual void FontsChanged() {}

protected:
    // For a control that sizes itself (an auto-sized label); it redraws what
    // it covers itself.
    void SetBounds(const TRect &bounds) { bounds_ = bounds; }

    TForm *owner_;
    TRect bounds_;
    bool visible_;
    bool enabled_ = true;
};

// A control without a window of its own: its form draws it and hands it the
// mouse events that fall on it.
class TGraphicControl : public TControl {
public:
    TGraphicControl(TForm *owner, const ComponentProps &props);

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseDown;
    TNotifyEvent OnMouseMove;

    virtual void Paint(QPainter &painter) = 0;
    void Invalidate(); // repaint at the next paint pass
    // Shows the control's latest state within a few display frames without
    // handling any other event: the window is drawn now when nothing has
    // drawn it for two frames, else the next pass of events draws it. Work
    // that passes events each frame has them draw it; work that passes none
    // still shows its changes, at half the display rate. `beforeDrawing` runs
    // when the window is to be drawn now, and only then.
    void RepaintAtDisplayRate(const std::function<void()> &beforeDrawing = nullptr);

    // Where the control takes the mouse, in the form's coordinates: its
    // box, and the plate it stands on where it has one.
    bool HotAt(int x, int y) const;
    // The plate: a part of a picture drawn as this control's button
    // (StandOnPlate(), toolkit/image.h). Asked at each hit test where the
    // picture draws it now, in the form's coordinates; empty where it draws
    // none of it.
    void SetPlate(std::function<TRect()> drawnPlate) { drawnPlate_ = std::move(drawnPlate); }

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;

private:
    std::function<TRect()> drawnPlate_;
};

// A control that is a real child widget of its form; it lies above every
// graphic control.
class TWinControl : public TControl {
public:
    TWinControl(TForm *owner, const ComponentProps &props, QWidget *widget);
    ~TWinControl() override;

    QWidget *Widget() const; // made now if it was put off
    void FirstShown() override; // makes a put-off widget that is to be seen
    void Mapped() override;     // names the widget for a screen reader
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    // Places the widget, and sizes its font, at its form's zoom, cut where
    // the form was cut to fit its screen.
    void FollowZoom() override;

protected:
    QRect windowGeometry() const;
    QFont windowFont() const; // the design's font at the form's zoom
    // For a control whose widget is dear to make: MakeWidget() makes it when
    // the control is first to be seen (its form first shows it, or it is made
    // visible) or when the widget is first asked for, whichever comes first.
    // It takes the place among the form's widgets, in stacking and focus
    // order, that it would have had if made at once.
    TWinControl(TForm *owner, const ComponentProps &props);
    virtual QWidget *MakeWidget() { return nullptr; }
    bool HasWidget() const { return widget_ != nullptr; }

    QWidget *widget_ = nullptr; // owned by the form's widget
    const TFont font_;          // the design's, for a widget made later

private:
    void adopt(QWidget *widget);
    void nameForScreenReader();

    TColor color_;
    const char *accessibleName_;
    QWidget *slot_ = nullptr; // holds the place of a put-off widget
};
