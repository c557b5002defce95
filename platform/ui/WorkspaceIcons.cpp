#include "platform/ui/WorkspaceIcons.h"

#include "platform/ui/Image.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

namespace platform::Workspace {

namespace {

constexpr int IconSize = 32;

QIcon themeIcon(const QFileInfo& info)
{
    if (info.exists() && !info.isDir()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
        QIcon icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (!icon.isNull())
            return icon;
    }
    static QFileIconProvider provider;
    return info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
}

} // namespace

std::shared_ptr<Image> iconForFile(const QString& path)
{
    const QImage pixels = themeIcon(QFileInfo(path)).pixmap(IconSize, IconSize).toImage();
    QImage square(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (!pixels.isNull()) {
        // Icons smaller than asked for are centred, not stretched.
        QPainter painter(&square);
        painter.drawImage(QPoint((IconSize - pixels.width()) / 2, (IconSize - pixels.height()) / 2), pixels);
    }
    auto icon = std::make_shared<Image>(square);
    icon->setSize(Size(IconSize, IconSize));
    return icon;
}

} // namespace platform::Workspace
