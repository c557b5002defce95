/*
 * Gives a day cell its two parts, a drawn label and an inner client view, and keeps both in step
 * with the cell. The setters run the base class first and then hand the value on, while new items
 * are offered to the client view before the cell's own base class. layoutSubviews makes or resizes
 * both parts and needs a day model; drawRect calls it when the layout has changed, so the label
 * can still be null in methods that run earlier. Double clicks on the label become a notification
 * or a menu, and cellHTML writes the day's events as nested blocks.
 */
#include "daybrook/views/SimpleClientView.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"
#include "daybrook/model/DyDefaultEvents.h"
#include "daybrook/views/DefaultDayClientView.h"
#include "daybrook/views/EventItemMenu.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "platform/core/Assertion.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include <mutex>

using platform::Color;
using platform::GraphicsContext;

namespace {

const platform::ClassRegistration<SimpleClientView, SimpleClientView, platform::Rect> registration(
    QStringLiteral("SimpleClientView"));

// The cells' own default, registered once when the first cell is made.
void registerCellDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platform::UserDefaults::standard().registerDefaults({{QStringLiteral("ShowLabelToolTips"), true}});
    });
}

} // namespace

SimpleClientView::SimpleClientView(const Rect& frame) : EventClientView(frame)
{
    registerCellDefaults();
    // The actions call the virtual methods, so a subclass that overrides moveUp or moveDown is
    // reached through the same action names.
    registerAction(QStringLiteral("moveUp:"), [this](platform::Object* sender) { moveUp(sender); });
    registerAction(QStringLiteral("moveDown:"), [this](platform::Object* sender) { moveDown(sender); });
}

SimpleClientView::~SimpleClientView()
{
    // The tool tip rectangles were added with this cell as their owner, so they have to go before
    // the cell does.
    removeAllToolTips();
    m_previousView = nullptr;
    m_nextView = nullptr;
}

void SimpleClientView::setFocus(bool flag)
{
    EventClientView::setFocus(flag);
    if (m_label)
        m_label->setFocus(flag);
    // clientView() is virtual and may return the cell itself. Without the test against this, the
    // call would come straight back here and recurse without end; the other forwarding methods
    // test for the same reason.
    if (auto* client = dynamic_cast<CalendarClientView*>(clientView()); client && client != this)
        client->setFocus(flag);
}

void SimpleClientView::setDayModel(const std::shared_ptr<DayModel>& model)
{
    // Fetched before the base call, so the model goes to the view that was the client when the
    // call began. The value passed on is read back from the base class, which keeps cell and
    // client on the same model.
    View* client = clientView();
    EventClientView::setDayModel(model);
    if (auto* day = dynamic_cast<CalendarClientView*>(client); day && day != this)
        day->setDayModel(dayModel());
}

// Takes the label's extent off, lets a DefaultDayClientView settle the rest to its content size,
// then adds the margins and the label again. With a vertical layout, a label 26 high, margins of 1
// above and below and some other kind of client view, a proposed height of 300 becomes 274, then
// 276, and returns as 302. Before the first layout there is no label to measure and the proposed
// size comes back unchanged.
platform::Size SimpleClientView::viewFrameSize(const Size& size) const
{
    const View* client = clientView();
    if (!client || !m_label)
        return size;
    double w = size.width;
    double h = size.height;
    if (isVertical())
        h -= m_label->frame().height();
    else
        w -= m_label->frame().width();
    const CalendarLayout* layout = calendarLayout().get();
    if (dynamic_cast<const DefaultDayClientView*>(client)) {
        const Size content = DefaultDayClientView::contentSizeForFrameSize(Size(w, h), layout);
        w = content.width;
        h = content.height;
    }
    if (layout) {
        w += layout->leftMargin() + layout->rightMargin();
        h += layout->topMargin() + layout->bottomMargin();
    }
    if (isVertical())
        h += m_label->frame().height();
    else
        w += m_label->frame().width();
    return Size(w, h);
}

platform::Size SimpleClientView::resizeIncrements() const
{
    if (const auto* client = dynamic_cast<const CalendarSubview*>(clientView()); client && client != this)
        return client->resizeIncrements();
    return EventClientView::resizeIncrements();
}

// Asks twice: once for the proposed size and, if that calls for a new layout, again for the size
// the cell would really take. A proposal that settles to a size needing no layout is thus ignored.
bool SimpleClientView::needRelayoutForSize(const Size& size) const
{
    if (!EventClientView::needRelayoutForSize(size))
        return false;
    return EventClientView::needRelayoutForSize(viewFrameSize(size));
}

