/*
 * Provides the form the mouse tests drive: each handler appends "Control.event" to log, and
 * Label1's click throws while throwOnClick is set. Design() is a static table from which the form
 * is built. It lists Image1 first and Label2 last, so Label2 lies on top where the labels overlap.
 */
#pragma once

#include "toolkit/form_design.h"

#include <QStringList>
#include <stdexcept>

// A small form whose handlers write what reached them into a log: a picture
// (larger than its control, centred in it) under two overlapping labels.
class ProbeForm : public TForm {
public:
    TImage *Image1 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    // Tests compare it whole, so the order of entries is the order the handlers ran.
    QStringList log;
    bool throwOnClick = false;

    void Image1MouseMove(TObject *) { log << "Image1.move"; }
    void Label1MouseDown(TObject *) { log << "Label1.down"; }
    void Label1MouseMove(TObject *) { log << "Label1.move"; }
    void Label1Click(TObject *)
    {
        // Logged before the throw, so a failing click is still recorded.
        log << "Label1.click";
        if (throwOnClick)
            throw std::runtime_error("Boom");
    }
    void Label2MouseDown(TObject *) { log << "Label2.down"; }
    void Label2MouseMove(TObject *) { log << "Label2.move"; }
    void Label2Click(TObject *) { log << "Label2.click"; }

    static const FormDesign<ProbeForm> &Design()
    {
        // Image1's caption is its picture's resource path. Image1 has only a move handler, so
        // presses and clicks on it leave no trace.
        static const ComponentRow<ProbeForm> rows[] = {
            {&ProbeForm::Image1, {.name = "Image1", .bounds = {0, 0, 200, 100}, .caption = ":/assets/small.png",
                                  .center = true}, {.onMouseMove = &ProbeForm::Image1MouseMove}},
            {&ProbeForm::Label1, {.name = "Label1", .bounds = {10, 10, 50, 20}, .caption = "one"},
             {.onClick = &ProbeForm::Label1Click, .onMouseDown = &ProbeForm::Label1MouseDown,
              .onMouseMove = &ProbeForm::Label1MouseMove}},
            {&ProbeForm::Label2, {.name = "Label2", .bounds = {40, 10, 50, 20}, .caption = "two"},
             {.onClick = &ProbeForm::Label2Click, .onMouseDown = &ProbeForm::Label2MouseDown,
              .onMouseMove = &ProbeForm::Label2MouseMove}},
        };
        // The form is 120 pixels tall, 20 more than the picture's control, which leaves the bare
        // strip at() uses.
        static const FormDesign<ProbeForm> design{"Probe", 200, 120, clBlack, bsNone, rows};
        return design;
    }
};
