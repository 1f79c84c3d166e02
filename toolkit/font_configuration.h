#pragma once

#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

// The desktop's font configuration, read as fontconfig reads it when it
// starts itself: FONTCONFIG_FILE or the system's fonts.conf with everything
// it includes, the user's own files among them, and the fonts it lists. One
// step of fontconfig's own start-up is left out: it also parses every
// template in its conf.avail folder, enabled or not, only to collect the
// descriptions that `fc-conflist` prints. That is over a third of its
// start-up (10 M of 28 M instructions on Debian 12) and changes nothing the
// program draws.
// Null where fontconfig's own start-up has to decide: a configuration that
// cannot be read or parsed, or one that names no cache folder, gets its
// fallback from fontconfig.
FcConfig *loadDesktopFontConfiguration();

// Makes that configuration fontconfig's current one and returns it, or
// returns null and leaves fontconfig to start itself when first asked.
// Called before anything asks fontconfig for fonts (Qt does at the first
// text it measures): fonts registered with a configuration it replaced would
// be lost.
FcConfig *useDesktopFontConfiguration();

struct FaceRendering;

// The fonts the program registered, drawn as `faces` records and as nothing
// else decides: a configuration with neither the desktop's fonts nor its
// rules, in which a recorded face at a recorded pixel size is given the
// recorded properties. Null if it cannot be made (a record of names
// fontconfig will not take).
FcConfig *recordedFontConfiguration(const std::vector<FaceRendering> &faces);

// How `config` has each font the program registered drawn at each of
// `pixelSizes`: the properties of fontconfig's choice for the request Qt
// makes when it loads that face at that size.
std::vector<FaceRendering> registeredFaceRendering(FcConfig *config, const std::vector<int> &pixelSizes);

// The files and folders whose change may change what `config` chooses: the
// configuration files it read, the folders holding them, and the places a
// user's own configuration would be read from, there or not.
std::vector<std::string> fontConfigurationSources(FcConfig *config);
