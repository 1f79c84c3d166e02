/*
 * Builds the borderless credits window from a table of components and handlers, and gives its one
 * link, "Yep...", its behaviour. Hovering, pressing and leaving it for the picture each recolour
 * it, and a click closes the main window. A close request hides this window and enables the main
 * window again.
 */
#include "launcher/credits_window.h"

#include "launcher/main_window.h"

// The lines come with the pictures: the demo art's or a release maker's skin.
#include "credits_lines.h"

TForm6 *Form6 = nullptr;

namespace {

// Each row binds a member to its design and, where given, its handlers; only Image1 and Label4
// react to the mouse.
const ComponentRow<TForm6> Components[] = {
    {&TForm6::Image1, {.name = "Image1", .bounds = {1, 1, 251, 122}, .caption = ":/assets/small.png"},
     {.onMouseMove = &TForm6::Image1MouseMove}},
    {&TForm6::Label1, {.name = "Label1", .bounds = {11, 9, 88, 14}, .caption = CreditsTitle,
                       .font = {"Arial", 11, true, clBlack}, .autoSize = true}},
    {&TForm6::Label2, {.name = "Label2", .bounds = {12, 57, 158, 14}, .caption = CreditsLine,
                       .font = {"Arial", 11, true, clWhite}, .autoSize = true}},
    {&TForm6::Label3, {.name = "Label3", .bounds = {12, 73, 159, 14}, .caption = CreditsGreeting,
                       .font = {"Arial", 11, false, clGray}, .autoSize = true}},
    {&TForm6::Label4, {.name = "Label4", .bounds = {182, 95, 30, 14}, .caption = "Yep...",
                       .font = {"Arial", 11, true, clBlack}, .autoSize = true},
     {.onClick = &TForm6::Label4Click, .onMouseDown = &TForm6::Label4MouseDown,
      .onMouseMove = &TForm6::Label4MouseMove}},
};

} // namespace

const FormDesign<TForm6> &TForm6::Design()
{
    static const FormDesign<TForm6> design{.caption = "Form6", .clientWidth = 252, .clientHeight = 122,
                                           .color = clWhite, .borderStyle = bsNone,
                                           .components = Components,
                                           .onCloseRequest = &TForm6::FormCloseRequest,
                                           .titleLabel = &TForm6::Label1};
    return design;
}

void TForm6::Image1MouseMove(TObject *)
{
    // Reaching the picture means the pointer has left the link, so this undoes the hover and press
    // colours.
    Label4->SetFontColor(LinkRestColour);
}

void TForm6::Label4MouseMove(TObject *)
{
    Label4->SetFontColor(CreditsLinkHoverColour);
}

void TForm6::Label4MouseDown(TObject *)
{
    Label4->SetFontColor(LinkPressColour);
}

// Closed by the window manager, the credits window steps back: the program
// goes on from the main window.
void TForm6::FormCloseRequest(TObject *)
{
    Hide();
    // TForm1::Label3Click disabled the main window before showing this one; until this call it
    // takes no input.
    Form1->SetEnabled(true);
}

void TForm6::Label4Click(TObject *)
{
    Form1->Close();
}
