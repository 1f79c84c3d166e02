#include "app/carried_plugins.h"

#include "base/letter_case.h"
#include "start/program_path.h"

#include <QtPlugin>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The folder of what a release carries, which holds the program itself
// (.installer/, or the private copy made of it); empty when the program's
// path cannot be read. Read once: the display check and the plugins' loading
// both ask at start-up.
const std::string &carriedFolder()
{
    static const std::string folder = [] {
        const std::string program = programPath();
        const auto slash = program.rfind('/');
        return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    }();
    return folder;
}

std::string carriedPlatformPlugin(const std::string &carried)
{
    // A FAT stick read by a driver that ignores its case flags shows the
    // plugin's 8.3 name in capitals.
    return pathAsStored(carried + "qt-plugins/platforms/libqxcb.so");
}

bool carriesPlatformPlugin(const std::string &carried)
{
    return !carried.empty() && ::access(carriedPlatformPlugin(carried).c_str(), F_OK) == 0;
}

} // namespace

bool runsFromRelease()
{
    return carriesPlatformPlugin(carriedFolder());
}

// Qt finds its plugins by paths it holds as text, decoded from the file
// system's bytes, and it loads a plugin by the path with links resolved. A
// release folder whose path is not valid UTF-8 (a stick mounted with another
// code page, a parent folder named in Latin-1) decodes to a path that does not
// exist, and Qt then finds no platform at all. So the program loads the xcb
// platform plugin itself, by its bytes, and hands it to Qt as a plugin built
// in, which Qt finds wherever the release lies.
void useCarriedPlugins()
{
    const std::string &carried = carriedFolder();
    if (!carriesPlatformPlugin(carried))
        return; // not a release: Qt's own places
    const std::string xcb = carriedPlatformPlugin(carried);
    // The plugin has no search path of its own (release/CMakeLists.txt): the
    // one library it needs that the program does not is loaded first, and
    // both stay loaded for the life of the program, as Qt keeps its plugins.
    // Where either fails, Qt's own search tells what is missing.
    if (!::dlopen((carried + "libraries/libQt6XcbQpa.so.6").c_str(), RTLD_NOW | RTLD_GLOBAL))
        return;
    void *plugin = ::dlopen(xcb.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin)
        return;
    const auto instance = reinterpret_cast<QtPluginInstanceFunction>(::dlsym(plugin, "qt_plugin_instance"));
    const auto metaData = reinterpret_cast<QtPluginMetaDataFunction>(::dlsym(plugin, "qt_plugin_query_metadata_v2"));
    if (instance && metaData)
        qRegisterStaticPluginFunction(QStaticPlugin(instance, metaData));
}
