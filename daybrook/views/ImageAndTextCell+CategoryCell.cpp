/*
 * Derives the link flag and the icon from one node of the calendar tree and leaves both in the
 * cell, where drawInteriorWithFrame picks them up.
 */
#include "daybrook/views/ImageAndTextCell.h"

#include "daybrook/model/CategoryExtensions.h"
#include "platform/ui/Image.h"
#include "platform/ui/WorkspaceIcons.h"

void ImageAndTextCell::setImageForCategory(const DyXMLNode& node)
{
    using namespace CategoryExtensions;
    m_drawLink = isHTTPURL(node) || !localURLString(node).isEmpty();

    std::shared_ptr<platform::Image> icon;
    if (isCalendar(node)) {
        const QString locking = useLocking(node);
        // Sharing without a locking value counts as sharing with locking. Only an explicit value
        // other than "yes" gives a shared calendar the icon of an unshared one.
        const bool sharedWithLocking = shared(node) == QLatin1String("yes") && (locking.isEmpty() || locking == QLatin1String("yes"));
        QString name;
        if (isICalendar(node))
            name = sharedWithLocking ? QStringLiteral("iCalendarShared16") : QStringLiteral("icaldoc16");
        else if (sharedWithLocking)
            name = QStringLiteral("CalendarShared");
        else
            name = node.attributeValueForName(QStringLiteral("sync")) == QLatin1String("yes") ? QStringLiteral("CalendarSync")
                                                                                    : QStringLiteral("Calendar");
        icon = platform::Image::imageNamed(name);
    } else if (isGroup(node)) {
        icon = platform::Image::imageNamed(QStringLiteral("Folder"));
    } else {
        // A file link shows that file's own icon, asked anew each time.
        const QUrl url = categoryURL(node);
        icon = url.isLocalFile() ? platform::Workspace::iconForFile(url.toLocalFile()) : platform::Image::imageNamed(QStringLiteral("html"));
        // The cell's layout takes the icon's width, so file icons and the web icon are both
        // brought to 16 x 16 here.
        if (icon)
            icon->setSize(platform::Size(16, 16));
    }
    // A null icon is stored too, so a cell reused for another node does not keep the previous
    // node's icon.
    setImage(icon);
}
