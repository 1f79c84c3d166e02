// The desktop's font configuration as the program reads it, against what
// fontconfig's own start-up reads: the same files, the same fonts, the same
// choices for the same requests; and where fontconfig has to fall back, the
// program leaves it to fontconfig.
#include "base/font_rendering_record.h"
#include "base/paths.h"
#include "tests/support/test_registry.h"
#include "toolkit/font_configuration.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <set>
#include <string>

namespace {

// Deleter for Config: a unique_ptr holding null, as a failed load gives, calls none, so the
// failure cases need no special release.
struct ConfigRelease {
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigRelease>;

// Drains and frees the list; a set makes comparisons ignore order and repeats.
std::set<std::string> strings(FcStrList *list)
{
    std::set<std::string> all;
    while (const FcChar8 *s = FcStrListNext(list))
        all.insert(reinterpret_cast<const char *>(s));
    FcStrListDone(list);
    return all;
}

// Each font as file#index, so faces inside one collection file stay distinct, for example a.ttc#0
// and a.ttc#1; a null font set gives an empty result.
std::set<std::string> fontFiles(FcConfig *config, FcSetName set)
{
    std::set<std::string> files;
    const FcFontSet *fonts = FcConfigGetFonts(config, set);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        files.insert(std::string(reinterpret_cast<const char *>(file)) + "#" + std::to_string(index));
    }
    return files;
}

// The font chosen for a request and how it is to be drawn, as text.
std::string choice(FcConfig *config, const char *request)
{
    // The steps of an ordinary lookup: parse the request, apply the configuration's pattern rules,
    // fill defaults, then match.
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return "no match";
    // Only the chosen file and face and its rendering properties are kept, so two configurations
    // compare by what they pick and how it would be drawn.
    FcObjectSet *shown = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_HINTING, FC_HINT_STYLE, FC_ANTIALIAS,
                                          FC_RGBA, FC_LCD_FILTER, FC_EMBEDDED_BITMAP, nullptr);
    FcPattern *filtered = FcPatternFilter(match, shown);
    FcChar8 *text = FcNameUnparse(filtered);
    // Copied into a std::string before the fontconfig buffer is freed.
    const std::string described = reinterpret_cast<const char *>(text);
    FcStrFree(text);
    FcPatternDestroy(filtered);
    FcObjectSetDestroy(shown);
    FcPatternDestroy(match);
    return described;
}

