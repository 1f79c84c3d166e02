// The release's `installer`: started by the user in the release folder, it
// starts the program beside its libraries (.installer/installer) in its own
// place. It links nothing the release carries, so that it runs before any of
// that is read: from a disc or a stick it first reads what the program maps
// in long reads, or, where the user may have to swap the medium during the
// run, copies it to a private folder and starts the copy, so that the medium
// is never held.
#include "base/io_error.h"
#include "base/letter_case.h"
#include "base/settings_file.h"
#include "start/private_copy.h"
#include "start/program_path.h"
#include "start/read_ahead.h"
#include "start/release_medium.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The release's carried folder, beside the starter.
std::string carriedFolder()
{
    const std::string starter = programPath();
    return starter.substr(0, starter.rfind('/') + 1) + ".installer/";
}

// Without a display the program only says so and ends: nothing to copy or
// read ahead for. The program tells the user why. libxcb is loaded only
// here, on a medium that may be taken out: every start from a disk would
// pay for loading it.
bool displayOpens()
{
    void *xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return false;
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(::dlsym(xcb, "xcb_connect"));
    const auto hasError =
        reinterpret_cast<decltype(&xcb_connection_has_error)>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<decltype(&xcb_disconnect)>(::dlsym(xcb, "xcb_disconnect"));
    bool opens = false;
    if (connect && hasError && disconnect) {
        xcb_connection_t *connection = connect(nullptr, nullptr);
        opens = hasError(connection) == 0;
        disconnect(connection);
    }
    ::dlclose(xcb);
    return opens;
}

// The archive install.ini names, from the release folder (the current
// directory); none where install.ini cannot be read, which the program reports.
std::string releaseArchive()
{
    try {
        return readSettingsFile(pathAsStored(SettingsFileName)).archiveName;
    } catch (const EInOutError &) {
        return {};
    }
}

// Where no copy could be made the program runs from the medium, which it
// then holds while it runs: a disk prompt cannot be answered by swapping it.
void tellMediumStaysInUse()
{
    std::fprintf(stderr,
                 "installer: no private folder to run from (XDG_RUNTIME_DIR or the cache folder: the user's own, "
                 "writable, allowing programs to run, with room); running from the release's medium, which "
                 "cannot be taken out until the installer ends.\n");
}

void startProgram(const std::string &program, char *argv[])
{
    ::execv(program.c_str(), argv);
}

// From a medium that may be taken out: the program's private copy where the
// user may have to swap the medium at a prompt, else what it maps read
// ahead. Returns when the program is to run in place.
void prepareRunFromMedium(const std::string &carried, char *argv[])
{
    const std::string archive = releaseArchive();
    if (!archive.empty() && setMayAskForVolume(archive)) {
        if (const std::optional<std::string> copy = makePrivateCopy(carried)) {
            startProgram(*copy, argv);
            removePrivateCopyOf(*copy);
        }
        tellMediumStaysInUse();
    }
    readAhead(carried);
}

} // namespace

int main(int, char *argv[])
{
    const std::string carried = carriedFolder();
    const std::string program = carried + "installer";
    // Whatever goes wrong before, the program is started in place: it tells
    // the user what it meets.
    try {
        removeStaleCopies();
        if (isOnChangeableMedium(carried) && displayOpens())
            prepareRunFromMedium(carried, argv);
    } catch (...) {
    }
    startProgram(program, argv);
    std::perror(program.c_str());
    return 127;
}
