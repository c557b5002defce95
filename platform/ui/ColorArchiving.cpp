/*
 * Writes a colour as a fixed-length record of tag, version and four doubles, and reads it back.
 * The reader checks length, tag, version and component range, and gives nothing if one of them
 * fails. Field order and types must stay the same in both functions.
 */
#include "platform/ui/ColorArchiving.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

namespace platform::ColorArchiving {

namespace {

// "DyCo" and the form's version.
constexpr quint32 Tag = 0x4479436f;
constexpr quint8 Version = 1;
constexpr qsizetype Length = 4 + 1 + 4 * 8;

} // namespace

QByteArray archivedDataWithColor(const Color& color)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Writer and reader pin the same stream version, so a newer Qt does not change how the values
    // are encoded.
    out.setVersion(QDataStream::Qt_6_0);
    out << Tag << Version << color.redComponent() << color.greenComponent() << color.blueComponent()
        << color.alphaComponent();
    return data;
}

std::optional<Color> colorWithArchivedData(const QByteArray& data)
{
    if (data.size() != Length)
        return std::nullopt;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    quint8 version = 0;
    double components[4] = {};
    in >> tag >> version >> components[0] >> components[1] >> components[2] >> components[3];
    if (in.status() != QDataStream::Ok || tag != Tag || version != Version)
        return std::nullopt;
    // The finite check is needed for NaN, which passes both range comparisons because each of them
    // is false for it.
    for (double c : components)
        if (!std::isfinite(c) || c < 0 || c > 1)
            return std::nullopt;
    return Color(components[0], components[1], components[2], components[3]);
}

} // namespace platform::ColorArchiving
