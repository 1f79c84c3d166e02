#pragma once

#include "extract/run_outcome.h"
#include "extract/volume_check.h"

#include <string>

// The texts the progress window shows of a run. Every failure has a text, so
// none leaves the status line claiming that the run goes on.

// The status line once a run has failed; empty for a run that has not.
std::string failureMessage(const RunOutcome &outcome);
// The status line while an entry is unpacked, by its stored name.
std::string extractingMessage(const std::string &storedName);
// The volume line once the library has opened a later volume.
std::string volumeLineMessage(const std::string &volumePath);
// The status line with the archive's comment, as the library hands it over.
std::string commentMessage(const char *commentBuffer);

// The question put when a volume is missing: its caption, its text, and the
// letter that answers it as its cancel button does.
inline constexpr const char *DiskPromptCaption = "Request";
std::string diskPromptMessage(const std::string &volumePath);
inline constexpr char DiskPromptCancelLetter = 'Q';

// After a failed open.
std::string openErrorMessage(int code, const std::string &archivePath);
// After a failed entry.
std::string entryErrorMessage(int code);
// When reading the next header ends the run on anything but the archive's end.
std::string headerErrorMessage(int code);

// When the library ends on the archive's end but the last volume was cut.
inline constexpr const char *UnexpectedEndMessage = "Unexpected end of archive";

// What the status line says of a volume whose block headers do not hold;
// empty for a whole volume and for one left to the library.
std::string volumeStateMessage(VolumeState state);

// An entry's name as shown: up to the first zero byte, without the blanks and
// control characters at either end.
std::string entryNameOf(const std::string &storedName);

// A percentage as the bar shows it: rounded half to even, kept in 0..100.
int barPosition(double percent);
