#include "DyXMLInterface/DyXMLFontLookup.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace DyXMLFontLookup {

namespace {

bool hasFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The installed family's own spelling of the name, or a null text.
QString installedFamily(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (!hasFontDatabase())
        return name;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return QString();
}

QString applicationFontFamily()
{
    if (!hasFontDatabase())
        return QStringLiteral("Sans Serif");
    // The generic name of the default font ("Sans Serif") resolves to a real family.
    return QFontInfo(QGuiApplication::font()).family();
}

} // namespace

std::optional<platform::Font> fontWithName(const QString& familyName, float pointSize)
{
    const QString family = installedFamily(familyName);
    if (family.isNull())
        return std::nullopt;
    return platform::Font(family, pointSize);
}

platform::Font userFontOfSize(float pointSize)
{
    return platform::Font(applicationFontFamily(), pointSize);
}

platform::Font systemFontOfSize(float pointSize)
{
    // The controls use the same family as the text.
    return userFontOfSize(pointSize);
}

platform::Font boldSystemFontOfSize(float pointSize)
{
    return systemFontOfSize(pointSize).addingTraits(platform::BoldFontMask);
}

float smallSystemFontSize()
{
    return 11;
}

} // namespace DyXMLFontLookup
