#pragma once

// Makes the skinned windows readable to a screen reader: a label reads as
// static text, a link as a push button with a Press action, and each skinned
// window is named by the label a sighted user knows it by. Once per program;
// a second call does nothing.
void InstallAccessibleInterfaces();