QString SimpleClientView::viewStringForToolTip(View* view, int tag, const Point& point, const QVariant& userData)
{
    // layoutLabelWithFrame registers the label's tip with an invalid QVariant, so valid user data
    // marks a tip that is not the label's and belongs to the base class. A cell without a day
    // model also falls back to the base class, as there is no date to describe.
    if (userData.isValid() || !platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowLabelToolTips"))
        || !dayModel())
        return EventClientView::viewStringForToolTip(view, tag, point, userData);
    const platform::CalendarDate day = dayModel()->date();
    const QString first = DayUtilities::dayDescriptionWithFormat(
        day, platform::StringsTable::localizedString(QStringLiteral("%A, the %e. of %B %Y")));
    if (!isSelected())
        return first;
    const QString week = platform::StringsTable::localizedString(QStringLiteral("%d. Week"))
                             .replace(QStringLiteral("%d"), QString::number(WeekUtilities::weekOfYear(day)));
    const int dayOfYear = day.dayOfYear();
    QString year = platform::StringsTable::localizedString(QStringLiteral("Day %d of the year - %d remaining"));
    // Each search finds the first %d still left, so the second one meets the other placeholder. A
    // translation must therefore keep two of them, the day of the year first. For 1 February in a
    // year of 365 days the numbers are 32 and 333.
    year.replace(year.indexOf(QStringLiteral("%d")), 2, QString::number(dayOfYear));
    year.replace(year.indexOf(QStringLiteral("%d")), 2, QString::number(YearUtilities::daysInYear(day) - dayOfYear));
    // One arg call with three strings fills the places in a single pass, so a percent sign with a
    // digit inside a translated text is not replaced again.
    return QStringLiteral("%1\n%2\n%3").arg(first, week, year);
}

bool SimpleClientView::becomeFirstResponder()
{
    auto* client = dynamic_cast<CalendarClientView*>(clientView());
    // Clears the client's selection before the base class takes the focus, unless the cell selects
    // its client by itself. In that case the selection is wanted and stays.
    if (client && client != this && client->isSelected() && !autoselectClientView())
        client->setSelected(false);
    const bool became = EventClientView::becomeFirstResponder();
    // Runs whatever the base class answered, and passes a null item when nothing is selected.
    if (wantsInfoWindow())
        updateInfoForItem(selectedItem().get(), true);
    return became;
}

// Tells whether the client's selection must change to match the flag. Selecting needs automatic
// selection and a client not yet selected; deselecting needs a client that is selected. A client
// view of another type cannot be asked for its state, so it is selected when automatic selection
// is on and not deselected from here.
bool SimpleClientView::needsClientSelection(bool flag) const
{
    const View* client = clientView();
    if (client == this)
        return false;
    if (const auto* day = dynamic_cast<const CalendarClientView*>(client))
        return flag ? autoselectClientView() && !day->isSelected() : day->isSelected();
    return flag && autoselectClientView();
}

bool SimpleClientView::delegateSelection(bool flag)
{
    if (!EventClientView::delegateSelection(flag))
        return false;
    // The label follows only after the base class has agreed to the change. It is drawn by the
    // cell's own drawRect, so the cell has to mark the label's area for redrawing itself.
    if (m_label) {
        m_label->setSelected(flag);
        setNeedsDisplayInRect(m_label->frame());
    }
    return true;
}

bool SimpleClientView::acceptsEvent(const Event& event) const
{
    if (EventClientView::acceptsEvent(event))
        return true;
    const auto* client = dynamic_cast<const EventClientView*>(clientView());
    return client && client != this && client->acceptsEvent(event);
}

void SimpleClientView::insertEventItem(const ItemRef& item, bool insert, bool select)
{
    if (!item || !item->event())
        return;
    // The client view has the first claim and the base class takes what the client refuses. The
    // base version of acceptsEvent is named on purpose: the cell's own version also says yes on
    // behalf of the client. An item that neither accepts is not inserted.
    auto* client = dynamic_cast<EventClientView*>(clientView());
    if (client && client != this && client->acceptsEvent(*item->event()))
        client->insertEventItem(item, insert, select);
    else if (EventClientView::acceptsEvent(*item->event()))
        EventClientView::insertEventItem(item, insert, select);
}

void SimpleClientView::setDisplayDetails(bool flag)
{
    EventClientView::setDisplayDetails(flag);
    if (m_label)
        m_label->setDisplayDetails(displayDetails());
}

