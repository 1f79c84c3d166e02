/*
 * Builds the fontconfig configurations the program switches between: the desktop's own, and one
 * made only from recorded face properties. registeredFaceRendering replays, for each face the
 * program registered and each pixel size, the request Qt's font engine makes, and keeps what the
 * desktop configuration chose. ruleFor turns each such result into a match rule, so
 * recordedFontConfiguration can give the same faces the same properties without parsing the
 * desktop's files. fontConfigurationSources lists the paths whose change could change those
 * choices. Each returned configuration belongs to the caller; a partial one is destroyed before
 * null is returned.
 */
#include "toolkit/font_configuration.h"

#include "base/font_rendering_record.h"
#include "base/paths.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <set>

namespace {

// True only when the loaded configuration lists at least one cache folder. A null list counts as
// none, and the list is freed in either case.
bool namesCacheFolder(FcConfig *config)
{
    FcStrList *folders = FcConfigGetCacheDirs(config);
    if (!folders)
        return false;
    const bool any = FcStrListNext(folders) != nullptr;
    FcStrListDone(folders);
    return any;
}

// Only these four characters are replaced, since every value goes into element text. Other bytes,
// UTF-8 included, pass through unchanged; for example "A&B" becomes "A&amp;B".
std::string xmlEscaped(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A rule that gives one face at one size its recorded properties. It applies
// to fontconfig's choice (target "font"), where the chosen face's own family
// and style are known; a property the desktop's choice did not have is
// removed, so that Qt falls back to its own default as it did there.
std::string ruleFor(const FaceRendering &face)
{
    // std::to_string prints six decimals, so a size of 13 is written as 13.000000 and compared as
    // a double.
    std::string rule = "<match target=\"font\">"
                       "<test name=\"family\"><string>" + xmlEscaped(face.family) + "</string></test>"
                       "<test name=\"style\"><string>" + xmlEscaped(face.style) + "</string></test>"
                       "<test name=\"pixelsize\"><double>" + std::to_string(face.pixelSize) + "</double></test>";
    // There is one edit for each property, in the order of RenderingPropertyNames; values[i] must
    // hold the property at that same index.
    for (std::size_t i = 0; i < RenderingPropertyCount; ++i) {
        const std::string name = RenderingPropertyNames[i];
        const std::optional<int> &value = face.values[i];
        if (!value)
            rule += "<edit name=\"" + name + "\" mode=\"delete_all\"/>";
        else if (isBooleanRenderingProperty(i))
            rule += "<edit name=\"" + name + "\" mode=\"assign\"><bool>" + (*value ? "true" : "false") + "</bool></edit>";
        else
            rule += "<edit name=\"" + name + "\" mode=\"assign\"><int>" + std::to_string(*value) + "</int></edit>";
    }
    return rule + "</match>";
}

// Returns a copy of the pattern's first string for the object, or an empty string when it has
// none.
std::string stringOf(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch ? reinterpret_cast<const char *>(value)
                                                                           : std::string();
}

// A boolean property comes back as 0 or 1, any other as its integer. A missing property gives
// nullopt, which ruleFor turns into a delete_all edit.
std::optional<int> propertyOf(FcPattern *match, std::size_t index)
{
    const char *name = RenderingPropertyNames[index];
    if (isBooleanRenderingProperty(index)) {
        FcBool value = FcFalse;
        if (FcPatternGetBool(match, name, 0, &value) == FcResultMatch)
            return value ? 1 : 0;
        return std::nullopt;
    }
    int value = 0;
    if (FcPatternGetInteger(match, name, 0, &value) == FcResultMatch)
        return value;
    return std::nullopt;
}

// The request QFontconfigDatabase::setupFontEngine makes for a face it
// loads: its family, its file and index, the pixel size; then the
// configuration's substitutions and fontconfig's defaults.
FaceRendering renderingAt(FcConfig *config, FcPattern *face, int pixelSize)
{
    FaceRendering rendering;
    rendering.family = stringOf(face, FC_FAMILY);
    rendering.style = stringOf(face, FC_STYLE);
    rendering.pixelSize = pixelSize;
    FcPattern *request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>(rendering.family.c_str()));
    FcChar8 *file = nullptr;
    int index = 0;
    // The file and index are added only when the face records a file; a face with no index entry
    // is requested at index 0.
    if (FcPatternGetString(face, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternAddString(request, FC_FILE, file);
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        FcPatternAddInteger(request, FC_INDEX, index);
    }
    FcPatternAddDouble(request, FC_PIXEL_SIZE, pixelSize);
    // The configuration's substitutions run before fontconfig's defaults, so a value set by a rule
    // is not overwritten by a default.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // When nothing matches, every value stays unset, and the rule made from it deletes every
    // property for that face.
    if (FcPattern *match = FcFontMatch(config, request, &result)) {
        for (std::size_t i = 0; i < RenderingPropertyCount; ++i)
            rendering.values[i] = propertyOf(match, i);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(request);
    return rendering;
}

} // namespace

FcConfig *loadDesktopFontConfiguration()
{
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    // Parsing, the cache-folder check and building the font list run in that order. A failure at
    // any step destroys the configuration and returns null.
    if (FcConfigParseAndLoad(config, nullptr, FcTrue) && namesCacheFolder(config)
        && FcConfigBuildFonts(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

FcConfig *useDesktopFontConfiguration()
{
    FcConfig *config = loadDesktopFontConfiguration();
    // A configuration that cannot be made current is destroyed, so the caller gets null, just as
    // when loading fails.
    if (config && !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    // Our reference is kept rather than handed over: whether FcConfigSetCurrent
    // takes one of its own differs between fontconfig releases, and the
    // configuration serves the whole run anyway.
    return config;
}

FcConfig *recordedFontConfiguration(const std::vector<FaceRendering> &faces)
{
    // The document holds only rules and names no font folders. With no faces it is an empty
    // fontconfig element.
    std::string text = "<?xml version=\"1.0\"?><fontconfig>";
    for (const FaceRendering &face : faces)
        text += ruleFor(face);
    text += "</fontconfig>";
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(text.c_str()), FcTrue)
        && FcConfigBuildFonts(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

std::vector<FaceRendering> registeredFaceRendering(FcConfig *config, const std::vector<int> &pixelSizes)
{
    std::vector<FaceRendering> faces;
    // FcSetApplication holds only fonts the application added, not the system's.
    FcFontSet *registered = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; registered && i < registered->nfont; ++i) {
        for (int pixelSize : pixelSizes) {
            FaceRendering face = renderingAt(config, registered->fonts[i], pixelSize);
            // Duplicates are judged by family, style and size together. Two files of one family
            // and style at sizes 12 and 14 therefore give two entries, not four.
            const bool known = std::any_of(faces.begin(), faces.end(), [&face](const FaceRendering &other) {
                return other.family == face.family && other.style == face.style && other.pixelSize == face.pixelSize;
            });
            // A face without a family or style name is skipped, since its rule could not test for
            // it.
            if (!known && !face.family.empty() && !face.style.empty())
                faces.push_back(std::move(face));
        }
    }
    return faces;
}

std::vector<std::string> fontConfigurationSources(FcConfig *config)
{
    // The std::set keeps the paths sorted and unique, so the same sources always give the same
    // order for the state digest built from them.
    std::set<std::string> sources;
    if (FcStrList *files = FcConfigGetConfigFiles(config)) {
        while (const FcChar8 *file = FcStrListNext(files)) {
            const std::string path = reinterpret_cast<const char *>(file);
            sources.insert(path);
            sources.insert(parentOf(path)); // a file added beside it, such as a new conf.d entry
        }
        FcStrListDone(files);
    }
    // Where fontconfig looks for a user's own configuration, which a user
    // may make at any time.
    const std::string home = absolutePathFromEnvironment("HOME");
    std::string configHome = absolutePathFromEnvironment("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME, HOME/.config is used, as the XDG convention says.
    if (configHome.empty() && !home.empty())
        configHome = joinPath(home, ".config");
    if (!configHome.empty()) {
        for (const char *place : {"", "fontconfig", "fontconfig/conf.d", "fontconfig/fonts.conf"})
            sources.insert(*place ? joinPath(configHome, place) : configHome);
    }
    if (!home.empty()) {
        sources.insert(joinPath(home, ".fonts.conf"));
        sources.insert(joinPath(home, ".fonts.conf.d"));
    }
    for (const char *variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"})
        if (std::string path = absolutePathFromEnvironment(variable); !path.empty())
            sources.insert(path);
    return {sources.begin(), sources.end()};
}
