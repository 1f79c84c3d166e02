#pragma once

#include "extract/extraction_observer.h"
#include "extract/held_volumes.h"
#include "extract/rar_unit.h"
#include "extract/run_outcome.h"
#include "extract/volume_check.h"
#include "extract/volume_names.h"

#include <cstdint>
#include <optional>
#include <string>

// One extraction: every entry of the archive into the current directory,
// through the UnRAR library, shown by its observer. The run holds the
// library's handle while it unpacks and closes it once on every way out; the
// library's callbacks reach the run through their user data.
class ExtractionRun {
public:
    ExtractionRun(ExtractionObserver &observer, const std::string &archivePath);
    // The library holds the run's address.
    ExtractionRun(const ExtractionRun &) = delete;
    ExtractionRun &operator=(const ExtractionRun &) = delete;

    // Runs once and tells how it ended. A session end noted meanwhile
    // (SessionEndSignal) stops it at the library's next call: the entry it
    // cut off is removed; ending the program is left to the caller.
    RunOutcome Run();

    // A header read: the entry of `size` bytes starts at 0.
    void StartEntry(std::int64_t size);
    // The library's calls; 1 lets it go on, 0 stops it. The next volume,
    // asked for (mode RarUnit::VolumeAsk) or opened (RarUnit::VolumeNotify).
    int ChangeVolume(char *volumeName, int mode);
    // A block of `size` bytes of the entry written.
    int ProcessData(int size);

private:
    RunOutcome unpackArchive();
    RunOutcome archiveOpenFailure(int libraryCode) const;
    RunOutcome unpackEntries(RarUnit::Handle archive);
    RunOutcome lastVolumeChecked();
    bool stopsAtLeftVolume();
    int askForVolume(char *volumeName);
    struct LeftVolume;
    const LeftVolume &leaveOpenedVolume();
    NextVolumeNames namesAfterOpenedVolume() const;
    std::optional<std::string> holdNextVolume(const LeftVolume &left);
    std::optional<std::string> holdIfItFollows(const std::string &path, const VolumeBefore &before, bool orCannotTell);
    void enterVolume(const std::string &handedName);
    bool laterVolumeIsThere() const;

    ExtractionObserver &observer_;
    const std::string archivePath_;
    // Every volume the library opens is one the run holds.
    HeldVolumes volumes_;
    // The volume the library opened last, by the name it was handed: the
    // archive itself until it announces the next one.
    std::string openedVolume_;
    // Whether that volume's blocks were checked as the library left it.
    bool leftVolumeChecked_ = false;
    // Once the library asks for the volume after it, what the search needs
    // of that volume, which is then let go (leaveOpenedVolume).
    struct LeftVolume {
        NextVolumeNames names;
        std::string inside; // its next volume's path inside its medium
        VolumeBefore before;
    };
    std::optional<LeftVolume> leftVolume_;
    // Why the run stops, once a volume the library has left proved damaged:
    // the library call under way fails, and the run ends with this instead.
    std::optional<RunOutcome> volumeFailure_;
    // The entry being unpacked while its data goes on in the next volume:
    // every volume handed over after it must go on with it.
    std::string continuedEntry_;
    EntryProgress entry_;
};
