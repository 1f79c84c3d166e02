// Takes a release maker's skin into the build: the window pictures and the
// credits window's lines, checked first, so that a release never ships with a
// picture the windows cannot show.
//   skin_import check SKIN_FOLDER
//       checks the folder; prints what is wrong, file by file
//   skin_import import SKIN_FOLDER PICTURE_FOLDER CREDITS_HEADER
//       checks it, then copies its pictures and writes the credits
//   skin_import credits CREDITS_FILE CREDITS_HEADER
//       writes the credits of a credits file alone (the demo art's)
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImageReader>
#include <QSaveFile>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A window picture at its design size: the windows lay their links and text
// over it at fixed places, so another size would put them off their plates.
struct SkinPicture {
    const char *name;
    QSize size;
};

const SkinPicture Pictures[] = {
    {"main", {450, 270}},      // main window
    {"chooser", {300, 350}},   // folder chooser
    {"newfolder", {250, 120}}, // new-folder dialog
    {"small", {250, 120}},     // credits and progress windows
    {"icon", {64, 64}},        // the program's icon in the task bar
};

constexpr int CreditsLines = 3; // the credits window's title, credits and greeting

QString fileOf(const QDir &skin, const SkinPicture &picture, bool twice)
{
    return skin.filePath(QString::fromLatin1(picture.name) + (twice ? "@2x.png" : ".png"));
}

// What is wrong with one picture file, or nothing.
QString pictureProblem(const QString &file, QSize expected)
{
    QImageReader reader(file, "png");
    reader.setDecideFormatFromContent(true);
    if (!QFile::exists(file))
        return "missing";
    const QImage image = reader.read();
    if (image.isNull())
        return "not a readable PNG picture (" + reader.errorString() + ")";
    if (image.size() != expected)
        return QString("is %1 x %2 pixels, the window needs %3 x %4")
            .arg(image.width())
            .arg(image.height())
            .arg(expected.width())
            .arg(expected.height());
    return {};
}

// The credits file's lines, without their line ends.
std::vector<QByteArray> creditsLines(const QString &file, QString &problem)
{
    QFile credits(file);
    if (!credits.open(QIODevice::ReadOnly)) {
        problem = credits.exists() ? "cannot be read" : "missing";
        return {};
    }
    QByteArray text = credits.readAll();
    if (text.endsWith('\n'))
        text.chop(1);
    std::vector<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
    }
    if (int(lines.size()) != CreditsLines)
        problem = QString("holds %1 line%2, the credits window shows %3: its title, the credits and a greeting")
                      .arg(lines.size())
                      .arg(lines.size() == 1 ? "" : "s")
                      .arg(CreditsLines);
    return lines;
}

QString creditsFile(const QDir &skin)
{
    return skin.filePath("credits.txt");
}

// Every problem of the skin folder, one line each, naming the file.
QStringList skinProblems(const QDir &skin)
{
    QStringList problems;
    for (const SkinPicture &picture : Pictures) {
        const QString once = fileOf(skin, picture, false);
        if (const QString problem = pictureProblem(once, picture.size); !problem.isEmpty())
            problems << once + ": " + problem;
        const QString twice = fileOf(skin, picture, true);
        if (!QFile::exists(twice))
            continue; // optional: screens scaled 2x draw the picture above enlarged
        if (const QString problem = pictureProblem(twice, picture.size * 2); !problem.isEmpty())
            problems << twice + ": " + problem;
    }
    QString problem;
    creditsLines(creditsFile(skin), problem);
    if (!problem.isEmpty())
        problems << creditsFile(skin) + ": " + problem;
    return problems;
}

// A C++ string literal holding exactly these bytes.
std::string literal(const QByteArray &bytes)
{
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte); // octal ends after three digits
            text += escape;
        }
    }
    return text + "\"";
}

bool writeCreditsHeader(const std::vector<QByteArray> &lines, const QString &header)
{
    static const char *const names[CreditsLines] = {"CreditsTitle", "CreditsLine", "CreditsGreeting"};
    std::string text = "// Made at build time from the skin's credits file.\n#pragma once\n\n";
    for (int i = 0; i < CreditsLines; ++i)
        text += std::string("inline constexpr char ") + names[i] + "[] = " + literal(lines[std::size_t(i)]) + ";\n";
    QSaveFile out(header);
    return out.open(QIODevice::WriteOnly) && out.write(text.data(), qint64(text.size())) == qint64(text.size())
        && out.commit();
}

// Copies the pictures byte for byte: the program reads any PNG.
bool copyPictures(const QDir &skin, const QDir &target)
{
    if (!target.mkpath("."))
        return false;
    for (const SkinPicture &picture : Pictures)
        for (const bool twice : {false, true}) {
            const QString from = fileOf(skin, picture, twice);
            const QString to = fileOf(target, picture, twice);
            if (twice && !QFile::exists(from))
                continue;
            QFile::remove(to);
            if (!QFile::copy(from, to))
                return false;
        }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: skin_import check SKIN_FOLDER\n"
                         "       skin_import import SKIN_FOLDER PICTURE_FOLDER CREDITS_HEADER\n"
                         "       skin_import credits CREDITS_FILE CREDITS_HEADER\n");
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == "credits" && arguments.size() == 3) {
        QString problem;
        const std::vector<QByteArray> lines = creditsLines(arguments[1], problem);
        if (!problem.isEmpty())
            return fail(arguments[1] + ": " + problem);
        return writeCreditsHeader(lines, arguments[2]) ? 0 : fail("cannot write " + arguments[2]);
    }
    if (!((command == "check" && arguments.size() == 2) || (command == "import" && arguments.size() == 4)))
        return usage();

    const QDir skin(arguments[1]);
    if (!skin.exists())
        return fail(arguments[1] + ": no such skin folder");
    const QStringList problems = skinProblems(skin);
    if (!problems.isEmpty())
        return fail(problems.join('\n'));
    if (command == "check")
        return 0;
    if (!copyPictures(skin, QDir(arguments[2])))
        return fail("cannot copy the pictures into " + arguments[2]);
    QString problem;
    return writeCreditsHeader(creditsLines(creditsFile(skin), problem), arguments[3]) ? 0
                                                                                        : fail("cannot write " + arguments[3]);
}
