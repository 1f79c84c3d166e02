#include "extract/rar_unit.h"

#ifndef _UNIX
#define _UNIX // the header does not compile on Linux without it
#endif
#include <unrar/dll.hpp>

#include <cstring>
#include <type_traits>

namespace RarUnit {

static_assert(std::is_same_v<Param, LPARAM> && std::is_same_v<Callback, UNRARCALLBACK>);
static_assert(ChangeVolumeMessage == UCM_CHANGEVOLUME && ProcessDataMessage == UCM_PROCESSDATA);
static_assert(VolumeAsk == RAR_VOL_ASK && VolumeNotify == RAR_VOL_NOTIFY);
// The result codes are kept out of the header's reach for the run's callers;
// they must stay the header's.
static_assert(Success == ERAR_SUCCESS && EndArchive == ERAR_END_ARCHIVE && NoMemory == ERAR_NO_MEMORY
              && BadData == ERAR_BAD_DATA && BadArchive == ERAR_BAD_ARCHIVE
              && UnknownFormat == ERAR_UNKNOWN_FORMAT && OpenError == ERAR_EOPEN
              && CreateError == ERAR_ECREATE && CloseError == ERAR_ECLOSE && ReadError == ERAR_EREAD
              && WriteError == ERAR_EWRITE && SmallBuffer == ERAR_SMALL_BUF
              && UnknownError == ERAR_UNKNOWN && MissingPassword == ERAR_MISSING_PASSWORD
              && BadPassword == ERAR_BAD_PASSWORD);

namespace {
CloseSeam *closeSeam = nullptr;
} // namespace

bool FitsVolumeName(const std::string &name)
{
    return name.size() < VolumeNameCapacity;
}

bool HandBackVolumeName(char *volumeName, const std::string &name)
{
    if (!FitsVolumeName(name))
        return false;
    std::memcpy(volumeName, name.c_str(), name.size() + 1);
    return true;
}

OpenedArchive RAROpenArchive(const std::string &archivePath, char *commentBuffer, unsigned commentBufferSize)
{
    RAROpenArchiveData data{};
    data.ArcName = const_cast<char *>(archivePath.c_str());
    data.OpenMode = RAR_OM_EXTRACT;
    data.CmtBuf = commentBuffer;
    data.CmtBufSize = commentBufferSize;
    OpenedArchive opened;
    opened.handle.reset(::RAROpenArchive(&data));
    opened.openResult = data.OpenResult;
    opened.commentState = data.CmtState;
    return opened;
}

void RARSetCallback(Handle archive, Callback callback, Param userData)
{
    ::RARSetCallback(archive, callback, userData);
}

int RARReadHeader(Handle archive, EntryHeader &header)
{
    // The extended record: its size fields hold all 64 bits and its name is
    // not cut at 260 bytes. It is 14 KiB, read for every entry: kept rather
    // than cleared each time, as the library fills every field it gives and
    // reads only the buffers set here, left null so that no entry comment
    // or link target is asked for.
    static RARHeaderDataEx data;
    data.CmtBuf = nullptr;
    data.CmtBufSize = 0;
    data.RedirName = nullptr;
    data.RedirNameSize = 0;
    const int result = ::RARReadHeaderEx(archive, &data);
    if (result == ERAR_SUCCESS) {
        header.fileName.assign(data.FileName, strnlen(data.FileName, sizeof data.FileName));
        header.unpackedSize = (std::uint64_t(data.UnpSizeHigh) << 32) | data.UnpSize;
        header.continuesInNextVolume = (data.Flags & RHDF_SPLITAFTER) != 0;
    }
    return result;
}

int RARProcessFile(Handle archive)
{
    return ::RARProcessFile(archive, RAR_EXTRACT, nullptr, nullptr);
}

void RARCloseArchive(Handle archive)
{
    if (closeSeam)
        ++closeSeam->closed;
    ::RARCloseArchive(archive);
}

void SetCloseSeam(CloseSeam *seam)
{
    closeSeam = seam;
}

} // namespace RarUnit