void SimpleClientView::layoutLabelWithFrame(const Rect& rect)
{
    if (!m_label) {
        m_label = labelClass().make(rect, orientation());
        m_label->setDelegate(this);
    } else {
        // Of the frame just the size is updated, because layoutSubviews puts the label at the
        // origin of the bounds in both orientations.
        if (m_label->orientation() != orientation())
            m_label->setOrientation(orientation());
        if (m_label->frame().size != rect.size)
            m_label->setFrameSize(rect.size);
    }
    // A gradient label keeps the background it has; the others take on the cell's colour. The
    // lines from here on run at each layout, so a label that is reused picks up the cell's present
    // state as a new one does.
    if (!m_label->isGradient())
        m_label->setBackgroundColor(backgroundColor());
    m_label->setDisplayDetails(displayDetails());
    m_label->setFocus(isInFocus());
    m_label->setSelected(isSelected());
    m_label->setUserInfo(dayModel() ? DyDefaultEvents::defaultEvents().eventsForDate(dayModel()->date()) : std::nullopt);
    // The old rectangles must go first, or each layout would leave one more tip behind. The
    // invalid QVariant is what viewStringForToolTip recognises the label's tip by.
    removeAllToolTips();
    addToolTipRect(rect, this, QVariant());
}

void SimpleClientView::layoutDayModelViewWithFrame(const Rect& rect)
{
    if (!m_clientView) {
        auto client = CalendarClientView::create<DefaultDayClientView>(rect, dayModel(), calendarLayout());
        // Adding the view to the tree hands over its ownership. The local shared pointer ends with
        // this block, and m_clientView is a plain pointer that lasts as long as the view stays a
        // subview.
        addSubview(client);
        m_clientView = client.get();
    } else {
        m_clientView->setFrameSize(rect.size);
    }
}

void SimpleClientView::layoutSubviews()
{
    DY_ASSERT(dayModel(), QStringLiteral("SimpleClientView: No dayModel defined! Use method: -setDayModel:(DayModel *)newModel"));
    const Rect area = bounds();
    const Size labelSize = labelClass().contentSizeForFrameSize(area.size, orientation());
    Rect labelRect;
    Rect clientRect;
    if (isVertical()) {
        // The minimum keeps the client's height from going below zero. With a label that wants 26,
        // a cell 100 high gives 26 to the label and 74 to the client; a cell 20 high gives all 20
        // to the label and 0 to the client.
        const double h = std::min(labelSize.height, area.height());
        labelRect = Rect(area.x(), area.y(), area.width(), h);
        clientRect = Rect(area.x(), area.y() + h, area.width(), area.height() - h);
    } else {
        const double w = std::min(labelSize.width, area.width());
        labelRect = Rect(area.x(), area.y(), w, area.height());
        clientRect = Rect(area.x() + w, area.y(), area.width() - w, area.height());
    }
    // The base class lays out last, when both parts exist, have their size and carry the cell's
    // colour and focus.
    layoutLabelWithFrame(labelRect);
    layoutDayModelViewWithFrame(clientRect);
    if (auto* client = dynamic_cast<CalendarClientView*>(clientView()); client && client != this) {
        client->setBackgroundColor(backgroundColor());
        client->setFocus(isInFocus());
    }
    EventClientView::layoutSubviews();
}

void SimpleClientView::setAutoFormatItems(bool flag)
{
    View* client = clientView();
    EventClientView::setAutoFormatItems(flag);
    if (auto* items = dynamic_cast<EventClientView*>(client); items && items != this)
        items->setAutoFormatItems(autoFormatItems());
}

void SimpleClientView::drawViewFrame(View* view)
{
    if (!ItemControlView::viewIsPrinting(view))
        return;
    GraphicsContext& context = GraphicsContext::current();
    context.setFillColor(Color::lightGrayColor());
    context.frameRect(view->bounds(), 1.0);
}

void SimpleClientView::drawRect(const Rect& rect)
{
    // A pending layout is carried out here, before anything is drawn. This is also what makes the
    // label on the first drawing, so the tests of m_label have to follow it.
    if (layoutChanged())
        layoutSubviews();
    if (backgroundColor() && m_label && !m_label->isGradient()) {
        GraphicsContext::current().setFillColor(*backgroundColor());
        GraphicsContext::current().fillRect(rect);
    }
    EventClientView::drawRect(rect);
    // The label is drawn after the base class and so lies on top. It gets its whole frame rather
    // than the part to be redrawn. Without automatic formatting it is told to leave out the
    // shadow; otherwise no attributes are passed.
    if (m_label && m_label->frame().intersects(rect)) {
        const Label::Attributes attributes =
            autoFormatItems() ? std::nullopt : std::optional<QVariantMap>(QVariantMap{{QStringLiteral("shadow"), false}});
        m_label->drawRect(m_label->frame(), attributes, this);
    }
}

void SimpleClientView::moveUp(platform::Object*)
{
    if (platform::Window* window = this->window())
        window->makeFirstResponder(clientView());
}

void SimpleClientView::moveDown(platform::Object* sender)
{
    moveUp(sender);
}

