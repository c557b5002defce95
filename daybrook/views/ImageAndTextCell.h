#pragma once

#include "daybrook/model/DyCalendar.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/ToolTipOwner.h"

#include <QUrl>
#include <QVariantMap>

class DyXMLNode;

// The cell that shows a calendar, group, subscription or link by name: a
// small icon at the left, the name on a rounded background in the
// calendar's colour (white glowing text when the colour is dark), a link
// badge over the icon of subscriptions and links, and a lock badge after
// the name of a calendar that holds its lock for shared editing.
class ImageAndTextCell : public platform::TextFieldCell, public platform::ToolTipOwner {
public:
    explicit ImageAndTextCell(const QString& text = QString());

    QString className() const override { return QStringLiteral("ImageAndTextCell"); }
    // Shares the icon and the tool tip; the same flags and background colour.
    std::shared_ptr<platform::Cell> copy() const override;

    // The inherited size, 3 points wider and wider by the icon.
    platform::Size cellSize() const override;
    void drawInteriorWithFrame(const platform::Rect& frame, platform::View* controlView) override;
    // The cell's font; white text with a light glow on a dark background, black otherwise.
    platform::TextAttributes fontAttributes() const;
    // A background colour that is dark (white level times alpha below 0.41).
    bool isDarkBackgroundColor() const;
    // The name's size in fontAttributes; zero without a value.
    platform::Size textSize() const;
    // Selects in the frame right of the icon and 8 points more, ending at the
    // visible edge of the control (whose last column then fits).
    void selectWithFrame(const platform::Rect& frame, platform::View* controlView, platform::CellEditor& editor, qsizetype start,
                         qsizetype length) override;
    // Edits in the frame right of the icon and 3 points more.
    void editWithFrame(const platform::Rect& frame, platform::View* controlView, platform::CellEditor& editor,
                       const platform::Event* event) override;
    // The icon's square in a cell frame: as wide as the icon, at most the
    // frame's height, 3 points in and centred; the zero rectangle without an icon.
    platform::Rect imageFrameForCellFrame(const platform::Rect& frame) const;

    // Kept for the owner.
    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { m_toolTip = text; }
    QString viewStringForToolTip(platform::View* view, int tag, const platform::Point& point, const QVariant& userData) override;

    // ---- CategoryCell: icons and flags for the nodes of the calendar tree.
    // The link flag and the icon by the node's kind.
    void setImageForCategory(const DyXMLNode& node);
    bool isLocked() const { return m_locked; }
    void setIsLocked(bool flag) { m_locked = flag; }
    bool drawAsLink() const { return m_drawLink; }
    void setDrawAsLink(bool flag) { m_drawLink = flag; }
    // The rounded background of a cell with an icon casts a shadow.
    bool drawShadow() const { return m_drawShadow; }
    void setDrawShadow(bool flag) { m_drawShadow = flag; }
    // Two flags kept for the owner: clickable (setting it clears clicked) and clicked.
    bool clickable() const { return m_clickable != 0; }
    void setClickable(bool flag) { m_clickable = flag ? 1 : 0; }
    bool isClicked() const { return (m_clickable & 2) != 0; }
    void setClicked(bool flag)
    {
        if (flag)
            m_clickable |= 2;
    }
    // The stages of loading a calendar's URL: nothing is shown for them.
    void willStartLoadingURL(const QUrl&, const QVariantMap&) {}
    void resourceDidBecomeAvailableFromURL(const QUrl&, const QVariantMap&) {}
    void didFinishLoadingURL(const QUrl&, const QVariantMap&) {}
    void didCancelLoadingURL(const QUrl&, const QVariantMap&) {}
    void didFailedLoadingURL(const QUrl&, const QVariantMap&) {}

    // ---- DyCalendarCell: the icon of a calendar object (none: unchanged).
    void setImageForCalendar(const DyCalendarRef& calendar);

private:
    QString m_toolTip;
    unsigned m_clickable = 0;  // bit 0 clickable, bit 1 clicked
    bool m_drawLink = false;
    bool m_drawShadow = false;
    bool m_locked = false;
};
