// Runs a fuzz target's entry point as an ordinary test: over every input file
// named on the command line (folders: every file in them), and over mutations
// of those inputs made with a fixed seed, so every run tries the same bytes.
// A crash, a sanitizer report or a hang fails the test.
#include <QByteArray>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kMutationsPerInput = 150;

void run(const QByteArray& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

QByteArray mutated(const QByteArray& input, const std::vector<QByteArray>& others, std::mt19937& random)
{
    QByteArray bytes = input;
    auto below = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(random() % quint32(n)); };
    const int steps = 1 + int(random() % 4);
    for (int step = 0; step < steps; ++step) {
        switch (random() % 7) {
        case 0: // flip a bit
            if (!bytes.isEmpty())
                bytes[below(bytes.size())] ^= char(1 << (random() % 8));
            break;
        case 1: // a byte of interest
            if (!bytes.isEmpty()) {
                static const char interesting[] = {'\0', '\r', '\n', ' ', ':', ';', '"', '=', '\\', ',', '\xC3', '\xFF'};
                bytes[below(bytes.size())] = interesting[random() % sizeof interesting];
            }
            break;
        case 2: // cut off
            bytes.truncate(below(bytes.size() + 1));
            break;
        case 3: // drop a piece
            if (!bytes.isEmpty()) {
                const qsizetype at = below(bytes.size());
                bytes.remove(at, below(bytes.size() - at) + 1);
            }
            break;
        case 4: { // repeat a piece
            if (bytes.isEmpty())
                break;
            const qsizetype at = below(bytes.size());
            const QByteArray piece = bytes.mid(at, below(64) + 1);
            bytes.insert(below(bytes.size() + 1), piece.repeated(1 + int(random() % 8)));
            break;
        }
        case 5: // a piece of another input
            if (!others.empty()) {
                const QByteArray& other = others[size_t(random() % others.size())];
                const qsizetype at = below(other.size());
                bytes.insert(below(bytes.size() + 1), other.mid(at, below(256) + 1));
            }
            break;
        default: // a random byte inserted
            bytes.insert(below(bytes.size() + 1), char(random() & 0xFF));
            break;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<QByteArray> inputs;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else {
            files.append(path);
        }
        files.sort();
        for (const QString& file : files) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                inputs.push_back(f.readAll());
        }
    }
    std::mt19937 random(20240601);
    size_t runs = 0;
    for (const QByteArray& input : inputs) {
        run(input);
        ++runs;
        for (int m = 0; m < kMutationsPerInput; ++m, ++runs)
            run(mutated(input, inputs, random));
    }
    std::printf("%zu inputs, %zu runs\n", inputs.size(), runs);
    return inputs.empty() ? 1 : 0;
}
