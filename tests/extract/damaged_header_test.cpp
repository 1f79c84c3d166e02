#include "extract/run_messages.h"
#include "tests/extract/archives.h"
#include "tests/extract/recording_observer.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace {

// Text and random bytes, a folder and a file at the top: split over three
// or more volumes of 1 KiB, stored or compressed.
const Contents &sweepContents()
{
    static const Contents contents{{"readme.txt", textBytes(1000)},
                                   {"data/a.bin", randomBytes(1500, 21)},
                                   {"data/b.txt", textBytes(700)},
                                   {"c.bin", randomBytes(600, 22)}};
    return contents;
}

// A file tree by the file system's own bytes: path -> content, "<folder>"
// for a folder.
using Tree = std::map<QByteArray, QByteArray>;

Tree treeOf(const std::string &folder)
{
    namespace fs = std::filesystem;
    Tree tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const QByteArray name = QByteArray::fromStdString(it->path().lexically_relative(folder).string());
        if (it->is_directory(error)) {
            tree[name] = "<folder>";
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        tree[name] = QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    return tree;
}

QString describe(const Tree &tree)
{
    QStringList names;
    for (const auto &[name, bytes] : tree)
        names << QString::fromUtf8(name) + QString(" (%1)").arg(bytes.size());
    return names.join(", ");
}

// Files written as they were packed.
bool allWhole(const Tree &written)
{
    for (const auto &[name, bytes] : written) {
        const auto entry = sweepContents().find(name.toStdString());
        if (bytes != "<folder>" && (entry == sweepContents().end() || entry->second != bytes))
            return false;
    }
    return true;
}

// What `unrar x` writes holds everything else that was written.
bool heldBy(const Tree &written, const Tree &unrarWrote)
{
    for (const auto &[name, bytes] : written) {
        const auto entry = sweepContents().find(name.toStdString());
        const bool whole = entry != sweepContents().end() && entry->second == bytes;
        const auto unrars = unrarWrote.find(name);
        if (!whole && (unrars == unrarWrote.end() || unrars->second != bytes))
            return false;
    }
    return true;
}

// The reference: `unrar t` for the verdict, started before the program
// unpacks the same input and left to run meanwhile, and `unrar x` for the
// files, run only when they are to be compared.
class UnrarReference {
public:
    UnrarReference(const std::string &firstVolume, const std::string &outputFolder)
        : firstVolume_(QString::fromStdString(firstVolume))
        , output_(outputFolder)
    {
        // -y answers "no more volumes" to a missing one, as Cancel does;
        // nothing is ever typed.
        test_.setStandardInputFile(QProcess::nullDevice());
        test_.start("unrar", {"t", "-y", "-inul", firstVolume_});
    }

    bool testPasses()
    {
        finish(test_, "t");
        return test_.exitCode() == 0;
    }

    Tree extracted()
    {
        std::filesystem::remove_all(output_);
        std::filesystem::create_directory(output_);
        QProcess extract;
        extract.setStandardInputFile(QProcess::nullDevice());
        extract.setWorkingDirectory(QString::fromStdString(output_));
        extract.start("unrar", {"x", "-y", "-o+", "-inul", firstVolume_});
        finish(extract, "x");
        return treeOf(output_);
    }

private:
    // The run's passes of pending events may have seen the end already.
    static void finish(QProcess &unrar, const char *command)
    {
        if (unrar.state() != QProcess::NotRunning)
            unrar.waitForFinished(20000);
        if (unrar.state() != QProcess::NotRunning || unrar.exitStatus() != QProcess::NormalExit)
            qFatal("unrar %s did not finish", command);
    }

    QString firstVolume_;
    std::string output_;
    QProcess test_;
};

// The byte ranges a reader of headers looks at: the signature, every block's
// header and the data of service blocks (the quick-open record holds copies
// of headers).
QList<std::pair<qsizetype, qsizetype>> rar5HeaderRanges(const QByteArray &volume)
{
    QList<std::pair<qsizetype, qsizetype>> ranges{{0, 8}};
    for (const Rar5Block &block : rar5Blocks(volume)) {
        ranges.append({block.start, block.headerEnd});
        if (block.type == Rar5ServiceBlock)
            ranges.append({block.headerEnd, block.end});
    }
    return ranges;
}

// RAR 4 blocks: CRC16, type, flags, size; long blocks add a data size.
QList<std::pair<qsizetype, qsizetype>> rar4HeaderRanges(const QByteArray &volume)
{
    const auto word = [&](qsizetype at, int width) {
        quint64 value = 0;
        for (int i = width; i-- > 0;)
            value = value << 8 | quint8(volume[at + i]);
        return value;
    };
    QList<std::pair<qsizetype, qsizetype>> ranges{{0, 7}};
    for (qsizetype at = 7; at + 7 <= volume.size();) {
        const quint64 flags = word(at + 3, 2);
        const qsizetype headerSize = qsizetype(word(at + 5, 2));
        const quint64 dataSize = flags & 0x8000 ? word(at + 7, 4) : 0;
        ranges.append({at, at + headerSize});
        at += headerSize + qsizetype(dataSize);
    }
    return ranges;
}

// An empty folder for each run to unpack into.
void emptyFolder(const std::string &folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

struct Volume {
    std::string name;
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> headerRanges;
};

} // namespace

class DamagedHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void everyHeaderByteAgreesWithUnrar_data()
    {
        QTest::addColumn<QStringList>("rarOptions"); // empty: a RAR 4 archive written here
        QTest::newRow("stored volumes, quick open") << QStringList{"-m0", "-v1k", "-qo+"};
        QTest::newRow("stored volumes, no quick open") << QStringList{"-m0", "-v1k", "-qo-"};
        QTest::newRow("compressed volumes, quick open") << QStringList{"-m3", "-v1k", "-qo+"};
        QTest::newRow("compressed volumes, no quick open") << QStringList{"-m3", "-v1k", "-qo-"};
        QTest::newRow("old format, one volume") << QStringList{};
    }

    // One bit flipped at every header byte of every volume, one byte at a
    // time: the run ends as a whole install exactly when `unrar t` passes the
    // set, and then holds what `unrar x` writes; otherwise it fails, with a
    // failure that has its message, having written nothing but what `unrar x`
    // writes or entries as they were packed. A missing volume is cancelled.
    void everyHeaderByteAgreesWithUnrar()
    {
        QFETCH(QStringList, rarOptions);
        const ScratchFolder release;
        const std::string destination = release.file("dest");
        std::vector<Volume> volumes;
        if (rarOptions.isEmpty()) {
            release.write("game.rar", oldFormatArchive(sweepContents()).toStdString());
            volumes.push_back({"game.rar", {}, {}});
        } else {
            packArchive(release, "game.rar", sweepContents(), rarOptions);
            const QStringList names = QDir(QString::fromStdString(release.path()))
                                          .entryList({"game*.rar"}, QDir::Files, QDir::Name);
            for (const QString &name : names)
                volumes.push_back({name.toStdString(), {}, {}});
        }
        if (rarOptions.contains("-v1k"))
            QVERIFY2(volumes.size() >= 3, "the set should span three volumes or more");
        for (Volume &volume : volumes) {
            volume.bytes = readBytes(release.file(volume.name));
            volume.headerRanges = rarOptions.isEmpty() ? rar4HeaderRanges(volume.bytes) : rar5HeaderRanges(volume.bytes);
        }
        const std::string firstVolume = release.file(volumes.front().name);
        const std::string referenceFolder = release.file("reference");
        const QSet<QString> messages = runMessages(firstVolume);

        QStringList disagreements;
        int flips = 0;
        for (Volume &volume : volumes) {
            for (const auto &[from, to] : volume.headerRanges) {
                for (qsizetype at = from; at < to && at < volume.bytes.size(); ++at) {
                    QByteArray damaged = volume.bytes;
                    damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
                    release.write(volume.name, damaged.toStdString());
                    emptyFolder(destination);
                    UnrarReference reference(firstVolume, referenceFolder);
                    RecordingObserver observer;
                    const RunOutcome outcome = runInto(destination, firstVolume, observer);
                    ++flips;
                    const bool ended = outcome.whole();
                    const bool stopped = outcome.ending == RunEnding::Failed;
                    const QString status = QString::fromStdString(failureMessage(outcome));
                    const Tree written = treeOf(destination);
                    const bool unrarPasses = reference.testPasses();
                    const QString where = QString("%1 byte %2 (bit %3): ")
                                              .arg(QString::fromStdString(volume.name))
                                              .arg(at)
                                              .arg(at % 8);
                    if (unrarPasses && !ended) {
                        disagreements << where + "unrar t passes, the run stopped with \"" + status + "\"";
                    } else if (unrarPasses) {
                        const Tree unrarWrote = reference.extracted();
                        if (written != unrarWrote)
                            disagreements << where + "wrote " + describe(written) + "; unrar x wrote " + describe(unrarWrote);
                    } else if (!stopped) {
                        disagreements << where + "unrar t fails, the run ended as a whole install";
                    } else if (!messages.contains(status)) {
                        disagreements << where + "stopped without a message, showing \"" + status + "\"";
                    } else if (!allWhole(written)) {
                        // unrar passes over an entry of an old-format header
                        // whose version flag a flip set, where the library
                        // unpacks it: entries as packed are no fault.
                        const Tree unrarWrote = reference.extracted();
                        if (!heldBy(written, unrarWrote))
                            disagreements << where + "wrote " + describe(written) + "; unrar x wrote " + describe(unrarWrote);
                    }
                }
            }
            release.write(volume.name, volume.bytes.toStdString());
        }
        qInfo("%d flips", flips);
        QVERIFY2(disagreements.isEmpty(), qPrintable(QString("%1 of %2 flips disagree:\n").arg(disagreements.size()).arg(flips)
                                                     + disagreements.mid(0, 8).join('\n')));
    }
};

REGISTER_TEST(DamagedHeaderTest)
#include "damaged_header_test.moc"
