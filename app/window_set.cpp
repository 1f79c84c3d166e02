#include "app/window_set.h"

#include "assets/link_plates.h"
#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "progress/progress_window.h"
#include "toolkit/application.h"

namespace {

// Users press a link where they see its button: the whole plate the window's
// picture draws under it, not only its text. A skin keeps the plates where
// the template puts them, so the table holds for every picture.
void standLinksOnTheirPlates()
{
    for (const LinkPlate &row : LinkPlates) {
        TForm *form = FormNamed(row.form);
        auto *link = form ? dynamic_cast<TGraphicControl *>(form->FindComponent(row.link)) : nullptr;
        auto *picture = form ? dynamic_cast<TImage *>(form->FindComponent("Image1")) : nullptr;
        if (link && picture)
            StandOnPlate(*link, *picture, {row.plate.x(), row.plate.y(), row.plate.width(), row.plate.height()});
    }
}

} // namespace

void CreateWindowSet()
{
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form6);
    standLinksOnTheirPlates();
}

void DestroyWindowSet()
{
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
}

TForm *FormNamed(std::string_view name)
{
    const std::pair<std::string_view, TForm *> forms[] = {{"Form1", Form1}, {"Form2", Form2}, {"Form3", Form3},
                                                          {"Form4", Form4}, {"Form5", Form5}, {"Form6", Form6}};
    for (const auto &[formName, form] : forms)
        if (name == formName)
            return form;
    return nullptr;
}
