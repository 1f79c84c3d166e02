#pragma once

#include <ostream>
#include <string>

// How release_check tells the release maker what it found: each refusal and
// warning on a line of its own, naming the file and, where one applies, its
// line.

// Collects what stops a release and what only deserves a look, written as
// they come to `out` (stderr in release_check).
class Report {
public:
    explicit Report(std::ostream &out);
    void refuse(const std::string &where, const std::string &what);
    void warn(const std::string &where, const std::string &what);
    bool refused() const { return refused_; }

private:
    std::ostream &out_;
    bool refused_ = false;
};

// "path:number", where a refusal points to a line.
std::string lineOf(const std::string &path, int number);

// A name as a refusal quotes it.
std::string quoted(const std::string &text);
