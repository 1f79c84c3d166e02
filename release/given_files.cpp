/*
 * Turns release_check's arguments into given files, each with the name it takes in the release
 * folder, and keeps those that can go there: a file must exist, be a regular readable file, and be
 * the first given under its name. StagingFolder then lays the usable files out under those names,
 * as symbolic links in a fresh temporary folder that is removed with the object.
 */
#include "release/given_files.h"

#include <filesystem>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cp cannot copy, or that would land on another in the release.
bool checkGivenFile(const GivenFile &file, const std::vector<GivenFile> &files, Report &report)
{
    std::error_code error;
    const fs::file_status status = fs::status(file.path, error);
    // With an error code, status does not throw; a path that cannot be reached reads as not
    // existing.
    if (!fs::exists(status)) {
        report.refuse(file.path, "does not exist");
        return false;
    }
    if (!fs::is_regular_file(status)) {
        report.refuse(file.path, "is not a regular file");
        return false;
    }
    if (::access(file.path.c_str(), R_OK) != 0) {
        report.refuse(file.path, "cannot be read");
        return false;
    }
    const GivenFile *first = givenFileNamed(files, file.name);
    // Compared by address: of two files both named x, only the earlier passes, since
    // givenFileNamed finds it first; never null, since file is in files.
    if (first != &file) {
        report.refuse(file.path, "has the same name as " + first->path + ", given too; the release folder holds one "
                                 "file of a name");
        return false;
    }
    return true;
}

} // namespace

std::vector<GivenFile> givenFilesOf(int argc, char *argv[])
{
    std::vector<GivenFile> files;
    // argv[0] is the program and is skipped; "a/b/game.rar" gets the name "game.rar".
    for (int i = 1; i < argc; ++i)
        files.push_back({argv[i], fs::path(argv[i]).filename().string()});
    return files;
}

const GivenFile *givenFileNamed(const std::vector<GivenFile> &files, const std::string &name)
{
    for (const GivenFile &file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

std::vector<GivenFile> usableFilesOf(const std::vector<GivenFile> &files, Report &report)
{
    std::vector<GivenFile> usable;
    for (const GivenFile &file : files) {
        if (checkGivenFile(file, files, report))
            usable.push_back(file);
    }
    return usable;
}

StagingFolder::StagingFolder()
{
    std::string pattern = (fs::temp_directory_path() / "release_check.XXXXXX").string();
    // mkdtemp fills in the Xs in place; on failure path_ stays empty and made() is false.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

StagingFolder::~StagingFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        fs::remove_all(path_, ignored);
}

std::string StagingFolder::place(const GivenFile &file) const
{
    const fs::path link = fs::path(path_) / file.name;
    std::error_code error;
    // Absolute, so the link resolves from the staging folder; a failed link is not reported, and
    // its path is still returned.
    fs::create_symlink(fs::absolute(file.path), link, error);
    return link.string();
}
