#include "launcher/text_viewer.h"

#include "base/fs.h"
#include "base/letter_case.h"
#include "base/text_file.h"
#include "launcher/main_window.h"

#include <QPlainTextEdit>
#include <QTextCursor>

TForm5 *Form5 = nullptr;

namespace {

const ComponentRow<TForm5> Components[] = {
    {&TForm5::Memo1, {.name = "Memo1", .bounds = {0, 0, 651, 330},
                      .font = {"Terminal", 12, false, clWhite, TFontCharset::Oem}, .color = 923798, .tabOrder = 0}},
};

// Every line up to the end of the text. What was read before a failure is
// shown all the same, as if appended line by line.
void loadLines(TTextFile &file, TMemo *memo)
{
    const LinesRead read = readLinesToEnd(file);
    memo->AddLines(read.lines);
    if (read.failure)
        std::rethrow_exception(read.failure);
}

} // namespace

const FormDesign<TForm5> &TForm5::Design()
{
    static const FormDesign<TForm5> design{"Form5", 652, 330, clBlack, bsToolWindow, Components};
    return design;
}

void ShowTextFile(TLabel *link)
{
    Form5->Memo1->Clear();
    // install.ini may name the file in another letter case than the
    // release holds it in.
    const std::string path = pathAsStored(Form1->BasePath() + link->Caption());
    if (!fileIsThere(path))
        return;
    Form5->SetCaption("Showing " + link->Caption());
    TTextFile file(path);
    file.Reset();
    loadLines(file, Form5->Memo1);
    // Readers start at the top of an information file, not at its end.
    Form5->Memo1->Editor()->moveCursor(QTextCursor::Start);
    Form5->Show();
}
