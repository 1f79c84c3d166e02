#pragma once

#include <string>

// The running program's own path, by its bytes (/proc/self/exe); empty when
// it cannot be read.
std::string programPath();
