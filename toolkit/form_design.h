#pragma once

#include "toolkit/application.h"
#include "toolkit/folder_lists.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/windowed.h"

#include <span>
#include <type_traits>
#include <variant>

template <class F> using THandler = void (F::*)(TObject *Sender);

// The form's handlers that a control's events run.
template <class F> struct ComponentEvents {
    THandler<F> onClick = nullptr;
    THandler<F> onMouseDown = nullptr;
    THandler<F> onMouseMove = nullptr;
    THandler<F> onChange = nullptr;
};

// One row of a window design: which field of the form receives the control
// (its type decides the kind), what the design says of the control, and
// which handlers its events run.
template <class F> struct ComponentRow {
    std::variant<TImage *F::*, TLabel *F::*, TEdit *F::*, TMemo *F::*, TProgressBar *F::*,
                 TDirectoryListBox *F::*, TDriveComboBox *F::*>
        field;
    ComponentProps props;
    ComponentEvents<F> events = {};
};

template <class F> struct FormDesign {
    const char *caption;
    int clientWidth;
    int clientHeight;
    TColor color;
    TFormBorderStyle borderStyle;
    std::span<const ComponentRow<F>> components;
    THandler<F> onCreate = nullptr;
    // A close request from the window manager (its close button, Alt+F4, a
    // task bar); without a handler the form closes as Close() says.
    THandler<F> onCloseRequest = nullptr;
    // The label whose text names the window to a screen reader, as a sighted
    // user knows the window by it.
    TLabel *F::*titleLabel = nullptr;
    // The link that Enter presses when the control with the focus takes no
    // Enter of its own, as in a one-line edit box.
    TLabel *F::*defaultLink = nullptr;
};

template <class F> TNotifyEvent bindHandler(F *form, THandler<F> handler)
{
    if (!handler)
        return {};
    return [form, handler](TObject *sender) { (form->*handler)(sender); };
}

// Builds a form's components from its design, bottom of the stack first, and
// stores each in its field of the form.
template <class F> void buildForm(F *form, const FormDesign<F> &design)
{
    form->setDesign(design.caption, design.clientWidth, design.clientHeight, design.color,
                    design.borderStyle);
    form->OnCloseRequest = bindHandler(form, design.onCloseRequest);
    for (const ComponentRow<F> &row : design.components) {
        std::visit(
            [&](auto field) {
                using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form->*field)>>;
                Control *control = form->template addControl<Control>(row.props);
                form->*field = control;
                if constexpr (std::is_base_of_v<TGraphicControl, Control>) {
                    control->OnClick = bindHandler(form, row.events.onClick);
                    control->OnMouseDown = bindHandler(form, row.events.onMouseDown);
                    control->OnMouseMove = bindHandler(form, row.events.onMouseMove);
                }
                if constexpr (std::is_same_v<TDriveComboBox, Control> || std::is_same_v<TDirectoryListBox, Control>)
                    control->OnChange = bindHandler(form, row.events.onChange);
            },
            row.field);
    }
    if (design.titleLabel)
        form->SetTitleLabel(form->*design.titleLabel);
    if (design.defaultLink)
        form->SetDefaultLink(form->*design.defaultLink);
    form->loaded();
}

template <class F> void TApplication::CreateForm(F *&reference)
{
    auto form = std::make_unique<F>();
    reference = form.get();
    adoptForm(std::move(form));
    bool built = false;
    CallHandler(
        [&](TObject *) {
            buildForm(reference, F::Design());
            built = true;
        },
        reference);
    if (built && F::Design().onCreate)
        CallHandler(bindHandler(reference, F::Design().onCreate), reference);
}
