#pragma once

#include <string>

class TForm;
class TLabel;

// The program's windows by their design names, "Form1" to "Form6", and their
// links as laid out; none where the name names nothing.
TForm *formNamed(const std::string &name);
TLabel *linkNamed(const std::string &form, const std::string &link);
