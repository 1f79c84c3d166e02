/*
 * Keeps each held volume under its handed name, along with the path it came from, so that pathOf
 * can map a handed name back to that path.
 */
#include "extract/held_volumes.h"

std::optional<std::string> HeldVolumes::hold(const std::string &path)
{
    std::optional<HeldFile> file = HeldFile::hold(path);
    if (!file)
        return std::nullopt;
    const std::string handedName = file->name();
    // If the name is already held, emplace keeps the existing entry and drops this one.
    held_.emplace(handedName, Held{std::move(*file), path});
    return handedName;
}

bool HeldVolumes::release(const std::string &handedName)
{
    return held_.erase(handedName) != 0;
}

std::string HeldVolumes::pathOf(const std::string &handedName) const
{
    const auto volume = held_.find(handedName);
    return volume == held_.end() ? handedName : volume->second.path;
}
