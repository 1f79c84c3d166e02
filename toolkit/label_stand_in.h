#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>

class QTimer;

// A label has no window of its own: its form draws it and hit-tests it for
// the mouse. To the keyboard and to a screen reader it is this widget, laid
// over it. The widget takes no mouse input and draws nothing but, on a link
// that has the focus once the keyboard is used in its window, a focus mark.
// A link (a label with a click action) takes the focus by Tab and is pressed
// by Enter or Space; another label is only read.
class LabelStandIn : public QWidget {
    Q_OBJECT

public:
    // Where the label lies in its window's pixels and what it is there; the
    // label tells it anew whenever any of it changes.
    struct Placing {
        QRect box;
        bool link = false; // it has a click action
        bool shown = false;
        bool usable = false;
        bool namesWindow = false; // its text names the window to a screen reader
    };
    // What only the label can answer, asked at need: its caption, where the
    // caption is drawn in the window's pixels (laid out then), whether a key
    // was pressed in its window; and pressing it under a click's rules. The
    // caption is asked for, not kept: a status line changes with every entry
    // of a run, and is read only when a screen reader listens. The label owns
    // its stand-in and hands it these, so that the stand-in knows nothing of
    // labels or forms.
    struct Asks {
        std::function<const std::string &()> caption;
        std::function<QRect()> textInWindow;
        std::function<bool()> keyboardUsedInWindow;
        std::function<void()> press;
    };

    // A child of the label's window, named as the label is; placed by the
    // label's first Follow().
    LabelStandIn(QWidget *window, const std::string &name, Asks asks);

    const Placing &Placed() const { return placing_; }
    bool IsLink() const { return placing_.link; }

    // What the label shows, for a screen reader: the caption as drawn, whole
    // where the label elides it.
    QString Text() const;

    // Called by the label as it changes.
    void Follow(const Placing &placing);
    void CaptionChanged();
    void LookChanged(const QColor &textColour); // the focus mark takes it

    // Presses the link as a click would, once the event loop runs: through a
    // screen reader's action, which must not run the handler inside its call.
    void PressLater();

    // Where name changes go: to Qt's accessibility, while a screen reader
    // listens, unless a test listens here instead (none gives Qt's back).
    using Listener = std::function<void(QObject *renamed)>;
    static void ListenToNameChanges(Listener listener);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Tells a screen reader of a caption change at most once a display
    // frame, the last change always: a run may set the status line for
    // every entry.
    void announceCaption();
    static bool someoneListens();
    static void tellNameChanged(QObject *renamed);

    const Asks asks_;
    Placing placing_;
    QColor textColour_;
    QTimer *announcement_ = nullptr; // made at the first change to announce
    qint64 lastAnnounced_ = 0;
};
