#include "tests/support/window_links.h"

#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "extract/window/progress_window.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"

TForm *formNamed(const std::string &name)
{
    const std::pair<const char *, TForm *> forms[] = {{"Form1", Form1}, {"Form2", Form2}, {"Form3", Form3},
                                                      {"Form4", Form4}, {"Form5", Form5}, {"Form6", Form6}};
    for (const auto &[formName, form] : forms)
        if (name == formName)
            return form;
    return nullptr;
}

TLabel *linkNamed(const std::string &form, const std::string &link)
{
    TForm *owner = formNamed(form);
    return owner ? dynamic_cast<TLabel *>(owner->FindComponent(link)) : nullptr;
}
