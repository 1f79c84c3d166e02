/*
 * Builds the borderless main window from a table of components and gives its four links their
 * behaviour. Each link turns the hover colour under the pointer and the press colour when pressed,
 * and moving back onto the picture resets all four. "Install" shows Form2 and "Quit" shows the
 * credits window, each disabling this window, so only the window opened takes input. The two text
 * links show the file their caption names in the viewer. Labels 7 to 9 and the directory list stay
 * hidden and hold what FormCreate reads from the settings.
 */
#include "launcher/main_window.h"

#include "destination/folder_chooser.h"
#include "launcher/credits_window.h"
#include "launcher/text_viewer.h"
#include "launcher/title_boxes.h"

TForm1 *Form1 = nullptr;

namespace {

// WindowFont and HiddenFont dress only components whose visible is false, so neither reaches the
// screen.
const TFont WindowFont{"MS Sans Serif", 11, false, clWindowText};
const TFont LinkFont{"Arial", 13, true, clBlack};
const TFont HiddenFont{"MS Sans Serif", 11, false, clSilver};

// Label1 and Label2 take name, bounds and font from title_boxes.h, so the design and the title
// measuring share one box. Their captions, like those of Labels 5 to 9, are placeholders
// FormCreate replaces. The hidden DirectoryListBox1 supplies the start-up folder for the base
// path.
const ComponentRow<TForm1> Components[] = {
    {&TForm1::Image1, {.name = "Image1", .bounds = {1, 1, 451, 272}, .caption = ":/assets/main.png"},
     {.onMouseMove = &TForm1::Image1MouseMove}},
    {&TForm1::Label1, {.name = MainTitleBox.label, .bounds = MainTitleBox.bounds, .caption = "TITLEMAIN",
                       .font = MainTitleBox.font, .alignment = taCenter}},
    {&TForm1::Label2, {.name = SubtitleBox.label, .bounds = SubtitleBox.bounds, .caption = "TITLESUB",
                       .font = SubtitleBox.font, .alignment = taCenter}},
    {&TForm1::Label3, {.name = "Label3", .bounds = {379, 250, 26, 17}, .caption = "Quit", .font = LinkFont,
                       .alignment = taCenter, .autoSize = true},
     {.onClick = &TForm1::Label3Click, .onMouseDown = &TForm1::Label3MouseDown,
      .onMouseMove = &TForm1::Label3MouseMove}},
    {&TForm1::Label4, {.name = "Label4", .bounds = {46, 250, 38, 17}, .caption = "Install", .font = LinkFont,
                       .alignment = taCenter, .autoSize = true},
     {.onClick = &TForm1::Label4Click, .onMouseDown = &TForm1::Label4MouseDown,
      .onMouseMove = &TForm1::Label4MouseMove}},
    {&TForm1::Label5, {.name = "Label5", .bounds = {114, 250, 114, 17}, .caption = "quenvale.nfo", .font = LinkFont,
                       .alignment = taCenter},
     {.onClick = &TForm1::Label5Click, .onMouseDown = &TForm1::Label5MouseDown,
      .onMouseMove = &TForm1::Label5MouseMove}},
    {&TForm1::Label6, {.name = "Label6", .bounds = {245, 250, 80, 17}, .caption = "file_id.diz", .font = LinkFont,
                       .alignment = taCenter},
     {.onClick = &TForm1::Label6Click, .onMouseDown = &TForm1::Label6MouseDown,
      .onMouseMove = &TForm1::Label6MouseMove}},
    {&TForm1::Label7, {.name = "Label7", .bounds = {15, 24, 0, 0}, .caption = "Label7", .font = HiddenFont,
                       .autoSize = true, .visible = false}},
    {&TForm1::Label8, {.name = "Label8", .bounds = {15, 37, 0, 0}, .caption = "Label8", .font = HiddenFont,
                       .autoSize = true, .visible = false}},
    {&TForm1::Label9, {.name = "Label9", .bounds = {17, 52, 43, 14}, .caption = "Label9", .font = WindowFont,
                       .autoSize = true, .visible = false}},
    {&TForm1::DirectoryListBox1, {.name = "DirectoryListBox1", .bounds = {78, 15, 137, 95}, .font = WindowFont,
                                  .visible = false, .itemHeight = 16, .tabOrder = 0}},
};

// Only the link under the pointer changes; the others keep their colour until the pointer crosses
// the picture.
void showHover(TLabel *link)
{
    link->SetFontColor(MainLinkHoverColour);
}

void showPressed(TLabel *link)
{
    link->SetFontColor(LinkPressColour);
}

} // namespace

const FormDesign<TForm1> &TForm1::Design()
{
    static const FormDesign<TForm1> design{.caption = "Form1", .clientWidth = 453, .clientHeight = 272,
                                           .color = clWhite, .borderStyle = bsNone,
                                           .components = Components, .onCreate = &TForm1::FormCreate,
                                           .titleLabel = &TForm1::Label1};
    return design;
}

void TForm1::Image1MouseMove(TObject *)
{
    // Which link was lit is not tracked, so all four go back to the rest colour at once.
    for (TLabel *link : {Label3, Label4, Label5, Label6})
        link->SetFontColor(LinkRestColour);
}

void TForm1::Label3MouseMove(TObject *) { showHover(Label3); }
void TForm1::Label4MouseMove(TObject *) { showHover(Label4); }
void TForm1::Label5MouseMove(TObject *) { showHover(Label5); }
void TForm1::Label6MouseMove(TObject *) { showHover(Label6); }

void TForm1::Label3MouseDown(TObject *) { showPressed(Label3); }
void TForm1::Label4MouseDown(TObject *) { showPressed(Label4); }
void TForm1::Label5MouseDown(TObject *) { showPressed(Label5); }
void TForm1::Label6MouseDown(TObject *) { showPressed(Label6); }

void TForm1::Label4Click(TObject *)
{
    // Form2 appears and this window is disabled, so input goes to Form2 alone while it is open.
    Form2->SetVisible(true);
    SetEnabled(false);
}

void TForm1::Label3Click(TObject *)
{
    // TForm6::FormCloseRequest enables this window again, while the credits link "Yep..." closes
    // it instead.
    SetEnabled(false);
    Form6->Show();
}

void TForm1::Label5Click(TObject *)
{
    // ShowTextFile looks for the caption's file below BasePath() (Label9); when it is missing, the
    // viewer is only cleared and not shown.
    ShowTextFile(Label5);
}

void TForm1::Label6Click(TObject *)
{
    ShowTextFile(Label6);
}
