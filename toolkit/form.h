#pragma once

#include "toolkit/control.h"

#include <QList>
#include <QMargins>
#include <memory>
#include <vector>

class QPoint;
class QPointF;
class QRect;
class QScreen;
class QSize;
struct ShownText;
class QWidget;
class TGraphicControl;
class TLabel;
namespace DesktopHints {
class FrameWatch;
}

// A top-level window with a fixed client size. Its graphic controls are drawn
// and hit-tested by the form in creation order, later ones on top; windowed
// controls are child widgets above them all.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    QWidget *Handle() const;
    // The form whose top-level window this is, or none.
    static TForm *FromWindow(QWidget *window);
    // A window of the program that had the keyboard has gone (a form, a
    // message box): unless the window manager gives it to a window of the
    // program, it goes to the usable form that had it last, once the event
    // loop next runs.
    static void KeyboardWindowGone();

    const std::string &Caption() const { return caption_; }
    void SetCaption(const std::string &caption);
    TColor Color() const { return color_; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

    bool Visible() const;
    // Whether the window has been on its way to the screen once: what only a
    // shown window needs is made from then on.
    bool FirstShowDone() const { return placed_; }
    void SetVisible(bool visible); // makes visible without raising it
    void Show();                   // makes visible, brings to the front and activates
    void Hide();
    // A disabled form takes no mouse or keyboard input and looks unchanged;
    // the other forms stay usable.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Closing the main form ends the program's loop; any other form hides.
    void Close();
    // What the window manager's close request does: the form's
    // OnCloseRequest handler where it has one, Close() otherwise.
    void CloseRequest();
    void Repaint(); // the whole window, now
    // The faces the program draws with changed: every control measures,
    // lays out and draws its text again.
    void FontsChanged();

    // A window is laid out in the design's pixels, which Qt scales by the
    // screen's ratio. Where that would make a skinned window larger than its
    // screen, the form scales it down by a zoom of its own, to the largest
    // size that fits; elsewhere the zoom is 1. A framed window is cut to fit
    // instead (its text box scrolls). Design rectangles and points to the
    // window's pixels and back:
    qreal Zoom() const { return zoom_; }
    QRect WindowRect(const TRect &design) const;
    QPoint DesignPoint(const QPointF &window) const;

    TNotifyEvent OnMouseMove; // the pointer over no control
    TNotifyEvent OnMouseDown;
    TNotifyEvent OnCloseRequest;

    // The form's side of mouse handling, fed by its widget: the topmost
    // visible, enabled graphic control under the pointer (over its box or its
    // plate, TGraphicControl::HotAt) gets a move or press, a left press
    // captures the mouse for it until the release, and a click is a left
    // release over it after a left press on it.
    void MousePress(const QPoint &pos, bool leftButton, bool secondOfDoubleClick);
    void MouseMove(const QPoint &pos);
    void MouseRelease(const QPoint &pos, bool leftButton);
    void PaintControls(QPainter &painter, const class QRect &area);

    // A link pressed from the keyboard or by a screen reader runs its click
    // under a click's rules: the link visible and enabled, the form shown and
    // enabled, no modal box up. True when it ran.
    bool PressLink(TGraphicControl *link);
    // The focus mark shows once a key was pressed in the window; until then
    // the window looks as it does to the mouse user.
    bool KeyboardUsed() const { return keyboardUsed_; }
    void NoteKeyboardUse();
    // The label whose text names the window to a screen reader, if any.
    TLabel *TitleLabel() const { return titleLabel_; }
    void SetTitleLabel(TLabel *label) { titleLabel_ = label; }
    // The link Enter presses where the focused control leaves Enter alone.
    void SetDefaultLink(TGraphicControl *link) { defaultLink_ = link; }

    // The window's child widgets, the labels' stand-ins among them, in the
    // order a reader reads them; Tab follows it, and a screen reader lists
    // them in it.
    QList<QWidget *> ChildrenInReadingOrder() const;

    TGraphicControl *ControlAt(const QPoint &pos) const;
    // The control of that name in the form's design, or none.
    TControl *FindComponent(const std::string &name) const;

    // Used by buildForm() while the form's design is loaded.
    void setDesign(const std::string &caption, int clientWidth, int clientHeight, TColor color,
                   TFormBorderStyle borderStyle);
    template <class C> C *addControl(const ComponentProps &props)
    {
        auto control = std::make_unique<C>(this, props);
        C *raw = control.get();
        registerControl(std::move(control));
        return raw;
    }
    void loaded(); // every control's Loaded(), in creation order

private:
    friend class TApplication;
    bool isMainForm() const;
    void registerControl(std::unique_ptr<TControl> control);
    void fire(const TNotifyEvent &handler, TObject *sender);
    void showBeforeChildren();

    // form_placement.cpp
    void placeOnFirstShow();
    // What its labels show, in their faces.
    std::vector<ShownText> labelTexts() const;
    void placeCentred();
    void recentreInRealFrame();
    QPoint centredOrigin(int width, int height) const;
    void fitToScreen(const QScreen *screen);
    qreal zoomToFit(const QScreen *screen) const;
    QSize cutToFit(const QScreen *screen) const;
    void followScreen();

    // form_keyboard.cpp
    bool moveFocus(Qt::FocusReason reason);
    void activated();
    static TForm *lastActiveUsableForm();
    static void passKeyboardOnFromHiddenWindow();

    class Widget;
    std::unique_ptr<Widget> widget_;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<TGraphicControl *> graphics_; // creation order: paint order
    std::string caption_;
    TColor color_ = clWhite;
    TFormBorderStyle borderStyle_ = bsNone;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    qreal zoom_ = 1;
    bool enabled_ = true;
    bool placed_ = false;
    bool keyboardUsed_ = false;
    unsigned lastActivation_ = 0; // when the window last had the keyboard, in activations
    static unsigned activationCount;
    TLabel *titleLabel_ = nullptr;
    TGraphicControl *defaultLink_ = nullptr;
    QMargins frame_; // the window manager's frame round the window, as last known
    std::unique_ptr<DesktopHints::FrameWatch> frameWatch_;
    TGraphicControl *capture_ = nullptr;
    TGraphicControl *clickArmed_ = nullptr;
};