bool SimpleClientView::handleEvent(const platform::Event& event)
{
    if (event.clickCount() != 2 || !m_label)
        return EventClientView::handleEvent(event);
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // The toggle area is tested before the whole label, since a point in both would otherwise open
    // the menu. With the default off or no day model, a double click there falls through to the
    // label test below.
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("ToggleViewOnDate"))
        && mouseInRect(point, m_label->toggleRect()) && dayModel()) {
        const QVariantMap info{{QStringLiteral("Sender"), platform::toVariant(std::static_pointer_cast<platform::Object>(sharedView()))},
                               {QStringLiteral("Date"), QVariant::fromValue(dayModel()->date())}};
        platform::NotificationCenter::defaultCenter().postNotificationName(ToggleSheetForDateNotification, info);
        return true;
    }
    if (mouseInRect(point, m_label->frame())) {
        platform::Menu::popUpContextMenu(labelMenu(), event, this);
        return true;
    }
    return EventClientView::handleEvent(event);
}

std::shared_ptr<platform::Menu> SimpleClientView::menuForEvent(const platform::Event& event)
{
    if (m_label && mouseInRect(convertPointFromView(event.locationInWindow(), nullptr), m_label->frame()))
        return labelMenu();
    return EventClientView::menuForEvent(event);
}

std::shared_ptr<platform::Menu> SimpleClientView::labelMenu()
{
    const std::shared_ptr<platform::Menu> menu = EventItemMenu::newMenu();
    EventItemMenu::resetTargetForMenu(*this, *menu);
    return menu;
}

bool SimpleClientView::performItemDoubleAction(platform::Object*)
{
    platform::Application::sendAction(QStringLiteral("showInspectorPanelAction:"), nullptr, this);
    // Reports the double click as handled whether or not the action found a receiver.
    return true;
}

bool SimpleClientView::performSummaryAction(platform::Object* sender)
{
    auto* client = dynamic_cast<EventClientView*>(clientView());
    if (client && client != this)
        return client->performSummaryAction(sender);
    return EventClientView::performSummaryAction(sender);
}

QString SimpleClientView::cellHTML(const QString& kind, const std::optional<QVariantMap>& dictionary) const
{
    QString html = QStringLiteral("\t<div class=\"%1-view\">\n").arg(kind);
    if (m_label)
        html += m_label->HTMLRepresentation();
    html += QStringLiteral("\t<div class=\"%1-content\">\n").arg(kind);
    const std::shared_ptr<DyEventHTMLSupport> writer = DyEventHTMLSupport::shared();
    if (writer && dayModel()) {
        // The caller's options come first, so the date and the five display switches written below
        // replace entries of the same name. Without a layout all five switches are off.
        QVariantMap options = dictionary.value_or(QVariantMap());
        options.insert(QStringLiteral("Date"), QVariant::fromValue(dayModel()->date()));
        for (const char* key : {"display-time", "display-date", "display-note", "display-location", "display-colors"}) {
            const QString name = QString::fromLatin1(key);
            options.insert(name, calendarLayout() ? calendarLayout()->layoutValueForKey(name).toBool() : false);
        }
        for (const auto& event : dayModel()->events()) {
            // Each event gets its own copy, so one event's colour cannot carry over to the next.
            // For an event without a colour the entry is removed, which also drops one that the
            // caller may have passed in.
            QVariantMap eventOptions = options;
            if (const auto color = colorForEvent(*event))
                eventOptions.insert(QStringLiteral("Color"), QVariant::fromValue(color->toRGBColor()));
            else
                eventOptions.remove(QStringLiteral("Color"));
            html += writer->HTMLRepresentationWithDictionary(*event, eventOptions);
        }
    }
    // Closes the content block and the view block. This stands outside the test for the writer, so
    // the markup stays balanced when no events are written.
    html += QStringLiteral("\t</div>\n\t</div>\n");
    return html;
}

bool SimpleClientView::trackExpandToggle(const platform::Event& event)
{
    platform::Window* window = this->window();
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    const Rect expand = expandImageRect();
    // An empty expand rectangle ends the method here, so a cell that keeps the default
    // expandImageRect does not wait for a release.
    if (!window || event.clickCount() != 2 || !isSelected() || expand.width() <= 0 || !mouseInRect(point, expand))
        return false;
    // Takes the release out of the window's event queue. The image's rectangle is asked for again
    // afterwards, and letting go outside it cancels the switch.
    const std::optional<platform::Event> release = window->nextEventMatchingMask(platform::LeftMouseUpMask);
    if (release && mouseInRect(convertPointFromView(release->locationInWindow(), nullptr), expandImageRect())) {
        const QVariantMap info{{QStringLiteral("Sender"), platform::toVariant(std::static_pointer_cast<platform::Object>(sharedView()))}};
        platform::NotificationCenter::defaultCenter().postNotificationName(ToggleExpandModeNotification, info);
    }
    // Used up either way: the button is up, so no tracking may follow.
    return true;
}
