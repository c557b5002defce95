/*
 * Draws a check box by turning the cell's state and flags into an image name and drawing that
 * image, or nothing when the name is null or finds no image.
 */
#include "daybrook/views/CategoryColorSwitchCell.h"

#include "platform/ui/Image.h"

CategoryColorSwitchCell::CategoryColorSwitchCell()
{
    setButtonType(platform::ButtonType::Switch);
}

std::shared_ptr<platform::Cell> CategoryColorSwitchCell::copy() const
{
    return std::make_shared<CategoryColorSwitchCell>(*this);
}

QString CategoryColorSwitchCell::imageName() const
{
    // Tested first, so a cell without a check box stays blank even when the partial flag is set;
    // that flag in turn wins over on and off.
    if (state() == platform::MixedState)
        return QString();
    const bool usable = isEnabled() && isEditable();
    if (m_categoryMixedState)
        return usable ? QStringLiteral("checkB_U") : QStringLiteral("checkB_UD");
    if (state() == platform::OnState)
        return usable ? QStringLiteral("checkB_S") : QStringLiteral("checkB_SD");
    return usable ? QStringLiteral("checkB_N") : QStringLiteral("checkB_ND");
}

void CategoryColorSwitchCell::drawWithFrame(const platform::Rect& frame, platform::View*)
{
    const QString name = imageName();
    if (name.isNull())
        return;
    const auto image = platform::Image::imageNamed(name);
    if (!image)
        return;
    // The image keeps its own size, whatever the frame's, and is centred in height: 14 high in a
    // frame of 20, it starts 3 from frame.y().
    const platform::Size size = image->size();
    // Upright in a flipped view as in any other.
    image->drawInRect(platform::Rect(frame.x() + 2.0, frame.y() + (frame.height() - size.height) * 0.5, size.width, size.height),
                      platform::Rect(), platform::CompositingOperation::SourceOver, 1.0, true);
}
