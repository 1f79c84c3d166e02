#include "toolkit/label_stand_in.h"

#include "toolkit/display_rate.h"
#include "toolkit/text.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

LabelStandIn::Listener testListener;

// Room round the label for the focus mark, which is drawn just outside the text.
constexpr int MarkMargin = 2;

bool isPressKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier || event->isAutoRepeat())
        return false;
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

} // namespace

LabelStandIn::LabelStandIn(QWidget *window, const std::string &name, Asks asks)
    : QWidget(window)
    , asks_(std::move(asks))
{
    setObjectName(QString::fromStdString(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QString LabelStandIn::Text() const
{
    QStringList lines;
    for (const DrawnLine &line : drawnLines(toDisplay(asks_.caption())))
        lines << line.text;
    return lines.join(u'\n');
}

void LabelStandIn::Follow(const Placing &placing)
{
    placing_ = placing;
    setGeometry(placing.box.marginsAdded(QMargins(MarkMargin, MarkMargin, MarkMargin, MarkMargin)));
    setFocusPolicy(placing.link ? Qt::TabFocus : Qt::NoFocus);
    // A disabled widget leaves the focus chain, as a disabled link leaves
    // the user's way through the window.
    setEnabled(placing.usable);
    setVisible(placing.shown);
}

void LabelStandIn::LookChanged(const QColor &textColour)
{
    textColour_ = textColour;
    if (hasFocus())
        update();
}

void LabelStandIn::CaptionChanged()
{
    // A screen reader reads a window's labels afresh when it shows, so a
    // hidden window's changes need no telling. Asking Qt whether one listens
    // starts its accessibility bridge, which waits on the session bus: the
    // captions set before the first window shows must not pay for that.
    if (window()->isVisible() && someoneListens())
        announceCaption();
}

void LabelStandIn::ListenToNameChanges(Listener listener)
{
    testListener = std::move(listener);
}

bool LabelStandIn::someoneListens()
{
    return testListener || QAccessible::isActive();
}

void LabelStandIn::tellNameChanged(QObject *renamed)
{
    if (testListener) {
        testListener(renamed);
        return;
    }
    QAccessibleEvent changed(renamed, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void LabelStandIn::announceCaption()
{
    const qint64 now = DisplayRate::SteadyClock();
    const qint64 due = lastAnnounced_ + DisplayRate::FrameInterval;
    if (now >= due) {
        lastAnnounced_ = now;
        tellNameChanged(this);
        if (placing_.namesWindow)
            tellNameChanged(window());
        return;
    }
    if (!announcement_) {
        announcement_ = new QTimer(this);
        announcement_->setSingleShot(true);
        connect(announcement_, &QTimer::timeout, this, [this] { announceCaption(); });
    }
    if (!announcement_->isActive())
        announcement_->start(int((due - now) / 1'000'000) + 1);
}

void LabelStandIn::PressLater()
{
    QTimer::singleShot(0, this, [this] { asks_.press(); });
}

void LabelStandIn::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !asks_.keyboardUsedInWindow())
        return;
    const QRect text = asks_.textInWindow();
    QRect mark = text.translated(-pos()).adjusted(-1, -1, 1, 1);
    mark &= rect().adjusted(0, 0, -1, -1);
    QPainter painter(this);
    QPen pen(textColour_);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(mark);
}

void LabelStandIn::keyPressEvent(QKeyEvent *event)
{
    if (!IsLink() || !isPressKey(event)) {
        event->ignore(); // Escape and the rest go on to the window
        return;
    }
    // The press may hide this window or end the program: nothing of the
    // widget is used after it.
    asks_.press();
}

void LabelStandIn::focusInEvent(QFocusEvent *)
{
    update();
}

void LabelStandIn::focusOutEvent(QFocusEvent *)
{
    update();
}
