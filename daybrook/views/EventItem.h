#pragma once

#include "daybrook/views/AttachmentCell.h"
#include "daybrook/views/EventItemAction.h"
#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Attachment;
class Attendee;
class DayModel;
class Event;

namespace platform {
class Event;
class Image;
class MutableAttributedString;
class View;
} // namespace platform

// The drawable, hit-testable stand-in of one event occurrence in a view:
// its rectangle in the view, the insets to its border and content, the
// switches that say what is shown, its colours, and caches of its texts and
// layout rectangles. The view that shows an item owns it; the item holds its
// event (a copy of the item holds a copy of the event).
//
// Items are made empty and then given their event (initWithEvent), so that
// the frame an item kind proposes for its event is the one taken. The kinds
// are found by name: the event's class name followed by "Item".
//
// Rectangles are in the view's coordinates, where the minimum-y edge is the
// top. Insets (margin, padding) are rects read as left (x), top (y), right
// (width) and bottom (height).
class EventItem : public platform::Object, public EventItemAction, public AttachmentCellDelegate {
public:
    using CalendarDate = platform::CalendarDate;
    using Color = platform::Color;
    using Point = platform::Point;
    using Rect = platform::Rect;
    using Size = platform::Size;

    EventItem();
    // An item without event at the rectangle (frame and fixed frame).
    explicit EventItem(const Rect& frame);
    ~EventItem() override;

    QString className() const override { return QStringLiteral("EventItem"); }
    // "<object> event=<event>".
    QString description() const override;

    // ---- Class operations
    // The height of a one-line item: the user's item font size + 6.
    static double height();
    // The name of the model class the item class shows ("Event"; the kinds
    // answer "Appointment", "ToDo", "Note"). The item's own class answers
    // through eventType().
    static QString eventClass() { return QStringLiteral("Event"); }
    // Forgets the time column's width (after the font size changed).
    static void resetSizes();
    // The width of the time column of items that show a date and the height
    // of its sample text; zero until an item lays out a date.
    static Size sharedMaxSize();

    // A new item of the named class ("AppointmentItem"), or nothing for a
    // name no item class has.
    static std::shared_ptr<EventItem> newItemOfClass(const QString& name);
    // The name of the item class of an event: its class name and "Item".
    static QString itemClassNameForEvent(const Event& event);

    // ---- Making and copying
    // Gives a new item its event (setEvent).
    void initWithEvent(const std::shared_ptr<Event>& event);
    // Gives a new item a new, empty event of its class's kind with these times.
    void initWithStartDate(const CalendarDate& start, const CalendarDate& end);
    // A copy (see copy()'s own comment in the source); the event is copied, keeping its uid.
    virtual std::shared_ptr<EventItem> copy() const;

    // ---- Event and times
    const std::shared_ptr<Event>& event() const { return m_event; }
    // Takes the event: drops the cached texts and the view, takes over the
    // event's end-time flag, clears the item colour and places the item.
    virtual void setEvent(const std::shared_ptr<Event>& event);
    // The class operation eventClass of the item's own class.
    virtual QString eventType() const { return eventClass(); }
    // The shown occurrence's start and end: the ones set, else the event's.
    CalendarDate startTime() const;
    CalendarDate endTime() const;
    // An invalid date returns to the event's time.
    void setStartTime(const CalendarDate& start);
    void setEndTime(const CalendarDate& end);
    // The event's own start and end (not the occurrence's); with the flipped
    // orientation they change places. Without end time the end is nothing.
    virtual CalendarDate startDate() const;
    virtual CalendarDate endDate() const;
    // Seconds from startDate to endDate, rounded up (negative when flipped); 0 without end.
    double duration() const;
    // The class image of the event's class; nothing without event.
    std::shared_ptr<platform::Image> image() const;
    bool isLocked() const;

