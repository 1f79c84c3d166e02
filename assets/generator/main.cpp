// Draws the installer's window pictures and icon as PNG files, each at its
// design size (NAME.png) and at twice that for screens of device pixel ratio
// 2 (NAME@2x.png):
//   asset_generator OUTPUT_FOLDER
#include "generator/palette.h"
#include "generator/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

namespace {

struct Picture {
    const char *name;
    std::function<QImage(int scale)> draw;
    int paletteSize; // at design size; 0 keeps 32 bits
};

// At design size the windows show 8-bit palette pictures; the small ones
// share a 220-colour table size.
const Picture Pictures[] = {
    {"main", drawMainPicture, 256},
    {"chooser", drawChooserPicture, 256},
    {"newfolder", drawNewFolderPicture, 220},
    {"small", drawSmallPicture, 220},
    {"icon", drawIcon, 0},
};

// Twice the size keeps 32 bits: with four times the pixels a palette would
// band the gradients that a sharper screen is meant to show smooth, and the
// larger file is read only on such a screen.
const int Scales[] = {1, 2};

QString fileName(const Picture &picture, int scale)
{
    const QString name = QString::fromLatin1(picture.name);
    return scale == 1 ? name + QStringLiteral(".png") : QStringLiteral("%1@%2x.png").arg(name).arg(scale);
}

bool write(const Picture &picture, int scale, const QDir &folder)
{
    const QString path = folder.filePath(fileName(picture, scale));
    QImage image = picture.draw(scale);
    if (scale == 1 && picture.paletteSize > 0) {
        image = toIndexed(image, picture.paletteSize);
        if (image.colorCount() != picture.paletteSize) {
            std::fprintf(stderr, "%s: only %d colours to fill a %d-colour table\n", qPrintable(path),
                         int(image.colorCount()), picture.paletteSize);
            return false;
        }
    }
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs fonts but no screen, so the generator runs on build machines.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: asset_generator OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture &picture : Pictures)
        for (const int scale : Scales)
            if (!write(picture, scale, folder))
                return 1;
    return 0;
}