// FONTCONFIG_FILE set for one scope, as a user or a session may set it.
auto configFileSetTo(const QString &path)
{
    // Both the value and whether it was set are kept, since an empty variable and no variable
    // differ; the guard puts back the one that held.
    const QByteArray before = qgetenv("FONTCONFIG_FILE");
    const bool wasSet = qEnvironmentVariableIsSet("FONTCONFIG_FILE");
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    return qScopeGuard([before, wasSet] {
        if (wasSet)
            qputenv("FONTCONFIG_FILE", before);
        else
            qunsetenv("FONTCONFIG_FILE");
    });
}

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // QVERIFY here returns from write only; the failure is still recorded against the running
    // test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class FontConfigurationTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhatFontconfigReads()
    {
        const Config ours(loadDesktopFontConfiguration());
        // FcInitLoadConfigAndFonts is fontconfig's own start-up, built independently of the
        // program's loader.
        const Config stock(FcInitLoadConfigAndFonts());
        QVERIFY(ours && stock);
        const std::set<std::string> files = strings(FcConfigGetConfigFiles(ours.get()));
        // Non-empty first, so two empty sets cannot match trivially.
        QVERIFY(!files.empty());
        QCOMPARE(files, strings(FcConfigGetConfigFiles(stock.get())));
        // Cache folders must match too, so both read the same prebuilt font caches.
        QCOMPARE(strings(FcConfigGetCacheDirs(ours.get())), strings(FcConfigGetCacheDirs(stock.get())));
        const std::set<std::string> fonts = fontFiles(ours.get(), FcSetSystem);
        QVERIFY(!fonts.empty());
        QCOMPARE(fonts, fontFiles(stock.get(), FcSetSystem));
        // Requests cover generic families, faces that may be absent and so go through aliases or
        // fallback, a pixel size, and language-only requests.
        for (const char *request : {"sans-serif", "serif", "monospace", "Arial:bold", "Helvetica:pixelsize=11",
                                    "Times New Roman:italic", ":lang=ja", ":lang=ar", "Terminal"})
            QCOMPARE(choice(ours.get(), request), choice(stock.get(), request));
    }

    void followsFontconfigFile()
    {
        // A configuration of the user's own, naming one folder of fonts.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // fontconfig reads fonts from disk, not from Qt resources, so the face is copied out.
        QVERIFY(QFile::copy(":/fonts/LiberationSans-Regular.ttf", folder.filePath("only.ttf")));
        const QString conf = folder.filePath("fonts.conf");
        // A minimal configuration: one font folder and a cache folder, both inside the temporary
        // folder.
        write(conf, "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                    "<fontconfig><dir>" + QFile::encodeName(folder.path()) + "</dir>"
                    "<cachedir>" + QFile::encodeName(folder.filePath("cache")) + "</cachedir></fontconfig>");
        const auto restore = configFileSetTo(conf);
        const Config ours(loadDesktopFontConfiguration());
        QVERIFY(ours);
        // Exactly the copied file, face 0, and nothing from the system: the file named by
        // FONTCONFIG_FILE replaces the system configuration rather than adding to it.
        QCOMPARE(fontFiles(ours.get(), FcSetSystem),
                 std::set<std::string>{QFile::encodeName(folder.filePath("only.ttf")).toStdString() + "#0"});
    }

    void leavesFallbacksToFontconfig_data()
    {
        QTest::addColumn<QByteArray>("configuration"); // empty: no file at all
        QTest::newRow("no such file") << QByteArray();
        // Unclosed tags, so the file does not parse.
        QTest::newRow("not XML") << QByteArray("<fontconfig><dir>/usr/share/fonts</fontconfig");
        // Valid XML naming a font folder but no cachedir.
        QTest::newRow("no cache folder")
            << QByteArray("<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts</dir></fontconfig>");
    }

    void leavesFallbacksToFontconfig()
    {
        QFETCH(QByteArray, configuration);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString conf = folder.filePath("fonts.conf");
        // An empty row writes nothing, so FONTCONFIG_FILE names a path with no file.
        if (!configuration.isEmpty())
            write(conf, configuration);
        const auto restore = configFileSetTo(conf);
        const Config ours(loadDesktopFontConfiguration());
        // Every case gives a null Config from the program's loader, leaving start-up to
        // fontconfig.
        QVERIFY(!ours);
    }

    void recordedChoicesAreTheDesktops()
    {
        // A desktop whose rules draw the carried faces differently by style
        // and size, on top of this machine's own configuration.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QStringList faces{folder.filePath("regular.ttf"), folder.filePath("bold.ttf")};
        QVERIFY(QFile::copy(":/fonts/LiberationSans-Regular.ttf", faces[0]));
        QVERIFY(QFile::copy(":/fonts/LiberationSans-Bold.ttf", faces[1]));
        const QString conf = folder.filePath("fonts.conf");
        // The system configuration first, then four rules: bold faces lose antialiasing, faces
        // under 12 pixels get BGR subpixels and the light LCD filter, requests from 20 pixels up
        // are unhinted, and Regular at 13 pixels is autohinted and emboldened.
        write(conf, R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>
            <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
            <match target="font"><test name="weight" compare="more_eq"><const>bold</const></test>
              <edit name="antialias" mode="assign"><bool>false</bool></edit></match>
            <match target="font"><test name="pixelsize" compare="less"><double>12</double></test>
              <edit name="rgba" mode="assign"><const>bgr</const></edit>
              <edit name="lcdfilter" mode="assign"><const>lcdlight</const></edit></match>
            <match target="pattern"><test name="pixelsize" compare="more_eq"><double>20</double></test>
              <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
              <edit name="hinting" mode="assign"><bool>false</bool></edit></match>
            <match target="font"><test name="style"><string>Regular</string></test>
              <test name="pixelsize"><double>13</double></test>
              <edit name="autohint" mode="assign"><bool>true</bool></edit>
              <edit name="embolden" mode="assign"><bool>true</bool></edit></match>
            </fontconfig>)");
        const auto restore = configFileSetTo(conf);
        // Adds the two copied faces to a configuration as application fonts, so both
        // configurations see the same faces.
        const auto withFaces = [&faces](FcConfig *config) {
            for (const QString &face : faces)
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(QFile::encodeName(face).constData()));
        };
        const Config desktop(loadDesktopFontConfiguration());
        QVERIFY(desktop);
        withFaces(desktop.get());
        const std::vector<int> sizes{9, 11, 13, 20};
        // Two faces at four sizes give eight entries.
        const std::vector<FaceRendering> chosen = registeredFaceRendering(desktop.get(), sizes);
        QCOMPARE(chosen.size(), std::size_t(8));

        // The rules decided: each face and size has its own choices.
        const auto value = [&chosen](const char *style, int size, const char *property) {
            // Finds the property's position in RenderingPropertyNames, then that face and size's
            // value there; -1 when no entry matches, an empty optional when the choice left the
            // property unset.
            const std::size_t index = std::find(RenderingPropertyNames.begin(), RenderingPropertyNames.end(),
                                                std::string_view(property))
                                    - RenderingPropertyNames.begin();
            for (const FaceRendering &face : chosen)
                if (face.style == style && face.pixelSize == size)
                    return face.values[index];
            return std::optional<int>(-1);
        };
        // Bold at 13 matches the weight rule, so antialias is 0; Regular at 13 matches no
        // antialias rule and reads 1.
        QCOMPARE(value("Bold", 13, "antialias"), std::optional<int>(0));
        QCOMPARE(value("Regular", 13, "antialias"), std::optional<int>(1));
        // 11 is under 12, so Regular at 11 gets BGR subpixels and the light filter.
        QCOMPARE(value("Regular", 11, "rgba"), std::optional<int>(FC_RGBA_BGR));
        QCOMPARE(value("Regular", 11, "lcdfilter"), std::optional<int>(FC_LCD_LIGHT));
        // The 20-pixel rule targets the request, before matching, yet its values still show in the
        // bold face's recorded choices.
        QCOMPARE(value("Bold", 20, "hintstyle"), std::optional<int>(FC_HINT_NONE));
        QCOMPARE(value("Bold", 20, "hinting"), std::optional<int>(0));
        // Embolden is set only by the Regular-at-13 rule, so at 11 it has no value.
        QCOMPARE(value("Regular", 13, "embolden"), std::optional<int>(1));
        QCOMPARE(value("Regular", 11, "embolden"), std::optional<int>());

        // The configuration made from the record alone chooses the same.
        const Config recorded(recordedFontConfiguration(chosen));
        QVERIFY(recorded);
        QVERIFY(fontFiles(recorded.get(), FcSetSystem).empty());
        withFaces(recorded.get());
        QVERIFY(registeredFaceRendering(recorded.get(), sizes) == chosen);
        // Only for what it records: at a size it does not hold, the bold face
        // is antialiased by fontconfig's defaults, which is why a window
        // whose sizes the record lacks starts on the desktop's configuration.
        QVERIFY(registeredFaceRendering(recorded.get(), {15}) != registeredFaceRendering(desktop.get(), {15}));
    }

    void sourcesNameWhatTheDesktopReadAndTheUsersPlaces()
    {
        // HOME points at an empty temporary folder and XDG_CONFIG_HOME is unset, so every user
        // place lands under it and none exists yet.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray homeBefore = qgetenv("HOME");
        const QByteArray configHomeBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", homeBefore);
            // An empty earlier XDG_CONFIG_HOME is restored as unset.
            if (configHomeBefore.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", configHomeBefore);
        });
        const Config desktop(loadDesktopFontConfiguration());
        QVERIFY(desktop);
        // The sources list is checked by membership alone; its order and any extra entries are not
        // tested.
        const std::vector<std::string> sources = fontConfigurationSources(desktop.get());
        const auto named = [&sources](const std::string &path) {
            return std::find(sources.begin(), sources.end(), path) != sources.end();
        };
        const std::set<std::string> read = strings(FcConfigGetConfigFiles(desktop.get()));
        QVERIFY(!read.empty());
        for (const std::string &file : read) {
            QVERIFY2(named(file), file.c_str());
            QVERIFY2(named(parentOf(file)), file.c_str()); // where a new file would join it
        }
        // Where a user may add a configuration of their own, none there yet.
        const std::string user = QFile::encodeName(home.path()).toStdString();
        // The six user places, both the XDG ones and the older ones in the home folder, each
        // joined to the temporary home path.
        for (const char *place : {"/.config", "/.config/fontconfig", "/.config/fontconfig/conf.d",
                                  "/.config/fontconfig/fonts.conf", "/.fonts.conf", "/.fonts.conf.d"})
            QVERIFY2(named(user + place), place);
    }

    void bundledFontsJoinTheConfigurationInUse()
    {
        // The test program starts as the installer does: the desktop's
        // configuration first, then the fonts it carries. Had fontconfig been
        // started before, the carried fonts would sit in a configuration no
        // longer in use.
        const std::set<std::string> carried = fontFiles(FcConfigGetCurrent(), FcSetApplication);
        // The current configuration must hold both: carried fonts in its application set and the
        // desktop's fonts in its system set.
        QVERIFY2(!carried.empty(), "no carried font in fontconfig's current configuration");
        QVERIFY(!fontFiles(FcConfigGetCurrent(), FcSetSystem).empty());
    }
};

REGISTER_TEST(FontConfigurationTest)
#include "font_configuration_test.moc"