    // ---- Geometry and layout state
    Rect frame() const { return m_frame; }
    // A different rectangle is taken and the layout marked stale.
    virtual void setFrame(const Rect& frame);
    // The frame as last fixed: moves and resizes are judged against it.
    Rect origFrame() const { return m_origFrame; }
    void resetFrame() { m_origFrame = m_frame; }
    // The fixed frame takes the frame's y and height; its x and width stay.
    void fixFrame();
    // Places the item at frameForEvent of its event and fixes the frame.
    void synchronize();
    // After the event changed: drops the caches, starts from a zero vertical
    // extent, takes the event's end-time flag and places the item again.
    void update();
    // Whether the user moved or resized the item since it was placed, or its
    // end-time flag differs from the event's.
    bool hasChanges() const;
    bool needsLayout() const { return m_flags.needsLayout; }
    // A layout worked out ahead goes with any change of the flag.
    void setNeedsLayout(bool flag);
    // Drops the cached summary text and attachment line.
    void clearCache();
    // Hook of items on an hour scale: moves occurrences that start on another day.
    virtual void alignFrameToDate(const CalendarDate& day) {}
    // The frame the item proposes for the event: here its current vertical
    // extent with a zero x and width.
    virtual Rect frameForEvent(const Event* event) const;
    Rect margin() const { return m_margin; }
    Rect padding() const { return m_padding; }
    // Stored; nothing is laid out again by itself.
    void setMargin(const Rect& margin) { m_margin = margin; }
    void setPadding(const Rect& padding) { m_padding = padding; }
    Rect tipRect() const { return m_tipFrame; }
    void setTipRect(const Rect& tipRect) { m_tipFrame = tipRect; }
    // A square of 19 with a border, 17 without.
    Size tipRectSize() const;
    // While resizing: a size of no height resizes the frame to the default
    // size and answers it; otherwise the frame stays and the answer is the
    // size with its height raised to the minimum height.
    Size setMinSize(const Size& size);
    bool hasEndTime() const { return m_flags.hasEndTime; }
    void setHasEndTime(bool flag) { m_flags.hasEndTime = flag; }
    // Switches the end time and places the item again.
    void toggleEndTime();
    virtual bool isSplitable() const { return true; }
    virtual bool isResizeable() const { return true; }
    // A view that draws in place of the item's image.
    const std::shared_ptr<platform::View>& view() const { return m_view; }
    void setView(const std::shared_ptr<platform::View>& view) { m_view = view; }
    int toolTipTag() const { return m_toolTipTag; }
    void setToolTipTag(int tag) { m_toolTipTag = tag; }

    // ---- Layout rectangles
    // The frame inset by the margin; that inset by the padding.
    Rect borderRect() const;
    virtual Rect contentRect() const;
    // The image (or view) in the content's top-left corner, no larger than
    // the content; an empty rect at the content's origin for a follow-up
    // piece other than the first. Kept until the layout is stale.
    Rect imageRect();
    // The frame's width and one line of the user's display font with the
    // insets, rounded down.
    Size minSize() const;
    // The minimum size, or the size of the whole text for an item without
    // end time that stands at its minimum height.
    virtual Size defaultSize() const;
    // The size the item needs to show its whole text (and its attachment
    // line): the content's width, and the height down to the lower of the
    // time column and the summary laid out without a height limit, at least
    // the minimum height. It neither reads nor changes the layout caches.
    virtual Size maxSize() const;
    // The note badge's rectangle of the last layout; the zero rect (which
    // it keeps) while the layout is stale.
    Rect infoRect();

