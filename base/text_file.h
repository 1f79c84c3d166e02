#pragma once

#include <exception>
#include <string>
#include <vector>

// How the line ReadLn gave last ended.
enum class LineEnd {
    CrLf,    // a carriage return and the line feed after it
    Cr,      // a carriage return alone
    CtrlZ,   // a Ctrl-Z, where the text ends (the line may be empty)
    FileEnd, // the file, inside the line
    NoLine,  // the text had ended before it: the line is not in the file
};

// A text file read line by line the classic way: a carriage return ends a
// line and takes a line feed right after it along; any other line feed is part
// of the line; a Ctrl-Z ends the text; reading past the end gives empty lines.
// Every failing step raises EInOutError.
class TTextFile {
public:
    explicit TTextFile(std::string path);
    ~TTextFile();
    TTextFile(const TTextFile &) = delete;
    TTextFile &operator=(const TTextFile &) = delete;

    void Reset(); // opens for reading only
    bool Eof();
    std::string ReadLn();
    LineEnd LastLineEnd() const { return lastLineEnd_; }
    void Close();

private:
    bool fill(); // false at the end of the file
    bool atEndOfText();
    bool atCtrlZ() const;
    bool skipLineFeed();

    std::string path_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool stopped_ = false; // at the end of the file or at a Ctrl-Z
    LineEnd lastLineEnd_ = LineEnd::NoLine;
};

// Every line of an opened file up to the end of its text, the file closed
// after. A failing step ends the reading: the lines read before it are kept
// beside the failure, for a reader that shows them all the same.
struct LinesRead {
    std::vector<std::string> lines;
    std::exception_ptr failure; // null when the whole text was read
};
LinesRead readLinesToEnd(TTextFile &file);
