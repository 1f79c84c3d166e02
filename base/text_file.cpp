/*
 * Reads a text file line by line in the classic way, through a 256 KiB buffer. A line ends at a
 * CR, and a LF right after it is taken as part of that end; a Ctrl-Z stops the text just as the
 * file's end does. Reset opens the file and must come before any reading. ReadLn and Eof share the
 * buffer position and the stopped flag, and lastLineEnd_ records how the last line read ended.
 */
#include "base/text_file.h"

#include "base/io_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = 26;
constexpr std::size_t BufferSize = 256 * 1024;
} // namespace

TTextFile::TTextFile(std::string path)
    : path_(std::move(path))
{
}

TTextFile::~TTextFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TTextFile::Reset()
{
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseIoError(errno);
    fd_ = fd;
    buffer_.resize(BufferSize);
    pos_ = end_ = 0;
    stopped_ = false;
    lastLineEnd_ = LineEnd::NoLine;
}

bool TTextFile::fill()
{
    if (pos_ < end_)
        return true;
    if (fd_ < 0)
        throw EInOutError(103, "I/O error 103"); // file not open
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        raiseIoError(errno);
    pos_ = 0;
    end_ = std::size_t(got);
    // A read of 0 bytes is the file's end; pos_ and end_ are then both 0, which atCtrlZ reads as
    // no Ctrl-Z.
    return got > 0;
}

bool TTextFile::atEndOfText()
{
    if (stopped_)
        return true;
    // Once stopped_ is set it stays set, so the file is not read again after its end or a Ctrl-Z.
    if (!fill() || atCtrlZ())
        stopped_ = true;
    return stopped_;
}

bool TTextFile::Eof()
{
    return atEndOfText();
}

std::string TTextFile::ReadLn()
{
    std::string line;
    while (!atEndOfText()) {
        const auto first = buffer_.begin() + std::ptrdiff_t(pos_);
        const auto last = buffer_.begin() + std::ptrdiff_t(end_);
        // A lone LF is no line end: "a\nb" reads as one line that holds the LF.
        const auto stop = std::find_if(first, last, [](char c) { return c == CarriageReturn || c == CtrlZ; });
        line.append(first, stop);
        pos_ = std::size_t(stop - buffer_.begin());
        if (stop == last)
            continue;
        if (*stop == CtrlZ) {
            stopped_ = true;
            break;
        }
        ++pos_; // the carriage return
        // skipLineFeed refills the buffer first, so a CR LF split across two reads still counts as
        // one CrLf end.
        lastLineEnd_ = skipLineFeed() ? LineEnd::CrLf : LineEnd::Cr;
        return line;
    }
    lastLineEnd_ = atCtrlZ() ? LineEnd::CtrlZ : line.empty() ? LineEnd::NoLine : LineEnd::FileEnd;
    return line;
}

// A text stopped at a Ctrl-Z keeps its place on it.
bool TTextFile::atCtrlZ() const
{
    return pos_ < end_ && buffer_[pos_] == CtrlZ;
}

bool TTextFile::skipLineFeed()
{
    if (!fill() || buffer_[pos_] != LineFeed)
        return false;
    ++pos_;
    return true;
}

void TTextFile::Close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        raiseIoError(errno);
}

LinesRead readLinesToEnd(TTextFile &file)
{
    LinesRead read;
    try {
        while (!file.Eof())
            read.lines.push_back(file.ReadLn());
        file.Close();
    } catch (...) {
        // Lines read before a failure are kept, and the exception is handed back for the caller to
        // rethrow.
        read.failure = std::current_exception();
    }
    return read;
}
