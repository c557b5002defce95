#pragma once

#include "daybrook/views/DyCalendarHTMLSupport.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/Label.h"

#include <memory>

// The base of every day cell of a calendar page (the day columns, the month
// cells, the month cells of the year page): a drawn header label and one
// inner client view that shows the day's items, side by side inside the
// bounds (the label across the top in a vertical layout, down the left
// otherwise). The cell passes its day model, focus, details, selection,
// background colour and automatic formatting on to both, routes new items
// to the client view, shows a description of its day as the label's tool
// tip, and turns a double click on the label into a view switch
// ("ToggleSheetForDate") or the label's menu of new items, which a right
// click on the label opens too.
//
// The label is made at the first layout; the client view too (a
// DefaultDayClientView unless a subclass makes its own) and the view tree
// keeps it. Day cells are made by class name for the page (registered with
// ClassRegistry<SimpleClientView, platform::Rect>) and initialised with
// initWithDayModel.
class SimpleClientView : public EventClientView, public DyCalendarHTMLSupport {
public:
    static inline const QString ToggleSheetForDateNotification = QStringLiteral("ToggleSheetForDate");
    static inline const QString ToggleExpandModeNotification = QStringLiteral("ToggleExpandMode");

    explicit SimpleClientView(const Rect& frame = Rect());
    ~SimpleClientView() override;

    QString className() const override { return QStringLiteral("SimpleClientView"); }

    // The header's class: Label here.
    virtual LabelClass labelClass() const { return LabelClass::of<Label>(); }

    // The class's collapsed size for a proposed cell size, for the page
    // that collapses empty days.
    virtual Size collapsedSize(const Size& size) const { return collapsedSizeForFrameSize(size, calendarLayout().get()); }
    // The page may collapse the cell.
    virtual bool canCollapse() const { return true; }
    bool canSelectItems() const override { return false; }

    void setFocus(bool flag) override;
    void setDayModel(const std::shared_ptr<DayModel>& model) override;
    View* clientView() const override { return m_clientView; }
    SimpleClientView* previousView() const { return m_previousView; }
    void setPreviousView(SimpleClientView* view) { m_previousView = view; }
    SimpleClientView* nextView() const { return m_nextView; }
    void setNextView(SimpleClientView* view) { m_nextView = view; }

    // The frame size the cell takes for a proposed one: the label's extent
    // kept, the client view's content size and the layout's margins added.
    Size viewFrameSize(const Size& size) const;
    Size resizeIncrements() const override;
    bool needRelayoutForSize(const Size& size) const override;
    const std::shared_ptr<Label>& label() const { return m_label; }
    // Where the label shows the expand image (nothing here).
    virtual Rect expandImageRect() const { return Rect(); }

    // The label's tool tip: the day's description; for the selected cell
    // with its week and its day of the year.
    QString viewStringForToolTip(View* view, int tag, const Point& point, const QVariant& userData) override;
    bool becomeFirstResponder() override;
    bool needsClientSelection(bool flag) const override;
    bool delegateSelection(bool flag) override;
    bool acceptsEvent(const Event& event) const override;
    void insertEventItem(const ItemRef& item, bool insert, bool select) override;
    // Which cells of the page grid show details: the top-left one here.
    virtual bool willDisplayDetailsForRow(int row, int col) const { return row == 0 && col == 0; }
    void setDisplayDetails(bool flag) override;
    virtual void layoutLabelWithFrame(const Rect& rect);
    virtual void layoutDayModelViewWithFrame(const Rect& rect);
    void layoutSubviews() override;
    void setAutoFormatItems(bool flag) override;
    // Frames the view for print (light grey, 1 point).
    static void drawViewFrame(View* view);
    void drawRect(const Rect& rect) override;

    // The up and down keys hand the keyboard to the client view.
    virtual void moveUp(platform::Object* sender);
    virtual void moveDown(platform::Object* sender);
    // A double click on the label: the day's view ("ToggleSheetForDate")
    // in its toggle area with "ToggleViewOnDate" on, else the label's menu.
    bool handleEvent(const platform::Event& event) override;
    // A right click or Control-click on the label: the label's menu;
    // elsewhere the item views' menus.
    std::shared_ptr<platform::Menu> menuForEvent(const platform::Event& event) override;
    bool performItemDoubleAction(platform::Object* sender) override;
    // The item's summary is typed in the item view inside the cell.
    bool performSummaryAction(platform::Object* sender) override;

    bool canExportHTML() const override { return false; }
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>&) const override { return QString(); }

protected:
    // The cell as HTML: the "<kind>-view" block with the label and the
    // "<kind>-content" block of every event of the day (banner and timed,
    // in the day's order), each with the caller's options, the day's date,
    // the layout's display switches and the event's colour.
    QString cellHTML(const QString& kind, const std::optional<QVariantMap>& dictionary) const;
    // A double click on the expand image of the selected cell: waits for
    // the release and posts "ToggleExpandMode" when it is over the image.
    // False when the press is no such click (nothing is done).
    bool trackExpandToggle(const platform::Event& event);
    // The label's menu: the creation menu of the cell's class, its items
    // aimed at the cell, so that a new item lands on the cell's day
    // whichever view has the keys.
    std::shared_ptr<platform::Menu> labelMenu();
    void setClientViewField(View* view) { m_clientView = view; }
    View* clientViewField() const { return m_clientView; }

private:
    std::shared_ptr<Label> m_label;
    View* m_clientView = nullptr;
    SimpleClientView* m_previousView = nullptr;
    SimpleClientView* m_nextView = nullptr;
};
