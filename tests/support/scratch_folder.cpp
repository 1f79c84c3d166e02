/*
 * Makes a fresh temporary folder the current directory while the object lives and returns to the
 * previous one afterwards, so tests can use relative names; writes files and makes folders inside
 * it, stopping the run with qFatal when entering, writing or creating fails.
 */
#include "tests/support/scratch_folder.h"

#include "base/paths.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

ScratchFolder::ScratchFolder()
    : previous_(currentDirectory())
{
    if (::chdir(dir_.path().toLocal8Bit().constData()) != 0)
        qFatal("cannot enter the scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    if (::chdir(previous_.c_str()) != 0)
        qWarning("cannot go back to %s", previous_.c_str());
}

void ScratchFolder::write(const std::string &name, const std::string &bytes) const
{
    QFile out(QString::fromStdString(file(name)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", name.c_str());
    out.write(bytes.data(), qint64(bytes.size()));
}

void ScratchFolder::makeFolder(const std::string &name) const
{
    if (!QDir().mkpath(QString::fromStdString(file(name))))
        qFatal("cannot make %s", name.c_str());
}
