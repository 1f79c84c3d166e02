/*
 * Turns a run's outcome and the library's result codes into the progress window's texts.
 * failureMessage picks a table by what failed: open errors name the archive, header texts differ
 * from entry texts only for BadData, and volume failures go by the volume state. Codes a table has
 * no case for fall to libraryMeaning, which ends in "Error " and the number, so every code gets
 * some text.
 */
#include "extract/run_messages.h"

#include "base/paths.h"
#include "extract/rar_unit.h"

#include <algorithm>
#include <cmath>

namespace {

// What the library's code means, for codes the run's tables leave without a text.
std::string libraryMeaning(int code)
{
    // Any code with no case, even one outside the library's list, falls to the default: 99 gives
    // "Error 99".
    switch (code) {
    case RarUnit::NoMemory: return "Not enough memory";
    case RarUnit::UnknownFormat: return "Unknown archive format";
    case RarUnit::SmallBuffer: return "Buffer too small";
    case RarUnit::UnknownError: return "Unknown error";
    case RarUnit::MissingPassword: return "Password required";
    case RarUnit::BadPassword: return "Wrong password";
    default: return "Error " + std::to_string(code);
    }
}

// Space and every byte below it count. The cast keeps bytes above 127, negative as a plain char,
// from counting.
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::string failureMessage(const RunOutcome &outcome)
{
    switch (outcome.failure) {
    case RunFailure::ArchiveOpen: return openErrorMessage(outcome.libraryCode, outcome.volume);
    // A broken comment is worded from the outcome's code like a failed entry.
    case RunFailure::CommentBroken:
    case RunFailure::Entry: return entryErrorMessage(outcome.libraryCode);
    case RunFailure::Header: return headerErrorMessage(outcome.libraryCode);
    case RunFailure::Volume: return volumeStateMessage(outcome.volumeState);
    // A run that has not failed gets an empty line.
    case RunFailure::None: break;
    }
    return {};
}

std::string extractingMessage(const std::string &storedName)
{
    return "Extracting " + entryNameOf(storedName);
}

std::string volumeLineMessage(const std::string &volumePath)
{
    return "Unpacking > " + fileNameOf(volumePath);
}

std::string commentMessage(const char *commentBuffer)
{
    return std::string("Comentario:") + commentBuffer;
}

std::string diskPromptMessage(const std::string &volumePath)
{
    return "Insert disk " + volumePath + " and press [Enter] or [Q]";
}

std::string openErrorMessage(int code, const std::string &archivePath)
{
    switch (code) {
    case RarUnit::NoMemory: return "Not enough memory";
    case RarUnit::BadData: return "Archive header broken:" + archivePath;
    case RarUnit::BadArchive: return "Is not RAR archive:" + archivePath;
    case RarUnit::OpenError: return "Cannot open " + archivePath;
    default: return libraryMeaning(code);
    }
}

std::string entryErrorMessage(int code)
{
    switch (code) {
    case RarUnit::BadData: return "CRC error";
    case RarUnit::BadArchive: return "Bad volume";
    case RarUnit::UnknownFormat: return "Unknown archive format";
    case RarUnit::OpenError: return "Volume open error";
    case RarUnit::CreateError: return "File create error";
    case RarUnit::CloseError: return "File close error";
    case RarUnit::ReadError: return "Read error";
    case RarUnit::WriteError: return "Write error";
    default: return libraryMeaning(code);
    }
}

std::string headerErrorMessage(int code)
{
    // For BadData, a header reads "File header broken" where an entry reads "CRC error"; other
    // codes read the same for both.
    return code == RarUnit::BadData ? "File header broken" : entryErrorMessage(code);
}

std::string volumeStateMessage(VolumeState state)
{
    switch (state) {
    // A volume with broken block headers gets the same text as a broken file header.
    case VolumeState::HeaderBroken: return headerErrorMessage(RarUnit::BadData);
    case VolumeState::Cut: return UnexpectedEndMessage;
    case VolumeState::Whole:
    case VolumeState::LeftToLibrary: break;
    }
    return {};
}

std::string entryNameOf(const std::string &storedName)
{
    // With no zero byte, find gives npos and substr keeps the whole string. Example: " \tdir/a.txt
    // \0junk" gives "dir/a.txt".
    const std::string name = storedName.substr(0, storedName.find('\0'));
    const auto first = std::find_if_not(name.begin(), name.end(), isBlankOrControl);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isBlankOrControl).base();
    // For an all-blank name, first lands at the end and last at the beginning, so without this
    // check the range would be reversed.
    return first < last ? std::string(first, last) : std::string();
}

int barPosition(double percent)
{
    // nearbyint rounds half to even under the default rounding mode.
    return int(std::clamp(std::nearbyint(percent), 0.0, 100.0));
}