    // ---- Content layout (EventItem+ContentLayout). The cached operations
    // answer their cache while the layout is not stale, else lay out anew
    // and keep the result.
    // The number of lines of the item's text (one "V2g" line high) that fit
    // into the rect: at least 1.
    int maxTextLinesInRect(const Rect& rect) const;
    int maxTextLines() const { return maxTextLinesInRect(contentRect()); }
    // The time (or date and time) column beside the image in content, its
    // text in *text and its rect in *alternate; day is the day shown (for
    // items without start). Cached.
    Rect timeRect(QString* text, const Rect& content, Rect* alternate, const CalendarDate& day);
    Rect timeRect() { return timeRectWithContentRect(contentRect()); }
    Rect timeRectWithContentRect(const Rect& content) { return timeRectWithContentRect(content, nullptr); }
    Rect timeRectWithContentRect(const Rect& content, Rect* alternate);
    // The summary's rect beside or below the image and time column. Cached.
    Rect summaryRectForString(const platform::AttributedString& summary, const Rect& content, const Rect& timeRect);
    // Lays out the summaries of the items whose layout is stale, side by
    // side on worker threads, in the width their layout will measure and
    // draw them in (day: the day they are drawn for, which their time
    // column shows), so that laying the items out one by one after finds
    // every summary laid out: the first frame of many never-drawn items.
    static void layOutSummariesAhead(const std::vector<EventItem*>& items, const CalendarDate& day);
    Rect summaryRect();
    Rect summaryRectForString(const platform::AttributedString& summary);
    Rect summaryRectForContentRect(const Rect& content);
    Rect summaryRectForString(const platform::AttributedString& summary, const Rect& content);
    // The attachment line's rect below the summary and time column (beside
    // the image with a date); the zero rect without attachments. Cached.
    Rect attachmentRect();
    Rect attachmentRectForSummary(const platform::AttributedString& summary);
    Rect attachmentRectForSummaryRect(const Rect& summaryRect);
    Rect attachmentRectForSummaryRectTimeRect(const Rect& summaryRect, const Rect& timeRect);
    Rect attachmentRectForSummaryRectContentRect(const Rect& summaryRect, const Rect& content);
    Rect attachmentRectForSummaryRect(const Rect& summaryRect, const Rect& timeRect, const Rect& content);
    // Where the summary is edited in place: the content right of the summary's
    // start (below its top when higher than 32), whole points.
    Rect editingRect();
    // The area an item drawn in the rect covers, selected or not (a shadow
    // reaches beyond the rect).
    Rect drawRect() const { return drawRectForSelection(isSelected()); }
    Rect drawRectForSelection(bool selected) const { return drawRectForRect(m_frame, selected); }
    Rect drawRectForRect(const Rect& rect) const { return drawRectForRect(rect, isSelected()); }
    Rect drawRectForRect(const Rect& rect, bool selected) const;

    // ---- Texts (EventItem+Texts)
    // The summary as the item draws it: struck through when the event is
    // completed or cancelled (and "StrikeThroughStyle" is on), followed by
    // the location and the notes on lines of their own when the item shows
    // them, at the user's current font size. Kept until clearCache.
    platform::AttributedString barDescriptionString();
    const std::optional<platform::AttributedString>& descriptionString() const { return m_descriptionString; }
    void setDescriptionString(const std::optional<platform::AttributedString>& text) { m_descriptionString = text; }
    // The event's note (shown whole: no summarising plug-in is part of the
    // program); nothing without one.
    std::optional<platform::AttributedString> noteString() const;
    // Stores a new summary in the event unless it is empty or the same; the
    // layout is then stale (the drawn text stays until clearCache).
    void setSummaryString(const platform::AttributedString& summary);
    // The text shortened to about 100 characters: its start and end with
    // "..." between them, cut at blanks when both parts have one.
    static QString shortString(const QString& text);
    // The date and time as the item's time column shows them, shortened to
    // what fits its width; nothing when the item shows neither.
    QString timeDescriptionString();
    // The line of the event's attendees and attachments: for each an icon
    // cell (opening its link) and its label. Kept until clearCache; nothing
    // when the event has none.
    std::optional<platform::AttributedString> attachmentString() { return attachmentStringForRect(Rect()); }
    std::optional<platform::AttributedString> attachmentStringForRect(const Rect& rect);
    void setAttachmentString(const std::optional<platform::AttributedString>& text) { m_attachmentString = text; }
    // Appends the line of the elements (attendees and attachments) to text.
    void buildAttributedString(platform::MutableAttributedString& text,
                               const std::vector<std::shared_ptr<platform::Object>>& elements, unsigned fontMask,
                               const Rect& rect);
    // Opens every link of the event: web pages and files with the desktop,
    // all e-mail addresses in one new mail whose subject is the summary's
    // first phrase.
    void openAllAttachments();
    // The text that opens an attachment or attendee: its link. Appointments
    // turn e-mail links into invitations.
    QString actionStringForAttachment(const platform::Object& element) const override;

