#pragma once

#include <string_view>

class TForm;

// The program's six windows, created hidden in the order Form1 to Form6; each
// creation can read what the windows before it have set up. Then each link
// that stands on a button plate of its window's picture takes the mouse over
// the whole plate (assets/link_plates.h).
void CreateWindowSet();
void DestroyWindowSet();

// A window by its design name, "Form1" to "Form6"; none where the name names
// none or the windows are not made.
TForm *FormNamed(std::string_view name);
