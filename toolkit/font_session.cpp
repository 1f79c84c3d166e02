#include "toolkit/font_session.h"

#include "base/font_rendering_record.h"
#include "base/paths.h"
#include "base/users_own_file.h"
#include "toolkit/bundled_fonts.h"
#include "toolkit/font_configuration.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSaveFile>
#include <QStringView>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fontconfig/fontconfig.h>
#include <optional>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Session {
    // The record as read at the start, current or not.
    std::optional<FontRenderingRecord> record;
    // The configuration of the carried faces and the record, kept for the
    // whole run, as the desktop's is: whether fontconfig takes a reference
    // of its own when it makes one current differs between its releases.
    FcConfig *recorded = nullptr;
    bool onRecord = false;
    bool windowPlaced = false;
    bool checkQueued = false;
    std::vector<int> pixelSizes; // the first window's
    std::function<void()> fontsChanged;
};

Session &session()
{
    static Session state;
    return state;
}

// What decides fontconfig's choices for the carried faces besides its
// configuration files: the versions, what fontconfig reads from the
// environment, the program's name (rules may test it) and the carried faces.
std::string computeSettingDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(FcGetVersion()) + '\0' + qVersion() + '\0');
    for (const char *variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL",
                                 "LC_CTYPE", "LANG", "LANGUAGE", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME"}) {
        const char *value = std::getenv(variable);
        hash.addData(QByteArray(variable) + (value ? "=" + QByteArray(value) : QByteArray()) + '\0');
    }
    // Only the name: a user's record serves every release folder the
    // program starts from.
    char program[4096];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    const QByteArray path(program, length > 0 ? length : 0);
    hash.addData(path.mid(path.lastIndexOf('/') + 1) + '\0' + program_invocation_short_name + '\0');
    QDirIterator carried(QStringLiteral(":/fonts"), QDir::Files);
    while (carried.hasNext()) {
        carried.next();
        hash.addData(carried.fileName().toUtf8() + ' ' + QByteArray::number(carried.fileInfo().size()) + '\0');
    }
    return hash.result().toHex().toStdString();
}

// None of it changes while the program runs.
const std::string &settingDigest()
{
    static const std::string digest = computeSettingDigest();
    return digest;
}

// What the sources are now: each one's identity, size and times, or that it
// is not there.
std::string stateDigest(const std::vector<std::string> &sources)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string &path : sources) {
        hash.addData(QByteArray::fromStdString(path) + '\0');
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) {
            hash.addData(QByteArray("absent ") + QByteArray::number(errno == ENOENT) + '\n');
            continue;
        }
        for (const qint64 field : {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_mode),
                                   qint64(info.st_uid), qint64(info.st_size), qint64(info.st_mtim.tv_sec),
                                   qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
                                   qint64(info.st_ctim.tv_nsec)})
            hash.addData(QByteArray::number(field) + ' ');
        hash.addData("\n");
    }
    return hash.result().toHex().toStdString();
}

// Where the record is kept: in the user's cache folder; empty without one.
std::string fontRenderingRecordPath()
{
    const std::string cache = usersCacheFolder();
    return cache.empty() ? std::string() : cache + "/installer/font-rendering";
}

// The record, if the file is the user's own and holds one. Nobody else can
// have written it: every folder on its way is the user's or root's and
// writable by no one else (base/users_own_file.h).
std::optional<FontRenderingRecord> readRecord()
{
    const std::string path = fontRenderingRecordPath();
    if (path.empty() || !isUsersOwnFile("/", path.substr(1)))
        return std::nullopt;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a record holds: a larger file is refused whole.
    return parseFontRenderingRecord(file.read(qint64(MaxFontRenderingRecordBytes) + 1).toStdString());
}

// A folder of the user's own, made if missing, that nobody else may write.
bool usersOwnFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

void writeRecord(const FontRenderingRecord &record)
{
    const std::string path = fontRenderingRecordPath();
    if (path.empty() || !usersOwnFolder(parentOf(parentOf(path))) || !usersOwnFolder(parentOf(path)))
        return;
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray::fromStdString(formatFontRenderingRecord(record)));
    file.commit(); // a record that cannot be written is only a slower start
}