    // ---- Tool tip (EventItem+ToolTip)
    // The tool tip at the point (in view's coordinates; view may be nothing):
    // over the note badge the note alone, nothing for an empty note;
    // elsewhere the time span, the summary, the note, and a line for the
    // attendees and one for the attachments (the first three named). An item
    // shown whole (frame equal to its tip rectangle) wider than 80 or higher
    // than 25 shows enough by itself: none unless "ShowItemToolTips" is on.
    QString toolTipStringForView(const platform::View* view, const Point& point);
    QString toolTipStringForView(const platform::View* view) { return toolTipStringForView(view, Point()); }
    QString toolTipString() { return toolTipStringForView(nullptr); }

    // ---- Display switches
    bool displayAttachments() const { return m_flags.displayAttachments; }
    void setDisplayAttachments(bool flag) { m_flags.displayAttachments = flag; }
    bool displayContent() const { return m_flags.displayContent; }
    void setDisplayContent(bool flag) { m_flags.displayContent = flag; }
    bool drawBackground() const { return m_flags.drawBackground; }
    void setDrawBackground(bool flag) { m_flags.drawBackground = flag; }
    bool drawBorder() const { return m_flags.drawBorder; }
    void setDrawBorder(bool flag) { m_flags.drawBorder = flag; }
    bool drawShadow() const { return m_flags.drawShadow; }
    void setDrawShadow(bool flag) { m_flags.drawShadow = flag; }
    // No for a follow-up piece other than the first, whatever was set.
    bool displayTime() const;
    void setDisplayTime(bool flag) { m_flags.displayTime = flag; }
    // The date switch and the keep-layout switch share one field: setting
    // the date alone clears keepLayout.
    bool displayDate() const { return m_flags.displayDate & 1; }
    bool keepLayout() const { return m_flags.displayDate & 2; }
    void setDisplayDate(bool flag) { m_flags.displayDate = flag ? 1 : 0; }
    void setDisplayDate(bool flag, bool keepLayout) { m_flags.displayDate = (flag ? 1 : 0) | (keepLayout ? 2 : 0); }
    bool twoColumnLayout() const { return m_flags.twoColumnLayout; }
    void setTwoColumnLayout(bool flag) { m_flags.twoColumnLayout = flag; }
    bool displayNotes() const { return m_flags.displayNotes; }
    void setDisplayNotes(bool flag) { m_flags.displayNotes = flag; }
    bool displayLocation() const { return m_flags.displayLocation; }
    void setDisplayLocation(bool flag) { m_flags.displayLocation = flag; }
    bool displayPriority() const { return m_flags.displayPriority; }
    void setDisplayPriority(bool flag) { m_flags.displayPriority = flag; }
    bool displayStatus() const { return m_flags.displayStatus; }
    void setDisplayStatus(bool flag) { m_flags.displayStatus = flag; }
    bool displayReminder() const { return m_flags.displayReminder; }
    void setDisplayReminder(bool flag) { m_flags.displayReminder = flag; }
    bool markAllDay() const { return m_flags.markAllDay; }
    void setMarkAllDay(bool flag) { m_flags.markAllDay = flag; }
    bool isSelected() const { return m_flags.selected; }
    // A change marks the layout stale.
    void setSelected(bool flag);
    bool isDynamicResize() const { return m_flags.dynamicResize; }
    void setDynamicResize(bool flag) { m_flags.dynamicResize = flag; }
    bool isFlippedOrientation() const { return m_flags.flippedOrientation; }
    void setFlippedOrientation(bool flag) { m_flags.flippedOrientation = flag; }

    // Pieces of an item that continues over several days: 0 a whole item,
    // 5 the first piece, 1 a middle piece, 3 the last piece (bit 0 a piece,
    // bit 1 the last, bit 2 the first). Each setter writes the whole field.
    void setFollowUpStarts(bool followUp, bool starts) { m_flags.followUp = (followUp ? 1 : 0) | (starts ? 4 : 0); }
    void setFollowUpEnds(bool followUp, bool ends) { m_flags.followUp = (followUp ? 1 : 0) | (ends ? 2 : 0); }
    int isFollowUp() const { return m_flags.followUp; }
    int isStartingFollowUp() const { return m_flags.followUp & 4; }
    int isEndingFollowUp() const { return m_flags.followUp & 2; }

