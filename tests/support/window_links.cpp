/*
 * Looks up a window by name, then a label on it; a missing window or a non-label component gives
 * null.
 */
#include "tests/support/window_links.h"

#include "app/window_set.h"
#include "toolkit/form.h"
#include "toolkit/label.h"

TForm *formNamed(const std::string &name)
{
    return FormNamed(name);
}

TLabel *linkNamed(const std::string &form, const std::string &link)
{
    TForm *owner = formNamed(form);
    return owner ? dynamic_cast<TLabel *>(owner->FindComponent(link)) : nullptr;
}
