/*
 * Builds the borderless folder-chooser form from a static component table and wires its links to
 * the other windows. "ok" shows the progress window, "cancel" or a close request re-enables the
 * main window, and "makedir" opens the new-folder dialog; each of them hides the chooser. The
 * drive list and the folder list keep each other in step, so both always name the same volume.
 */
#include "destination/folder_chooser.h"

#include "destination/new_folder_dialog.h"
#include "launcher/main_window.h"
#include "progress/progress_window.h"

// The new-folder dialog reaches the chooser's folder list through this global pointer.
TForm2 *Form2 = nullptr;

namespace {

// Shared by the drive list and the folder list so that both draw in the same font.
const TFont ListFont{"MS Sans Serif", 11, false, clWindowText};

const ComponentRow<TForm2> Components[] = {
    {&TForm2::Image1, {.name = "Image1", .bounds = {-2, -2, 306, 356}, .caption = ":/assets/chooser.png",
                       .center = true}},
    {&TForm2::Label1, {.name = "Label1", .bounds = {43, 324, 15, 16}, .caption = "ok",
                       .font = {"Arial", 13, true, clBlack}}, {.onClick = &TForm2::Label1Click}},
    {&TForm2::Label2, {.name = "Label2", .bounds = {228, 324, 42, 16}, .caption = "cancel",
                       .font = {"Arial", 13, true, clBlack}}, {.onClick = &TForm2::Label2Click}},
    {&TForm2::Label3, {.name = "Label3", .bounds = {127, 325, 47, 15}, .caption = "makedir",
                       .font = {"Arial", 12, true, clBlack}}, {.onClick = &TForm2::Label3Click}},
    {&TForm2::Label4, {.name = "Label4", .bounds = {168, 3, 105, 14}, .caption = "Select a directory...",
                       .font = {"Arial", 11, true, clBlack}}},
    {&TForm2::DriveComboBox1, {.name = "DriveComboBox1", .bounds = {74, 87, 220, 19}, .font = ListFont, .color = clGray,
                               .tabOrder = 0}, {.onChange = &TForm2::DriveComboBox1Change}},
    {&TForm2::DirectoryListBox1, {.name = "DirectoryListBox1", .bounds = {75, 110, 219, 203}, .font = ListFont,
                                  .color = clGray, .itemHeight = 16, .tabOrder = 1},
     {.onChange = &TForm2::DirectoryListBox1Change}},
};

} // namespace

const FormDesign<TForm2> &TForm2::Design()
{
    // This is a function-local static, so it is built on the first call and reused by every later
    // one. Label4 is named as the title label because the form has no border of its own.
    static const FormDesign<TForm2> design{.caption = "Form2", .clientWidth = 302, .clientHeight = 352,
                                           .color = clWhite, .borderStyle = bsNone,
                                           .components = Components,
                                           .onCloseRequest = &TForm2::FormCloseRequest,
                                           .titleLabel = &TForm2::Label4};
    return design;
}

void TForm2::Label1Click(TObject *)
{
    // "ok" shows the progress window before the chooser hides, so one window is always on screen.
    Form4->SetVisible(true);
    Hide();
}

void TForm2::Label2Click(TObject *)
{
    // "cancel" hands control back to the main window by enabling it again.
    Form1->SetEnabled(true);
    Hide();
}

// A close request is the way back that "cancel" offers.
void TForm2::FormCloseRequest(TObject *Sender)
{
    Label2Click(Sender);
}

void TForm2::Label3Click(TObject *)
{
    // The dialog's "ok" and "cancel" both show the chooser again, so here it only needs to hide.
    Hide();
    Form3->SetVisible(true);
}

void TForm2::DriveComboBox1Change(TObject *)
{
    // A new drive moves the folder list onto that drive.
    DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
}

void TForm2::DirectoryListBox1Change(TObject *)
{
    // Walking the folder list crosses mount points ("/" into a mounted
    // stick, or back out): the drive list follows the list folder's volume.
    DriveComboBox1->SetDrive(DirectoryListBox1->Drive());
}
