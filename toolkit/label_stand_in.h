#pragma once

#include <QWidget>
#include <functional>

class QTimer;
class TLabel;

// A label has no window of its own: its form draws it and hit-tests it for
// the mouse. To the keyboard and to a screen reader it is this widget, laid
// over it. The widget takes no mouse input and draws nothing but, on a link
// that has the focus once the keyboard is used in its window, a focus mark.
// A link (a label with a click action) takes the focus by Tab and is pressed
// by Enter or Space; another label is only read.
class LabelStandIn : public QWidget {
    Q_OBJECT

public:
    explicit LabelStandIn(TLabel *label);

    TLabel *Label() const { return label_; }
    bool IsLink() const;

    // What the label shows, for a screen reader: the caption as drawn, whole
    // where the label elides it.
    QString Text() const;

    // Called by the label as it changes.
    void Follow(); // its bounds, visibility and enabled state
    void CaptionChanged();
    void LookChanged(); // a colour, which the focus mark takes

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

    TLabel *label_;
    QTimer *announcement_ = nullptr; // made at the first change to announce
    qint64 lastAnnounced_ = 0;
};
