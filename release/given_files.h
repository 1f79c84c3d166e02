#pragma once

#include "release/report.h"

#include <string>
#include <vector>

// The files given for a release on release_check's command line: which of
// them can go into the release folder, and that folder as it will be.

struct GivenFile {
    std::string path; // as given on the command line
    std::string name; // the name it gets in the release folder
};

std::vector<GivenFile> givenFilesOf(int argc, char *argv[]);
// The first given file of that name in the release; none when none is.
const GivenFile *givenFileNamed(const std::vector<GivenFile> &files, const std::string &name);
// The given files that can go into the release; the others refused.
std::vector<GivenFile> usableFilesOf(const std::vector<GivenFile> &files, Report &report);

// The release folder as it will be, in a temporary folder: each file placed
// under its release name, so that a program that looks for one file beside
// another (the UnRAR library for an archive's next volume) finds among the
// files given, not beside where they happen to be. Removed with the object.
class StagingFolder {
public:
    StagingFolder();
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool made() const { return !path_.empty(); }
    // The file's path in the folder.
    std::string place(const GivenFile &file) const;

private:
    std::string path_;
};
