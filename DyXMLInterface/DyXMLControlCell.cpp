/*
 * Gives a control description its log text and routes its activation to the element it acts on,
 * with the cell itself as sender.
 */
#include "DyXMLInterface/DyXMLControlCell.h"

#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"

DyXMLControlCell::DyXMLControlCell(Kind kind, const QString& title) : m_kind(kind), m_title(title)
{
}

QString DyXMLControlCell::description() const
{
    // Indexed by Kind, so the order must follow the enumerators.
    static const char* const kinds[] = {"text field", "push button", "pop-up button", "image button"};
    return QStringLiteral("<%1 %2 \"%3\">").arg(className(), QLatin1String(kinds[int(m_kind)]), m_title);
}

void DyXMLControlCell::performAction()
{
    // The target is held weakly: once the element is gone, activation does nothing.
    if (auto element = target())
        DyXMLAttributedStringExtensions::elementAction(*element, this);
}