    // ---- Hit testing and dropping
    // What a double click at the point means, or nullptr (any other click
    // count, or outside the frame). Minimum edges count as inside, maximum
    // edges as outside.
    EventItemAction::Selector actionForEvent(const platform::Event& event, const Point& point);
    // Whether a dragged item dropped at the point gives this item its
    // attachments and attendees: the point lies on the image and the other
    // item's event has some.
    bool acceptItem(const EventItem& other, const Point& point);
    // Gives this item's event the attachments and attendees of the other
    // item's event that it does not hold yet, remembering them.
    void addItem(const EventItem& other);
    // Takes back exactly what addItem added for that other item.
    void removeItem(const EventItem& other);
    // Logs the sender.
    void elementAction(const platform::Object* sender);

    // ---- Colours (EventItem+Colors). The item colour is chosen by the view.
    const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<Color>& color) { m_backgroundColor = color; }
    // A text colour from outside; nothing means automatic.
    void setTextColor(const std::optional<Color>& color) { m_textColor = color; }
    static Color selectionColor();
    // Fill, follow-up fill and outline colours of the item drawn selected or not.
    Color backgroundColorForSelection(bool selected, double alpha) const;
    Color followUpColorForSelection(bool selected, double alpha) const;
    Color borderColorForSelection(bool selected, double alpha) const;
    // Whether the fill of the item's own selection state is dark / medium dark.
    bool isDarkBackgroundColor() const;
    bool isMediumDarkBackgroundColor() const;
    // The summary's colour: white on dark fills, else the text colour set,
    // else dark gray for a last piece and black otherwise.
    Color textColor() const;
    // The colour of time and date texts.
    Color timeColor() const;
    bool useWhiteTextColor() const;

    // ---- Fonts (EventItem+Colors): attributes of the item's texts.
    platform::TextAttributes defaultFontAttributes() const;
    platform::TextAttributes defaultBigFontAttributes() const;
    platform::TextAttributes defaultBigGrayFontAttributes() const;
    platform::TextAttributes defaultBigTimeAttributes() const;
    platform::TextAttributes defaultTimeAttributes() const;
    platform::TextAttributes summaryAttributes() const;

    // ---- Painting (EventItem+Colors), in the current graphics context.
    // Fills (with background) and strokes (when selected or bordered and the
    // line width is above 0) the item's outline of the rect; the unselected
    // fill is always at alpha 0.6666. With shadowFlag a drop shadow falls
    // under a selected or shadowed item's fill and is switched off after.
    void drawEventItemFrame(const Rect& frame, bool selected, bool background, double lineWidth, bool shadowFlag,
                            double alpha) const;
    // Fills the outline of the rect moved in by the inset and made smaller by
    // four times it; never strokes. Nothing when the item draws no
    // background, unless drawn selected with a border or as a whole item.
    void drawEventItemBackground(const Rect& frame, const Point& inset, double alpha, double width, bool selected,
                                 bool shadowFlag) const;
    static bool canDrawShadow() { return true; }
    // The item's shadow (stronger when selected) on or off in the current drawing.
    void setDrawDropShadow(bool flag) const;
    void setDrawDropShadow(bool flag, const Size& offset, double radius) const;

    // ---- Outlines and tips (EventItem+Outlines)
    // The outline of the item in the frame: a rounded rect for a whole item,
    // open shapes for the pieces of a multi-day item; nothing for a first or
    // middle piece that is neither selected nor bordered.
    std::optional<platform::BezierPath> bezierPathWithItemFrame(const Rect& frame, bool selected, double lineWidth) const;
    // Strokes the outline of the frame (made smaller by twice the inset on
    // each side) when the item has something to outline.
    void drawEventItemFrameInset(const Rect& frame, const Point& inset, double alpha, double width, bool selected,
                                 bool shadowFlag) const;
    // Paints the tip rectangle (background, image or view, outline) in the view.
    void drawTipRectInView(platform::View* view, bool bordered);

    // ---- Drawing (EventItem+Drawing). Every form ends in the last one,
    // which paints what of the item lies in rect into the view's current
    // drawing: background, glass, image, time and date, summary, attachment
    // line or badge, corner badges, outline, lock and priority marks.
    // contentFlag false paints a plain shape (no shadows, no glass).
    void drawRect(const Rect& rect, platform::View* view) { drawRect(rect, isSelected(), view); }
    void drawRect(const Rect& rect, bool selected, platform::View* view);
    void drawRect(const Rect& rect, const platform::AttributedString& summary, platform::View* view)
    {
        drawRect(rect, summary, isSelected(), view);
    }
    void drawRect(const Rect& rect, const platform::AttributedString& summary, bool selected, platform::View* view)
    {
        drawRect(rect, summary, true, selected, view);
    }
    void drawRect(const Rect& rect, platform::View* view, bool contentFlag);
    void drawRect(const Rect& rect, const platform::AttributedString& summary, bool contentFlag, bool selected,
                  platform::View* view);
    void drawTipRectInView(platform::View* view) { drawTipRectInView(view, true); }
    // Draws the lines of the text that fit into rect, or "..." when none
    // does; color, when given, in place of the text's own.
    static void drawString(const platform::AttributedString& text, const Rect& rect,
                           const std::optional<platform::Color>& color = std::nullopt);

    // ---- Drawing rectangles (EventItem+EventItemDrawing)
    // x kept, y rounded up, the height rounded down; width and height
    // raised to the minimum (so never below zero).
    static Rect alignedDrawRect(const Rect& rect, const Size& minSize = Size());

