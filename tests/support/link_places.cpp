// Writes the centres and the boxes of the program's links, and the button
// plates they stand on, in their windows' client coordinates, as shell
// assignments for the desktop tests:
//   LINK_Form1_Label4="65 258"
//   LINK_BOX_Form1_Label4="30 250 70 16"     (left, top, width, height)
//   LINK_PLATE_Form1_Label4="13 245 102 26"  (left, top, width, height)
// The places come from the windows' designs, laid out with the program's
// fonts as at start-up, and the plates from where the windows draw their
// pictures, so the tests click where the program puts them.
//   link_places OUTPUT_FILE
#include "app/startup.h"
#include "app/window_set.h"
#include "assets/link_plates.h"
#include "tests/support/window_links.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

// The main window reads its settings where it starts; any six lines do, as
// none of its links sizes itself to a setting.
bool enterFolderWithSettings(const QTemporaryDir &folder)
{
    QFile settings(folder.filePath(QStringLiteral("install.ini")));
    return settings.open(QIODevice::WriteOnly) && settings.write("a\r\nb\r\nc.nfo\r\nd.diz\r\ne\r\nf.rar\r\n") > 0
           && ::chdir(folder.path().toLocal8Bit().constData()) == 0;
}

QByteArray assignments()
{
    QByteArray text;
    for (const LinkPlate &row : LinkPlates) {
        const TLabel *link = linkNamed(row.form, row.link);
        const auto *picture = dynamic_cast<const TImage *>(formNamed(row.form)->FindComponent("Image1"));
        if (!link || !picture)
            return {};
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(row.form), QLatin1String(row.link));
        text += QStringLiteral("LINK_%1=\"%2 %3\"\n")
                    .arg(name)
                    .arg(link->Left() + link->Width() / 2)
                    .arg(link->Top() + link->Height() / 2)
                    .toLatin1();
        text += QStringLiteral("LINK_BOX_%1=\"%2 %3 %4 %5\"\n")
                    .arg(name)
                    .arg(link->Left())
                    .arg(link->Top())
                    .arg(link->Width())
                    .arg(link->Height())
                    .toLatin1();
        const TRect drawn = picture->PictureRect();
        text += QStringLiteral("LINK_PLATE_%1=\"%2 %3 %4 %5\"\n")
                    .arg(name)
                    .arg(drawn.Left + row.plate.x())
                    .arg(drawn.Top + row.plate.y())
                    .arg(row.plate.width())
                    .arg(row.plate.height())
                    .toLatin1();
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: link_places OUTPUT_FILE\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Measured as at a user's first start, whatever font record the user's
    // cache holds: the build's output must not depend on it.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    int qtArgc = 1;
    const Startup startup(qtArgc, argv);

    const QTemporaryDir folder;
    if (!folder.isValid() || !enterFolderWithSettings(folder)) {
        std::fprintf(stderr, "link_places: no folder to start the windows in\n");
        return 1;
    }
    CreateWindowSet();
    const QByteArray text = assignments();
    DestroyWindowSet();
    if (text.isEmpty()) {
        std::fprintf(stderr, "link_places: a link of the plates' table or its picture is not in its window's design\n");
        return 1;
    }
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "link_places: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
