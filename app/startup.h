#pragma once

#include "toolkit/application.h"

#include <QApplication>
#include <optional>

// The caption of the main window and of every error report.
inline constexpr char ProgramTitle[] = "Installer";

// The program's start-up, the same for the installer and for its tests, so
// that the tests meet the program as users start it: the platform plugin a
// release carries, the desktop's font configuration read before Qt asks for
// fonts, the Qt application, UTF-8 character types, the bundled fonts, the
// window icon and the application object. The platform is Qt's X11 one where
// a display is there and none is named. Everything lasts while the object
// lives.
class Startup {
public:
    // Qt keeps a reference to `argc`: it must outlive the object.
    Startup(int &argc, char **argv);
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    TApplication &application() { return *application_; }

private:
    // Made in the constructor's body, after the steps Qt must find done;
    // the application object goes before the Qt application it uses.
    std::optional<QApplication> qtApplication_;
    std::optional<TApplication> application_;
};
