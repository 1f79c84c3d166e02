#include "toolkit/windowed.h"

#include "base/code_page_437.h"
#include "toolkit/colors.h"
#include "toolkit/form.h"
#include "toolkit/text.h"
#include "toolkit/whole_pixel_scaling.h"

#include <QLineEdit>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QProgressBar>
#include <algorithm>

TEdit::TEdit(TForm *owner, const ComponentProps &props)
    : TWinControl(owner, props)
    , text_(props.caption)
{
}

QWidget *TEdit::MakeWidget()
{
    auto *edit = new QLineEdit(owner_->Handle());
    edit->setFont(windowFont());
    edit->setText(toDisplay(text_));
    text_.clear();
    return edit;
}

QLineEdit *TEdit::lineEdit() const
{
    return static_cast<QLineEdit *>(Widget());
}

std::string TEdit::Text() const
{
    // Read back as the line edit would give it: decoded for display, then UTF-8.
    return fromDisplay(HasWidget() ? lineEdit()->text() : toDisplay(text_));
}

void TEdit::SetText(const std::string &text)
{
    if (HasWidget())
        lineEdit()->setText(toDisplay(text));
    else
        text_ = text;
}

TMemo::TMemo(TForm *owner, const ComponentProps &props)
    : TWinControl(owner, props)
{
}

QWidget *TMemo::MakeWidget()
{
    auto *editor = new QPlainTextEdit(owner_->Handle());
    editor->setFont(windowFont());
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(sidewaysBar());
    editor->setTabStopDistance(8 * QFontMetricsF(editor->font()).horizontalAdvance(u' '));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, toQColor(font_.Color));
    editor->setPalette(palette);
    if (font_.Charset == TFontCharset::Oem)
        editor->viewport()->setGraphicsEffect(new WholePixelScaling); // the DOS face is a bitmap face
    return editor;
}

QPlainTextEdit *TMemo::Editor() const
{
    return static_cast<QPlainTextEdit *>(Widget());
}

void TMemo::FollowZoom()
{
    TWinControl::FollowZoom();
    if (HasWidget())
        Editor()->setHorizontalScrollBarPolicy(sidewaysBar());
}

Qt::ScrollBarPolicy TMemo::sidewaysBar() const
{
    const bool cut = windowGeometry().width() < owner_->WindowRect(BoundsRect()).width();
    return cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

void TMemo::Clear()
{
    Editor()->clear();
}

QChar *TMemo::appendLine(QChar *out, const std::string &line) const
{
    const std::string_view shown(line.c_str()); // up to a zero byte
    if (shown.size() < line.size() && shown.empty())
        return out;
    if (font_.Charset == TFontCharset::Oem) {
        out = decodeCodePage437(shown, out);
    } else {
        const QString decoded = toDisplay(std::string(shown)); // never longer than its bytes
        out = std::copy(decoded.cbegin(), decoded.cend(), out);
    }
    *out++ = u'\n';
    return out;
}

void TMemo::appendText(const QString &text)
{
    QPlainTextEdit *editor = Editor();
    if (editor->document()->isEmpty()) {
        editor->setPlainText(text); // one step, far quicker than inserting
        return;
    }
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void TMemo::Add(const std::string &line)
{
    AddLines({line});
}

void TMemo::AddLines(const std::vector<std::string> &lines)
{
    // One buffer for the whole text: a character per byte at the most.
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 1;
    QString text(qsizetype(size), Qt::Uninitialized);
    QChar *end = text.data();
    for (const std::string &line : lines)
        end = appendLine(end, line);
    text.truncate(end - text.data());
    appendText(text);
}

QString TMemo::DisplayedText() const
{
    return Editor()->toPlainText();
}

// QProgressBar takes each new value at once: it repaints, signals and tells
// assistive technology. This one keeps the position and hands it to
// QProgressBar when it paints, so that any number of moves between two frames
// cost one paint.
class TProgressBar::PacedBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    int position = 0;

    void move(int to)
    {
        position = to;
        if (!updatePending_) {
            updatePending_ = true;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        updatePending_ = false;
        if (value() != position) {
            // Inside its paint the bar must not ask for another one.
            setAttribute(Qt::WA_UpdatesDisabled, true);
            setValue(position);
            setAttribute(Qt::WA_UpdatesDisabled, false);
        }
        QProgressBar::paintEvent(event);
    }

private:
    bool updatePending_ = false;
};

TProgressBar::TProgressBar(TForm *owner, const ComponentProps &props)
    : TWinControl(owner, props, new PacedBar(owner->Handle()))
    , bar_(static_cast<PacedBar *>(widget_))
{
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
}

int TProgressBar::Position() const
{
    return bar_->position;
}

void TProgressBar::SetPosition(int position)
{
    position = std::clamp(position, 0, 100);
    if (position != bar_->position)
        bar_->move(position);
}
