#pragma once

#include <QRect>
#include <QString>
#include <QList>

// Where the pictures put a button plate under each link of a window. The
// links' own places are the windows' designs; a plate is the picture's part
// and must hold its link's text (tested for every row). A picture that
// several windows show carries one plate for them all.
struct LinkPlate {
    const char *picture; // resource name: :/assets/<picture>.png
    const char *form;    // the window whose link stands on it
    const char *link;    // that link's component name in the window's design
    QRect plate;         // in the picture's design pixels
};

inline constexpr LinkPlate LinkPlates[] = {
    {"main", "Form1", "Label4", {12, 244, 102, 26}},  // Install
    {"main", "Form1", "Label5", {117, 244, 107, 26}}, // the information file
    {"main", "Form1", "Label6", {228, 244, 109, 26}}, // the description file
    {"main", "Form1", "Label3", {342, 244, 96, 26}},  // Quit
    {"chooser", "Form2", "Label1", {4, 319, 94, 26}},    // ok
    {"chooser", "Form2", "Label3", {100, 319, 99, 26}},  // makedir
    {"chooser", "Form2", "Label2", {202, 319, 94, 26}},  // cancel
    {"newfolder", "Form3", "Label2", {10, 88, 100, 26}},  // ok
    {"newfolder", "Form3", "Label3", {142, 88, 100, 26}}, // cancel
    {"small", "Form4", "Label2", {142, 88, 100, 26}},     // extract
    {"small", "Form6", "Label4", {142, 88, 100, 26}},     // the credits' answer
};

// The plates of one picture, each once.
inline QList<QRect> platesOn(const QString &picture)
{
    QList<QRect> plates;
    for (const LinkPlate &row : LinkPlates)
        if (picture == QLatin1String(row.picture) && !plates.contains(row.plate))
            plates.append(row.plate);
    return plates;
}
