/*
 * Describes a form control that stands in styled text, working from two shared objects. The
 * element supplies the attributes and the option children, while the kind of the inner cell
 * decides which of them apply and how much room the control takes. Either may be missing, so each
 * query first checks for what it needs. Tool tips, item titles and sizes are worked out at each
 * call and follow later changes to the element or the inner cell.
 */
#include "DyXMLInterface/DyXMLAttachmentCell.h"

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLParser/StringDyXMLExtensions.h"

using StringDyXMLExtensions::replaceEntities;

namespace {

const QString kImgTag = QStringLiteral("img");

// The first of the element's attributes that is present, with its references resolved.
QString firstAttribute(const DyXMLNode& element, std::initializer_list<const char*> names)
{
    // Only a null value moves on to the next name; an empty one ends the search.
    for (const char* name : names) {
        const QString value = element.attributeValueForName(QString::fromLatin1(name));
        if (!value.isNull())
            return replaceEntities(value);
    }
    return QString();
}

} // namespace

DyXMLAttachmentCell::DyXMLAttachmentCell(const std::shared_ptr<DyXMLNode>& element)
{
    setElement(element);
}

QString DyXMLAttachmentCell::description() const
{
    // The three texts are filled in by one call, so a "%1" inside a title is not taken for a place
    // to fill.
    return QStringLiteral("<%1 \"%2\" %3>")
        .arg(className(), m_title, m_attachmentCell ? m_attachmentCell->description() : QStringLiteral("no cell"));
}

std::shared_ptr<DyXMLAttachmentCell> DyXMLAttachmentCell::copy() const
{
    // The inner cell is shared, not cloned: changing its image or kind through one copy changes
    // the other's size and tool tip too.
    auto cell = std::make_shared<DyXMLAttachmentCell>(m_element);
    cell->setAttachmentCell(m_attachmentCell);
    cell->setView(m_view);
    cell->setTitle(m_title);
    cell->setAttachment(attachment());
    return cell;
}

QString DyXMLAttachmentCell::imageSource() const
{
    if (!m_element || m_element->name() != kImgTag)
        return QString();
    const QString source = firstAttribute(*m_element, {"src"});
    // Null is kept for elements other than "img", so a missing "src" must give an empty text that
    // is not null.
    return source.isNull() ? QStringLiteral("") : source;
}

QString DyXMLAttachmentCell::toolTip() const
{
    if (!m_element || !m_attachmentCell)
        return QString();
    switch (m_attachmentCell->kind()) {
    case DyXMLControlCell::Kind::TextField:
        return firstAttribute(*m_element, {"title", "name"});
    case DyXMLControlCell::Kind::PushButton:
    case DyXMLControlCell::Kind::ImageButton:
        // The kind alone does not settle this, as a button may stand for an "img" or for another
        // element.
        if (m_element->name() == kImgTag)
            return firstAttribute(*m_element, {"alt", "src"});
        return firstAttribute(*m_element, {"title"});
    case DyXMLControlCell::Kind::PopUpButton:
        return firstAttribute(*m_element, {"title"});
    }
    return QString();
}

QStringList DyXMLAttachmentCell::popUpItemTitles() const
{
    QStringList titles;
    if (!m_element || !m_attachmentCell || m_attachmentCell->kind() != DyXMLControlCell::Kind::PopUpButton)
        return titles;
    // Only direct children are looked at. Each option adds one title, even an empty one, so
    // positions in the list match the order of the options.
    for (const DyXMLNodeRef& child : m_element->childNodes()) {
        if (child->name() != QLatin1String("option"))
            continue;
        // An option without text gets an empty title rather than its markup.
        titles << (child->hasOnlyOneTextChild() ? replaceEntities(child->stringValueByCompactingFirstTextChild())
                                                : QString(QLatin1String("")));
    }
    return titles;
}

QSizeF DyXMLAttachmentCell::cellSize() const
{
    if (!m_attachmentCell)
        return QSizeF(100, 22);
    switch (m_attachmentCell->kind()) {
    case DyXMLControlCell::Kind::PopUpButton:
        return QSizeF(150, 21);
    case DyXMLControlCell::Kind::TextField:
        return QSizeF(100, 22);
    case DyXMLControlCell::Kind::ImageButton:
        // The image's pixel size is used unscaled and without a limit: a 200 x 80 image takes 200
        // x 80.
        return m_attachmentCell->image.isNull() ? QSizeF(64, 64) : QSizeF(m_attachmentCell->image.size());
    case DyXMLControlCell::Kind::PushButton:
        return QSizeF(85, 20);
    }
    return QSizeF(100, 22);
}
