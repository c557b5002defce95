// Writes what the iCalendar converter makes of a calendar, so that the
// outputs of two builds can be compared byte for byte (bench/icalendar-same-output.sh):
//   bench_icalendar_roundtrip --generate N FILE   the benchmark's calendar of N events
//   bench_icalendar_roundtrip IN OUT              IN: .ics/.vcs data or a .calendar package
// For IN it writes OUT.xml (the documents read from data), OUT.ics (the
// documents written as UTF-8) and OUT.latin1.ics (as ISO Latin 1; the word
// "refused" when the calendar holds text Latin 1 lacks). The clock and the
// default zone are fixed, so only new unique ids differ between runs.

#include "ICalendarGenerator.h"

#include <daybrook/interchange/DyiCalendarConverter.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Clock.h>
#include <platform/core/Log.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    platform::CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
    platform::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--generate"))
        return write(args[3], generateICalendar(args[2].toInt())) ? 0 : 1;
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s --generate N FILE | %s IN OUT\n", argv[0], argv[0]);
        return 2;
    }

    const QString in = args[1], out = args[2];
    DyXMLDocumentConverter::DocumentList documents;
    if (QFileInfo(in).isDir()) {
        for (const char* entity : {"events", "todos", "notes"})
            if (auto document = DyXMLDocument::documentWithContentsOfFile(in + u'/' + QLatin1String(entity) + ".xml"))
                documents.push_back(document);
    } else {
        QFile file(in);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
            return 1;
        }
        DyiCalendarConverter converter;
        converter.initWithData(file.readAll(), QUrl());
        const auto converted = converter.convertedDocuments();
        if (!converted) {
            std::fprintf(stderr, "%s holds no calendar\n", qPrintable(in));
            return 1;
        }
        documents = *converted;
        QString xml;
        for (const auto& document : documents)
            xml += document->description();
        if (!write(out + ".xml", xml.toUtf8()))
            return 1;
    }
    const DyiCalendarConverter converter;
    const auto utf8 = converter.dataForDocuments(documents, DyiCalendarDocumentType, {});
    const auto latin1 = converter.dataForDocuments(documents, DyiCalendarDocumentType, {{"Encoding", 5}});
    return write(out + ".ics", utf8.value_or("refused")) && write(out + ".latin1.ics", latin1.value_or("refused")) ? 0 : 1;
}
