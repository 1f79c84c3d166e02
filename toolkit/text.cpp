/*
 * Converts between the program's byte strings and Qt text, maps design font faces to available
 * ones, and resolves captions into drawn lines. `drawnLines` turns line feeds, tabs and ampersands
 * into lines and an underline position. `elideKeepingFileName` shortens a line by cutting the
 * folders between its start and the file name.
 */
#include "toolkit/text.h"

#include "toolkit/bundled_fonts.h"
#include "toolkit/types.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringDecoder>

namespace {

// Pure 7-bit text is read the same either way and goes to the Windows-1252 path. Text with a high
// byte counts as UTF-8 only if the whole of it decodes without error.
bool holdsMultiByteUtf8(const std::string &bytes)
{
    bool anyHighByte = false;
    for (unsigned char c : bytes)
        anyHighByte |= c >= 0x80;
    if (!anyHighByte)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ignored = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !utf8.hasError();
}

} // namespace

QString toDisplay(const std::string &bytes)
{
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (holdsMultiByteUtf8(bytes))
        return QString::fromUtf8(view);
    // A lone high byte that is not valid UTF-8 is read as a Windows-1252 character. Where Qt has
    // no such codec, Latin-1 is used instead.
    QStringDecoder ansi("windows-1252");
    if (!ansi.isValid())
        return QString::fromLatin1(view);
    return ansi(view);
}

std::string fromDisplay(const QString &text)
{
    return text.toStdString();
}

QFont toQFont(const TFont &font)
{
    QString family = QString::fromStdString(font.Name);
    // Both names map to the same face. Terminal registers the bundled face before the family is
    // named, so the QFont can find it.
    if (family == u"Arial" || family == u"MS Sans Serif")
        family = QStringLiteral("Liberation Sans");
    else if (family == u"Terminal") {
        registerDosTerminalFace(); // read on its first use
        family = DosTerminalFamily;
    }
    QFont qfont(family);
    qfont.setPixelSize(font.Height);
    qfont.setBold(font.Bold);
    return qfont;
}

namespace {
constexpr int TabColumns = 8;
} // namespace

std::vector<DrawnLine> drawnLines(const QString &caption)
{
    std::vector<DrawnLine> lines(1);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        DrawnLine &line = lines.back();
        const QChar c = caption[i];
        if (c == u'\n') {
            lines.emplace_back();
        } else if (c == u'\t') {
            // The line is padded to the next multiple of eight: after "ab" come six blanks, and
            // after eight characters a full eight.
            line.text += QString(TabColumns - line.text.size() % TabColumns, u' ');
        } else if (c == u'&' && i + 1 < caption.size()) {
            ++i;
            // Only the first single "&" of a line marks a character; a second one is dropped along
            // with its mark.
            if (caption[i] != u'&' && line.underline < 0)
                line.underline = line.text.size();
            // Stepping back lets the line feed or tab be handled by the loop's own branches.
            if (caption[i] == u'\n' || caption[i] == u'\t')
                --i; // the mark applies to nothing drawable; let the loop handle it
            else
                line.text += caption[i];
        } else if (c != u'&') {
            line.text += c;
        }
    }
    return lines;
}

QString elideKeepingFileName(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype firstSlash = text.indexOf(u'/');
    const qsizetype lastSlash = text.lastIndexOf(u'/');
    if (firstSlash < 0)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    const QString head = text.left(firstSlash);
    const QString folders = text.mid(firstSlash, lastSlash + 1 - firstSlash);
    const QString name = text.mid(lastSlash + 1);
    // For "Copying /a/b/file.txt", the head is "Copying ", the folders "/a/b/" and the name
    // "file.txt". The folders get the width left over from the other two.
    const int roomForFolders = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(name);
    // The folders shortened to at least "…/", so the reader sees a path was cut.
    const QString shortestFolders = QStringLiteral("\u2026/");
    if (roomForFolders >= metrics.horizontalAdvance(shortestFolders)) {
        const QString elided = metrics.elidedText(folders, Qt::ElideMiddle, roomForFolders);
        // elidedText may give nothing where the room is too small for a
        // character either side of the ellipsis.
        return head + (elided.isEmpty() ? shortestFolders : elided) + name;
    }
    // Without room even for "…/" between the head and the name, the whole text is elided in the
    // middle, like text with no slash.
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}
