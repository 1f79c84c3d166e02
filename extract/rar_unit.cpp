#include "extract/rar_unit.h"

#include <QString>

// Last: the library's header defines HANDLE, a name Qt's headers use.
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

// Every open goes through the extended record: the plain one is the
// library's shorthand for it, without the main header's flags.
OpenedArchive openArchive(RAROpenArchiveDataEx &data)
{
    OpenedArchive opened;
    opened.handle.reset(::RAROpenArchiveEx(&data));
    opened.openResult = data.OpenResult;
    opened.commentState = data.CmtState;
    opened.isVolume = (data.Flags & ROADF_VOLUME) != 0;
    opened.isFirstVolume = (data.Flags & ROADF_FIRSTVOLUME) != 0;
    opened.isSolid = (data.Flags & ROADF_SOLID) != 0;
    return opened;
}

int CALLBACK answerTestCall(UINT message, LPARAM userData, LPARAM name, LPARAM mode)
{
    TestCalls &calls = *reinterpret_cast<TestCalls *>(userData);
    // No exception may cross the library's frames.
    try {
        switch (message) {
        case UCM_CHANGEVOLUMEW: {
            // The narrow form follows this one for the same volume; this
            // one's name comes through whatever the locale.
            std::string volume = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(name)).toStdString();
            if (mode == RAR_VOL_ASK) {
                calls.missingVolume = std::move(volume);
                return -1;
            }
            calls.volumesOpened.push_back(std::move(volume));
            return 1;
        }
        case UCM_CHANGEVOLUME:
            return mode == RAR_VOL_ASK ? -1 : 1;
        case UCM_NEEDPASSWORD:
        case UCM_NEEDPASSWORDW:
            calls.passwordAsked = true;
            return -1;
        default:
            return 1;
        }
    } catch (...) {
        return -1;
    }
}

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
    RAROpenArchiveDataEx data{};
    data.ArcName = const_cast<char *>(archivePath.c_str());
    data.OpenMode = RAR_OM_EXTRACT;
    data.CmtBuf = commentBuffer;
    data.CmtBufSize = commentBufferSize;
    return openArchive(data);
}

OpenedArchive RAROpenArchiveToList(const std::string &archivePath)
{
    RAROpenArchiveDataEx data{};
    data.ArcName = const_cast<char *>(archivePath.c_str());
    data.OpenMode = RAR_OM_LIST;
    return openArchive(data);
}

OpenedArchive RAROpenArchiveToTest(const std::string &archivePath, TestCalls &calls)
{
    RAROpenArchiveDataEx data{};
    data.ArcName = const_cast<char *>(archivePath.c_str());
    data.OpenMode = RAR_OM_EXTRACT;
    data.Callback = answerTestCall;
    data.UserData = reinterpret_cast<LPARAM>(&calls);
    calls.volumesOpened.push_back(archivePath);
    return openArchive(data);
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
        header.dictionaryKiB = data.DictSize;
        header.solid = (data.Flags & RHDF_SOLID) != 0;
    }
    return result;
}

int RARProcessFile(Handle archive, EntryAction action)
{
    const int operation = action == EntryAction::Test ? RAR_TEST : action == EntryAction::Skip ? RAR_SKIP : RAR_EXTRACT;
    return ::RARProcessFile(archive, operation, nullptr, nullptr);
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
