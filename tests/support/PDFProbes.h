#pragma once

// Reading printed PDF files back with the poppler tools (pdfinfo, pdftotext,
// pdftoppm): the page count and size, the words with their boxes, and a
// page as pixels. Each tool runs with a time limit.

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <vector>

namespace PDFProbes {

// The tool's standard output; empty when it fails or runs too long.
inline QByteArray run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

struct Info {
    int pages = 0;
    QSizeF pageSize;  // points
};

inline Info info(const QString& path)
{
    Info result;
    const QString text = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(text);
    if (pages.hasMatch())
        result.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
                          .match(text);
    if (size.hasMatch())
        result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// A word and its box on its page (points from the page's top left).
struct Word {
    int page = 0;  // from 1
    QString text;
    QRectF box;
};

inline std::vector<Word> words(const QString& path)
{
    std::vector<Word> found;
    QXmlStreamReader reader(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    int page = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("page")) {
            ++page;
        } else if (reader.name() == QLatin1String("word")) {
            const auto a = reader.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            found.push_back({page, reader.readElementText(), QRectF(x0, y0, x1 - x0, y1 - y0)});
        }
    }
    return found;
}

// The words of one page joined by spaces.
inline QString pageText(const std::vector<Word>& all, int page)
{
    QStringList texts;
    for (const Word& word : all)
        if (word.page == page)
            texts << word.text;
    return texts.join(QLatin1Char(' '));
}

// The page at dpi dots per inch; a null image on failure.
inline QImage pageImage(const QString& path, int page, int dpi = 72)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The images the pages draw (pdfimages -list): how often one is drawn and
// how many distinct objects the file holds. Soft masks count as images too.
struct ImageUses {
    int uses = 0;
    int objects = 0;
};

// Only images at least minimumWidth pixels wide count.
inline ImageUses imageUses(const QString& path, int minimumWidth = 0)
{
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ImageUses result;
    QSet<QString> objects;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        if (fields.size() < 12 || fields[2] != QLatin1String("image") || fields[3].toInt() < minimumWidth)
            continue;
        ++result.uses;
        objects.insert(fields[10]);
    }
    result.objects = int(objects.size());
    return result;
}

} // namespace PDFProbes
