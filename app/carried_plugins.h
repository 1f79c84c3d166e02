#pragma once

// Gives Qt the platform plugin a release carries in .installer/plugins beside
// the program, when it is there. To be called before the QApplication is made.
void useCarriedPlugins();
