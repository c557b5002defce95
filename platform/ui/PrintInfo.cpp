#include "platform/ui/PrintInfo.h"

#include <QLocale>
#include <QPageSize>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

std::optional<QPageSize> pageSizeWithKey(const QString& key)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.isValid() && size.key() == key)
            return size;
    }
    return std::nullopt;
}

} // namespace

PrintInfo::PrintInfo()
{
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
    setPaperName(paper.key());
}

PrintInfo& PrintInfo::sharedPrintInfo()
{
    static PrintInfo shared;
    return shared;
}

bool PrintInfo::setPaperName(const QString& name)
{
    const std::optional<QPageSize> paper = pageSizeWithKey(name);
    if (!paper)
        return false;
    m_paperName = name;
    const QSizeF points = paper->definitionSize().isEmpty() ? QSizeF() : paper->size(QPageSize::Point);
    const double shorter = std::min(points.width(), points.height());
    const double longer = std::max(points.width(), points.height());
    m_paperSize = m_orientation == LandscapeOrientation ? Size(longer, shorter) : Size(shorter, longer);
    return true;
}

QString PrintInfo::localizedPaperName() const
{
    const std::optional<QPageSize> paper = pageSizeWithKey(m_paperName);
    return paper ? paper->name() : m_paperName;
}

void PrintInfo::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    m_paperSize = Size(m_paperSize.height, m_paperSize.width);
}

Rect PrintInfo::imageablePageBounds() const
{
    return Rect(m_leftMargin, m_bottomMargin, std::max(0.0, m_paperSize.width - m_leftMargin - m_rightMargin),
                std::max(0.0, m_paperSize.height - m_topMargin - m_bottomMargin));
}

} // namespace platform
