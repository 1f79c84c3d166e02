/*
 * Each test function gets a fresh scratch folder; cleanup destroys the windows first, then the
 * folder, and restores the system volume source.
 */
#include "tests/support/window_test.h"

#include "base/volumes.h"
#include "launcher/main_window.h"

void WindowTest::init()
{
    release = std::make_unique<ScratchFolder>();
}

void WindowTest::cleanup()
{
    windows.reset();
    release.reset();
    volumeSource = systemVolumes;
}

void WindowTest::writeSettings(const InstallSettings &settings) const
{
    ::writeSettings(*release, settings);
}

void WindowTest::createWindows()
{
    windows = std::make_unique<WindowSet>();
}

void WindowTest::startAtMainWindow()
{
    createWindows();
    showAndWait(Form1);
}
