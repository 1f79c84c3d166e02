#pragma once

#include "tests/support/fixtures.h"

#include <QObject>
#include <memory>

// The base of the tests that drive the program's windows. Each test function
// gets a fresh release folder, the current directory while it runs, and
// creates the windows there when it has put in what start-up should find;
// afterwards the windows go, then the folder, and the drive list reads the
// system's volumes again. A test class with more to prepare has an init()
// of its own that calls WindowTest::init() first.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ScratchFolder> release;
    std::unique_ptr<WindowSet> windows;

    // install.ini in the release folder.
    void writeSettings(const InstallSettings &settings = {}) const;
    // The windows as start-up creates them from what the release folder
    // holds now, install.ini or not.
    void createWindows();
    // Then the main window shown, as the program's loop shows it.
    void startAtMainWindow();

protected slots:
    void init();
    void cleanup();
};