bool hasRecordedFace(const FontRenderingRecord &record, const QString &family, int pixelSize)
{
    const std::string name = family.toStdString();
    return std::any_of(record.faces.begin(), record.faces.end(), [&](const FaceRendering &face) {
        return face.family == name && face.pixelSize == pixelSize;
    });
}

// Whether the carried faces draw the whole text in the font, as the record
// knows them. Control characters (line feeds, tabs) are not drawn.
bool drawnByCarriedFace(const ShownText &shown, const FontRenderingRecord &record)
{
    if (QFontInfo(shown.font).family() != shown.font.family()
        || !hasRecordedFace(record, shown.font.family(), shown.font.pixelSize()))
        return false;
    const QFontMetrics metrics(shown.font);
    for (const char32_t character : QStringView(shown.text).toUcs4())
        if (character >= U' ' && !metrics.inFontUcs4(character))
            return false;
    return true;
}

bool sameFaces(std::vector<FaceRendering> a, std::vector<FaceRendering> b)
{
    const auto byName = [](const FaceRendering &x, const FaceRendering &y) {
        return std::tie(x.family, x.style, x.pixelSize) < std::tie(y.family, y.style, y.pixelSize);
    };
    std::sort(a.begin(), a.end(), byName);
    std::sort(b.begin(), b.end(), byName);
    return a == b;
}

// After the first window's first paint: the desktop's configuration from
// now on, and the record made anew from its choices.
void checkRecord()
{
    Session &state = session();
    const bool wasOnRecord = state.onRecord;
    useDesktopFonts();
    FcConfig *desktop = FcConfigGetCurrent();
    FontRenderingRecord now;
    now.setting = settingDigest();
    now.watched = fontConfigurationSources(desktop);
    now.watchedState = stateDigest(now.watched);
    now.faces = registeredFaceRendering(desktop, state.pixelSizes);
    // A program of the toolkit's that registers no carried face (a
    // benchmark) has nothing to record, and leaves the user's record as it is.
    if (now.faces.empty() || state.record == now)
        return;
    writeRecord(now);
    if (wasOnRecord && !sameFaces(state.record->faces, now.faces) && state.fontsChanged)
        state.fontsChanged();
    state.record = std::move(now);
}

} // namespace

void startFonts()
{
    Session &state = session();
    state.record = readRecord();
    if (state.record && !state.record->faces.empty() && state.record->setting == settingDigest()
        && state.record->watchedState == stateDigest(state.record->watched)) {
        state.recorded = recordedFontConfiguration(state.record->faces);
        state.onRecord = state.recorded && FcConfigSetCurrent(state.recorded);
        if (state.onRecord)
            return;
    }
    useDesktopFontConfiguration();
}

void placingWindow(const std::vector<ShownText> &texts)
{
    Session &state = session();
    if (state.windowPlaced) {
        useDesktopFonts();
        return;
    }
    state.windowPlaced = true;
    std::set<int> sizes;
    for (const ShownText &shown : texts)
        if (shown.font.pixelSize() > 0)
            sizes.insert(shown.font.pixelSize());
    state.pixelSizes.assign(sizes.begin(), sizes.end());
    if (!state.onRecord)
        return;
    const bool allCarried = std::all_of(texts.begin(), texts.end(), [&state](const ShownText &shown) {
        return drawnByCarriedFace(shown, *state.record);
    });
    if (!allCarried)
        useDesktopFonts();
}

void useDesktopFonts()
{
    Session &state = session();
    if (!state.onRecord)
        return;
    state.onRecord = false;
    if (!useDesktopFontConfiguration()) {
        // Where the program's own reading leaves it to fontconfig.
        if (FcConfig *config = FcInitLoadConfigAndFonts())
            FcConfigSetCurrent(config);
    }
    // The fonts registered so far live in the configuration just left;
    // registered anew, they are in the desktop's, and Qt lists its fonts
    // again from it.
    registerBundledFontsAgain();
}

void windowPainted()
{
    Session &state = session();
    if (state.checkQueued)
        return;
    state.checkQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        try {
            checkRecord();
        } catch (...) {
            // Only a slower next start: the record stays as it was.
        }
    });
}

void setFontsChangedHandler(std::function<void()> handler)
{
    session().fontsChanged = std::move(handler);
}
