#pragma once

#include "daybrook/model/CalendarOrientation.h"
#include "daybrook/views/DyCalendarHTMLSupport.h"
#include "platform/core/CalendarDate.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class EventClientView;
namespace platform {
class View;
}

// The width class of a header.
enum LabelSize { SmallSize = 0, MediumSize = 1, LargeSize = 2 };

// The drawn header of a day cell: the band with the day number, names and
// dates at the top (vertical) or the left (horizontal) of the cell. It is no
// view: it has a frame in its cell's coordinates, and the cell lays it out
// and draws it at the end of its own drawing, passing itself as the view.
// The base holds what all headers share: the background colour rule with
// the colour of today, the band, drop shadows, the glass of a selected
// header, the expand image and the week text.
class Label : public CalendarOrientationProtocol, public DyCalendarHTMLSupport {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;
    // The attributes the cell draws the header with: nothing, or {"shadow": NO}.
    using Attributes = std::optional<QVariantMap>;

    Label(const Rect& frame, CalendarOrientation orientation);
    ~Label() override = default;

    // The size of the band for a cell of the size: (cell width, 30) in a
    // vertical cell, (130, cell height) otherwise.
    static Size contentSizeForFrameSize(const Size& size, CalendarOrientation orientation);

    const Rect& frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    void setFrameSize(const Size& size) { m_frame.size = size; }
    // The cell that shows the header; not owned.
    EventClientView* delegate() const { return m_delegate; }
    void setDelegate(EventClientView* cell) { m_delegate = cell; }
    const std::optional<platform::Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<platform::Color>& color) { m_backgroundColor = color; }
    // The day's built-in labels (holidays and the like); nothing for none.
    const std::optional<QStringList>& userInfo() const { return m_userInfo; }
    void setUserInfo(const std::optional<QStringList>& info) { m_userInfo = info; }
    CalendarOrientation orientation() const override { return m_orientation; }
    void setOrientation(CalendarOrientation orientation) override { m_orientation = orientation; }

    bool displayDetails() const { return m_details; }
    void setDisplayDetails(bool flag) { m_details = flag; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool flag) { m_selected = flag; }
    bool isInFocus() const { return m_inFocus; }
    void setFocus(bool flag) { m_inFocus = flag; }
    virtual bool isGradient() const { return m_gradient; }
    void setGradient(bool flag) { m_gradient = flag; }
    bool isBordered() const { return m_bordered; }
    void setBordered(bool flag) { m_bordered = flag; }

    // The date of the cell's day; invalid without a cell or day.
    platform::CalendarDate date() const;
    // That date in a calendar format ("%e", "%A" …); empty without a date.
    QString format(const char* calendarFormat) const;
    // The rectangle of the day number (the frame here).
    virtual Rect dayNumberRect() const { return m_frame; }
    // Where a double click asks to show the day.
    Rect toggleRect() const { return dayNumberRect(); }
    virtual LabelSize labelSize() const { return SmallSize; }
    // Where the cell's banner items are marked.
    virtual Rect eventItemsRect() const;
    // The header shows today.
    virtual bool isCurrentLabel() const;
    // The colour of the band.
    platform::Color labelColor() const;

    // Drop shadows: on (offset (2, −2), blur 4, black at 0.35) or off.
    static void setDrawDropShadowSize(const Size& offset, double blurRadius, const std::optional<platform::Color>& color);
    static void setDrawDropShadow(bool flag);

    // "Collapse" for the collapsing layout, "Expand" otherwise.
    virtual QString expandImageName(bool collapses) const;
    void drawExpandImageInRect(const Rect& rect, platform::View* view) const;
    // Into the view's expand rectangle, when it has one.
    void drawExpandImageInView(platform::View* view) const;
    // The glass over a selected header on screen.
    void drawEffectInRect(const Rect& rect, platform::View* view) const;
    void drawRect(const Rect& rect, platform::View* view) { drawRect(rect, std::nullopt, view); }
    // The band; subclasses draw their texts on top.
    virtual void drawRect(const Rect& rect, const Attributes& attributes, platform::View* view);

    bool canExportHTML() const override { return true; }
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override { return QString(); }

    // ---- LabelInfoExtensions
    // The ISO week number in the form of the size class ("%d. Week",
    // "%d. Wk", "%d.").
    virtual QString weekString() const;

private:
    Rect m_frame;
    EventClientView* m_delegate = nullptr;
    std::optional<platform::Color> m_backgroundColor;
    std::optional<QStringList> m_userInfo;
    CalendarOrientation m_orientation;
    bool m_details = false;
    bool m_selected = false;
    bool m_inFocus = false;
    bool m_gradient = true;
    bool m_bordered = false;
};

// The label class a cell makes its header of: its constructor and its
// band size, both asked before any header exists.
struct LabelClass {
    std::function<std::shared_ptr<Label>(const platform::Rect&, CalendarOrientation)> make;
    std::function<platform::Size(const platform::Size&, CalendarOrientation)> contentSizeForFrameSize;

    template <class T>
    static LabelClass of()
    {
        return {[](const platform::Rect& frame, CalendarOrientation orientation) -> std::shared_ptr<Label> {
                    return std::make_shared<T>(frame, orientation);
                },
                [](const platform::Size& size, CalendarOrientation orientation) {
                    return T::contentSizeForFrameSize(size, orientation);
                }};
    }
};
