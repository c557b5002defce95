// Date texts and formats from outside: the first line of the input is a
// format, the rest a text. The text is read as a calendar document's date
// (what reads must be written in a form that reads back to the same moment,
// with a year of 1-9999) and with the format; the dates read are written with
// the format and moved by field amounts taken from the input's last bytes;
// dates at the ends of the calendar are written with the format.
#include <platform/core/CalendarDate.h>
#include <platform/core/Exception.h>
#include <platform/core/LocaleInfo.h>
#include <platform/core/Log.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using platform::CalendarDate;

namespace {

// Field amounts from the last bytes of the input, so that mutations reach
// large and negative ones.
std::array<int, 6> amounts(const uint8_t* data, size_t size)
{
    std::array<int, 6> result{};
    for (size_t i = 0; i < result.size(); ++i) {
        if (size < (i + 1) * sizeof(int))
            break;
        std::memcpy(&result[i], data + size - (i + 1) * sizeof(int), sizeof(int));
    }
    return result;
}

void move(const CalendarDate& date, const std::array<int, 6>& by, const QString& format,
          const platform::LocaleInfo& locale)
{
    date.descriptionWithCalendarFormat(format, &locale);
    date.description();
    const CalendarDate moved = date.dateByAddingYears(by[0], by[1], by[2], by[3], by[4], by[5]);
    if (moved.isValid()) {
        moved.description();
        moved.differenceSince(date);
        date.differenceSince(moved, CalendarDate::Days | CalendarDate::Seconds);
    }
    date.dateByAddingYears(0, 0, by[2], 0, 0, 0);
    date.dateByAddingTimeInterval(double(by[5]) * 1000.0);
    date.withFields(by[0], by[1], by[2], by[3], by[4], by[5]);
    date.ignoringTimeZone();
    date.sameWallClockInTimeZone(QTimeZone("America/Sao_Paulo"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    static const platform::LocaleInfo locale = platform::LocaleInfo::english();
    static const QTimeZone berlin("Europe/Berlin");
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString format = newline < 0 ? CalendarDate::DefaultFormat : input.left(newline);
    const QString text = newline < 0 ? input : input.mid(newline + 1);
    const auto by = amounts(data, size);
    try {
        if (const auto date = CalendarDate::fromDocumentText(text)) {
            const QString written = date->description();
            const auto reread = CalendarDate::fromDocumentText(written);
            if (!reread || *reread != *date || date->yearOfCommonEra() < 1 || date->yearOfCommonEra() > 9999) {
                std::fprintf(stderr, "document date \"%s\" written as \"%s\" does not read back\n", qPrintable(text),
                             qPrintable(written));
                std::abort();
            }
            move(*date, by, format, locale);
        }
        for (const QTimeZone& zone : {QTimeZone(), berlin})
            if (const auto date = CalendarDate::dateWithString(text, format, zone, &locale))
                move(*date, by, format, locale);
        for (const char* end : {"0001-01-01 00:00:00 +0000", "9999-12-31 23:59:59 -1200", "2006-03-26 02:30:00 Europe/Berlin"})
            if (const auto date = CalendarDate::fromDocumentText(QString::fromLatin1(end)))
                move(*date, by, format, locale);
    } catch (const platform::Exception&) {
        // A documented refusal of the input (an assertion).
    }
    return 0;
}
