#include "extract/volume_check.h"

#include "extract/rar4_blocks.h"
#include "extract/rar5_blocks.h"
#include "extract/volume_file.h"
#include "extract/volume_start.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using volume_reading::Offset;
using volume_reading::Rar4Start;
using volume_reading::VolumeFile;
using volume_reading::VolumeStart;
using volume_reading::rar4StartOf;
using volume_reading::rar5CommentIsBroken;
using volume_reading::rar5StartOf;
using volume_reading::walkRar4;
using volume_reading::walkRar5;

namespace {

constexpr std::string_view SignatureStart{"Rar!\x1A\x07", 6};
constexpr std::string_view Rar14Signature{"RE~^", 4};
// A RAR 1.4 signature behind a stub counts only with this mark at 28, where
// the library read more than 31 bytes after its first 7.
constexpr std::string_view Rar14SfxMark{"RSFX", 4};
constexpr std::size_t Rar14SfxMarkAt = 28;
constexpr std::size_t Rar14SfxCheckAbove = 31;
constexpr std::string_view Rar5Signature{"Rar!\x1A\x07\x01\x00", 8};
constexpr std::string_view Rar4Signature{"Rar!\x1A\x07\x00", 7}; // RAR 1.5 to 4
// Behind a self-extracting stub the library looks for the signature in the
// 2 MiB read after its first 7 bytes, but the last 16 (measured with unrar
// 6.2); beyond, it does not open.
constexpr std::size_t SignatureSearchBytes = (2 << 20) - 16;

enum class Format { Rar5, Rar4, Other };

struct Signature {
    Offset at = 0;
    Format format = Format::Other;
};

// What the library makes of a signature at the start of `bytes`: none where
// it sees no signature there. It takes RAR 1.4's and those of later formats
// for signatures too, and then leaves the file as no archive it can read.
std::optional<Format> formatOf(std::string_view bytes)
{
    if (bytes.starts_with(Rar14Signature))
        return Format::Other;
    if (bytes.size() < Rar4Signature.size() || !bytes.starts_with(SignatureStart))
        return std::nullopt;
    switch (bytes[SignatureStart.size()]) {
    case 0: return Format::Rar4;
    case 1: return bytes.starts_with(Rar5Signature) ? Format::Rar5 : Format::Other;
    case 2:
    case 3:
    case 4: return Format::Other;
    default: return std::nullopt;
    }
}

// Where the library finds the signature: rar writes it first; behind a
// self-extracting stub, the first one after the file's first 7 bytes.
Signature signatureOf(VolumeFile &volume)
{
    if (const auto format = formatOf(volume.bytesAt(0, Rar5Signature.size())))
        return {0, *format};
    const Offset from = Rar4Signature.size();
    const std::string window = volume.bytesAt(from, SignatureSearchBytes);
    for (auto at = window.find('R'); at != std::string::npos; at = window.find('R', at + 1)) {
        const std::string_view candidate = std::string_view(window).substr(at);
        const auto format = formatOf(candidate);
        if (!format)
            continue;
        const bool stubbedRar14 = at > 0 && window.size() > Rar14SfxCheckAbove
                                  && candidate.starts_with(Rar14Signature)
                                  && volume.bytesAt(Rar14SfxMarkAt, Rar14SfxMark.size()) != Rar14SfxMark;
        if (!stubbedRar14)
            return {from + at, *format};
    }
    return {};
}

VolumeStart startOf(const std::string &volumePath)
{
    VolumeFile volume(volumePath);
    const std::string start = volume.bytesAt(0, Rar5Signature.size());
    if (start.starts_with(Rar5Signature)) {
        VolumeStart volumeStart = rar5StartOf(volume, Rar5Signature.size());
        volumeStart.isRar = true;
        return volumeStart;
    }
    if (start.starts_with(Rar4Signature)) {
        const Rar4Start old = rar4StartOf(volume, Rar4Signature.size());
        return {true, std::nullopt, old.firstEntry, old.newNumbering};
    }
    return {};
}

} // namespace

bool numbersVolumesByPart(const std::string &volumePath)
{
    return startOf(volumePath).newNumbering;
}

bool commentIsBroken(const std::string &volumePath)
{
    VolumeFile volume(volumePath);
    if (!volume.bytesAt(0, Rar5Signature.size()).starts_with(Rar5Signature))
        return false;
    return rar5CommentIsBroken(volume, Rar5Signature.size());
}

VolumeBefore volumeBefore(const std::string &previousPath, const std::string &continuedEntry)
{
    return {startOf(previousPath).number, continuedEntry};
}

Continuation continuationOf(const std::string &candidatePath, const VolumeBefore &before)
{
    const VolumeStart candidate = startOf(candidatePath);
    // Only the first volume may sit behind a self-extracting stub.
    if (!candidate.isRar)
        return Continuation::DoesNotFollow;
    if (candidate.number && before.number && *candidate.number != *before.number + 1)
        return Continuation::DoesNotFollow;
    // A RAR 5 volume whose number cannot be read (a broken main header).
    if (!candidate.number && before.number)
        return Continuation::CannotTell;
    if (before.continuedEntry.empty())
        return Continuation::Follows;
    if (!candidate.firstEntry)
        return Continuation::CannotTell;
    const bool goesOn = candidate.firstEntry->continued && candidate.firstEntry->name == before.continuedEntry;
    return goesOn ? Continuation::Follows : Continuation::DoesNotFollow;
}

Continuation continuationOf(const std::string &candidatePath, const std::string &previousPath,
                            const std::string &continuedEntry)
{
    return continuationOf(candidatePath, volumeBefore(previousPath, continuedEntry));
}

bool continuesVolume(const std::string &candidatePath, const std::string &previousPath,
                     const std::string &continuedEntry)
{
    return continuationOf(candidatePath, previousPath, continuedEntry) == Continuation::Follows;
}

VolumeState checkVolume(const std::string &volumePath, LaterVolume later)
{
    VolumeFile volume(volumePath);
    const Signature signature = signatureOf(volume);
    switch (signature.format) {
    case Format::Rar5: return walkRar5(volume, signature.at + Rar5Signature.size());
    case Format::Rar4: return walkRar4(volume, signature.at + Rar4Signature.size(), later);
    case Format::Other: break;
    }
    return VolumeState::LeftToLibrary;
}
