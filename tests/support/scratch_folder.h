#pragma once

#include <QTemporaryDir>
#include <string>

// A fresh folder that is the current directory while the object lives.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();

    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string &name) const { return path() + "/" + name; }
    void write(const std::string &name, const std::string &bytes) const;
    void makeFolder(const std::string &name) const;

private:
    QTemporaryDir dir_;
    std::string previous_;
};