protected:
    // A new, empty item of this class (copy() fills it).
    virtual std::shared_ptr<EventItem> newInstance() const;

    // The styles of the date and duration texts, and the duration type of an
    // item that lasts exactly one day.
    enum DescriptionStyle { ShortDescription = 0, LongDescription = 1 };
    static constexpr int DurationDay = 2;
    // The event's status is "completed" or "cancelled".
    bool isCompletedOrCancelled() const;
    // The event has attendees or attachments.
    bool hasAllAttachments() const;

    // Layout caches, valid while the layout is not stale; the content layout fills them.
    Rect m_imageRect;
    Rect m_timeRect;
    QString m_timeString;
    Rect m_infoRect;
    Rect m_summaryRect;
    Rect m_attachmentRect;

    friend class ItemBadges;

private:
    struct Flags {
        bool twoColumnLayout : 1 = false;
        bool drawShadow : 1 = false;
        bool needsLayout : 1 = false;
        unsigned followUp : 3 = 0;
        bool dynamicResize : 1 = false;
        bool hasEndTime : 1 = false;
        bool flippedOrientation : 1 = false;
        bool selected : 1 = false;
        bool displayStatus : 1 = true;
        bool displayPriority : 1 = true;
        bool displayLocation : 1 = false;
        bool displayNotes : 1 = false;
        bool displayContent : 1 = true;
        bool displayReminder : 1 = true;
        bool displayAttachments : 1 = true;
        bool displayTime : 1 = false;
        unsigned displayDate : 2 = 0;
        bool markAllDay : 1 = false;
        bool drawBorder : 1 = true;
        bool drawBackground : 1 = true;
        bool operator==(const Flags&) const = default;
    };

    // What addItem gave this item's event for one other item.
    struct Added {
        const EventItem* from = nullptr;  // compared only
        std::vector<std::shared_ptr<Attachment>> attachments;
        std::vector<std::shared_ptr<Attendee>> attendees;
    };

    // Whether the item counts as past for its faded time colour.
    bool isPastItem() const;
    Color fadedTimeColor() const;

    // The outline of the frame already moved in for the selection (EventItem+Outlines).
    std::optional<platform::BezierPath> makeItemOutline(const Rect& frame, bool selected) const;
    // The last outline made and what it was made from.
    struct Outline {
        Rect frame;
        double inset = 0;
        bool selected = false;
        unsigned followUp = 0;
        bool drawBorder = false;
        bool valid = false;
        std::optional<platform::BezierPath> path;
    };

    // Everything a drawing of the item shows, gathered before it is painted
    // (EventItem+Drawing): the picture of the last drawing is painted again
    // while this stays the same.
    struct Look {
        Rect frame, margin, padding, content, image, time, summary, attachment;
        Rect dirty;  // the rect to draw as far as it meets the item's reach, from the frame's origin
        Flags flags;
        bool selected = false, contentFlag = false, printing = false, effects = false, debugFrames = false;
        std::optional<Color> background, text;
        Color textColor, timeColor, selectionColor, priorityColor;
        float userFontSize = 0;  // the time texts' sizes follow it
        QString timeText, dateText;
        const void* picture = nullptr;
        int statusType = 0;
        bool reminders = false, uncleanReminders = false, replacement = false, repeated = false, note = false;
        bool locked = false, completed = false, hasStartTime = false, links = false;
        int priority = 0, durationType = 0;
        quint64 fontGeneration = 0;
        bool operator==(const Look&) const = default;
    };
    struct KeptDrawing {
        platform::KeptPicture picture;
        Look look;
        // The texts shown, apart: compared where they are, copied only when they change.
        platform::AttributedString summary;
        std::optional<platform::AttributedString> attachments;
    };
    // Paints the item (paint) from its kept picture, made anew when the look
    // or the summary changed, and answers true; false where it must be
    // painted directly. The look comes with the layout and time text of this
    // drawing; the item's and its event's state, and the date shown for day,
    // are added here, once the item is known to be painted from a picture.
    bool drawKeptPicture(Look look, const platform::AttributedString& summary, const CalendarDate& day,
                         const Rect& aRect, const std::function<void()>& paint);
    // The date the time column shows for the day shown (EventItem+Drawing).
    QString dateDescription(const CalendarDate& day) const;

    // The layout without its caches (EventItem+ContentLayout).
    Rect layoutImageRect() const;
    Rect layoutTimeRect(const Rect& content, const CalendarDate& day, QString* text) const;
    Rect layoutSummaryRect(const platform::AttributedString& summary, const Rect& content, const Rect& timeRect) const;
    // The room the summary is measured in (its width is the one it is
    // drawn in, unless the text overflows it or the item ends a run of
    // pieces), with the image rect and line height the layout goes on with.
    struct SummaryRoom {
        Rect rect;
        Rect image;
        double lineHeight = 0;
    };
    SummaryRoom layoutSummaryRoom(const Rect& content, const Rect& timeRect) const;
    // The layout up to the summary's measuring, worked out for a content
    // rect and day while the summaries of a frame are laid out ahead, and
    // taken by the item's own layout right after instead of working it out
    // again: the time column (its text, and the rect the item's timeRect
    // answers) and the summary's room for the time rect the drawing passes.
    // Good until the layout flag changes or the next summaries are laid out
    // ahead (pass).
    struct PreparedLayout {
        quint64 pass = 0;
        Rect content;
        CalendarDate day;
        Rect time;
        QString timeText;
        Rect roomTime;
        SummaryRoom room;
    };
    const PreparedLayout* preparedLayout(const Rect& content) const;
    Rect layoutAttachmentRect(const Rect& summaryRect, const Rect& timeRect, const Rect& content) const;
    // The bar description built anew (EventItem+Texts).
    platform::AttributedString makeBarDescription() const;

    std::shared_ptr<Event> m_event;
    std::shared_ptr<platform::View> m_view;
    Rect m_origFrame;
    Rect m_frame;
    Rect m_tipFrame;
    Rect m_margin;
    Rect m_padding;
    CalendarDate m_startTime;
    CalendarDate m_endTime;
    std::optional<platform::AttributedString> m_descriptionString;
    std::optional<platform::AttributedString> m_attachmentString;
    std::optional<Color> m_backgroundColor;
    std::optional<Color> m_textColor;
    int m_toolTipTag = 0;
    Flags m_flags;
    std::vector<Added> m_added;
    mutable Outline m_outline;
    std::unique_ptr<KeptDrawing> m_kept;
    std::unique_ptr<PreparedLayout> m_prepared;
};
