#include "progress/progress_window.h"

#include "base/session_end.h"
#include "extract/extraction_run.h"
#include "extract/run_messages.h"
#include "launcher/main_window.h"
#include "toolkit/application.h"

#include <QScopedValueRollback>

TForm4 *Form4 = nullptr;

namespace {

const ComponentRow<TForm4> Components[] = {
    {&TForm4::Image1, {.name = "Image1", .bounds = {1, 1, 252, 121}, .caption = ":/assets/small.png"}},
    {&TForm4::Label1, {.name = "Label1", .bounds = {2, 54, 248, 18}, .caption = "- press [extract] button when ready -",
                       .font = {"Arial", 11, false, clWhite}, .alignment = taCenter, .elidePaths = true}},
    {&TForm4::Label2, {.name = "Label2", .bounds = {176, 94, 38, 14}, .caption = "extract",
                       .font = {"Arial", 11, true, clBlack}, .autoSize = true}, {.onClick = &TForm4::Label2Click}},
    {&TForm4::Label3, {.name = "Label3", .bounds = {3, 10, 42, 14}, .caption = "Ready...",
                       .font = {"Arial", 11, true, clBlack}, .autoSize = true}},
    {&TForm4::ProgressBar1, {.name = "ProgressBar1", .bounds = {21, 70, 207, 15}, .accessibleName = "File progress"}},
};

} // namespace

const FormDesign<TForm4> &TForm4::Design()
{
    static const FormDesign<TForm4> design{.caption = "Ready...", .clientWidth = 252, .clientHeight = 122,
                                           .color = clWhite, .borderStyle = bsNone,
                                           .components = Components,
                                           .onCloseRequest = &TForm4::FormCloseRequest,
                                           .titleLabel = &TForm4::Label3};
    return design;
}

void TForm4::Label2Click(TObject *)
{
    // The run happens once in the program's life: the link stays disabled.
    Label2->SetEnabled(false);
    Repaint();
    const QScopedValueRollback running(Running, true);
    // A session end stops the run at the library's next call rather than
    // cutting it off with an entry half written.
    const SessionEndDeferral deferral;
    RunExtraction(Form1->ArchivePath());
}

// A run is never left half-shown. Before the run, or after a failed one whose
// message the user has seen, a close request leads back to the main window;
// "extract" stays disabled after a run.
void TForm4::FormCloseRequest(TObject *)
{
    if (Running)
        return;
    Hide();
    Form1->SetEnabled(true);
}

// Back to the main window once every entry is whole; after a failure the
// window stays, showing why. A session end noted during the run ends the
// program once the run has let go of the archive, however the run ended.
void TForm4::RunExtraction(const std::string &archivePath)
{
    ExtractionRun run(*this, archivePath);
    const RunOutcome outcome = run.Run();
    showPendingName();
    EndProgramAsNotedSignal();
    if (outcome.ending == RunEnding::Failed)
        ShowStatus(failureMessage(outcome));
    if (!outcome.whole())
        return;
    Hide();
    Form1->SetEnabled(true);
}

void TForm4::ShowStatus(const std::string &text)
{
    namePending_ = false;
    Label1->SetCaption(text);
    Label1->RepaintAtDisplayRate();
}

void TForm4::ShowEntryName(const std::string &storedName)
{
    pendingName_.assign(storedName);
    namePending_ = true;
    Label1->RepaintAtDisplayRate(showPendingNameNow_);
}

void TForm4::showPendingName()
{
    if (!namePending_)
        return;
    namePending_ = false;
    Label1->SetCaption(extractingMessage(pendingName_));
}

void TForm4::ShowArchiveComment(const char *commentBuffer)
{
    ShowStatus(commentMessage(commentBuffer));
}

void TForm4::ShowVolumeEntered(const std::string &volumePath)
{
    Label3->SetCaption(volumeLineMessage(volumePath));
}

void TForm4::ShowEntryStart(const EntryProgress &entry)
{
    EntryPercent = entry.percent;
    EntrySize = entry.size;
    ProgressBar1->SetPosition(0);
}

void TForm4::ShowEntryProgress(const EntryProgress &entry)
{
    EntryPercent = entry.percent;
    EntrySize = entry.size;
    ProgressBar1->SetPosition(barPosition(EntryPercent));
    Application->ProcessMessagesAtDisplayRate(showPendingNameNow_);
}

void TForm4::ReportException(const std::exception &error)
{
    showPendingName();
    Application->ShowException(error);
}

DiskPromptAnswer TForm4::AskForMissingVolume(const std::string &volumePath)
{
    showPendingName();
    const TModalResult answer = Application->MessageBox(diskPromptMessage(volumePath), DiskPromptCaption,
                                                        TMsgIcon::Question, TMsgButtons::OkCancel,
                                                        DiskPromptCancelLetter);
    return answer == mrCancel ? DiskPromptAnswer::Cancelled : DiskPromptAnswer::Inserted;
}
