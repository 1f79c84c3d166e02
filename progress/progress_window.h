#pragma once

#include "extract/extraction_observer.h"
#include "toolkit/form_design.h"

#include <cstdint>
#include <functional>
#include <string>

// The progress window: "extract" unpacks the archive into the current
// directory, with a status line, a volume line and a bar for the entry. It
// shows the extraction run and puts the run's disk prompt to the user.
class TForm4 : public TForm, public ExtractionObserver {
public:
    TLabel *Label1 = nullptr; // status line
    TLabel *Label2 = nullptr; // "extract"
    TImage *Image1 = nullptr;
    TLabel *Label3 = nullptr; // volume line
    TProgressBar *ProgressBar1 = nullptr;

    // The current entry's progress, as the run last told it.
    double EntryPercent = 0;
    // The entry's full unpacked size; the run turns a 0 into 1 once data comes.
    std::int64_t EntrySize = 0;
    // True while the extraction runs.
    bool Running = false;

    void Label2Click(TObject *Sender);
    void FormCloseRequest(TObject *Sender);
    void RunExtraction(const std::string &archivePath);

    // The status line.
    void ShowStatus(const std::string &text);

    void ShowEntryName(const std::string &storedName) override;
    void ShowVolumeEntered(const std::string &volumePath) override;
    void ShowEntryStart(const EntryProgress &entry) override;
    void ShowEntryProgress(const EntryProgress &entry) override;
    void ShowArchiveComment(const char *commentBuffer) override;
    void ReportException(const std::exception &error) override;
    DiskPromptAnswer AskForMissingVolume(const std::string &volumePath) override;

    static const FormDesign<TForm4> &Design();

private:
    // Entries pass by the thousand a second, and the status line shows one
    // name a frame: the latest name is kept, and the line made of it only
    // when the window is about to be drawn or to put a box in front of it,
    // and when the run ends.
    void showPendingName();
    std::string pendingName_;
    bool namePending_ = false;
    const std::function<void()> showPendingNameNow_ = [this] { showPendingName(); };
};

extern TForm4 *Form4;
