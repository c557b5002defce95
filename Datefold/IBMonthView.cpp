/*
 * Drives a month grid and its two pop-ups from one set of numbers, m_year, m_month and m_day. The
 * actions change these numbers and then call updateControls(), which pushes them into the grid and
 * selects the matching pop-up items. Where the year may have left the pop-up's list,
 * validateYearMenu() has to run before that, since the year is selected by its title. Waking fills
 * the pop-ups first and then shows today.
 */
#include "Datefold/IBMonthView.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/QtFont.h"

using platform::CalendarDate;
using platform::PopUpButton;

IBMonthView::IBMonthView(const platform::Rect& frame) : MonthView(frame)
{
    registerActions();
}

IBMonthView::IBMonthView(const platform::Rect& frame, QDataStream& coder) : MonthView(frame, coder)
{
    registerActions();
}

// Called by both constructors, so a view read from an archive answers the same actions as one made
// in code.
void IBMonthView::registerActions()
{
    registerAction(QStringLiteral("resetDate:"), [this](platform::Object* s) { resetDate(s); });
    registerAction(QStringLiteral("monthAction:"), [this](platform::Object* s) { monthAction(s); });
    registerAction(QStringLiteral("yearAction:"), [this](platform::Object* s) { yearAction(s); });
    registerAction(QStringLiteral("monthMinus:"), [this](platform::Object* s) { monthMinus(s); });
    registerAction(QStringLiteral("monthPlus:"), [this](platform::Object* s) { monthPlus(s); });
    registerAction(QStringLiteral("yearMinus:"), [this](platform::Object* s) { yearMinus(s); });
    registerAction(QStringLiteral("yearPlus:"), [this](platform::Object* s) { yearPlus(s); });
}

void IBMonthView::awakeFromNib()
{
    MonthView::awakeFromNib();
    configurePopUpButtons();
    // An invalid date stands for now. The numbers are still 0 on first waking, so the same-day
    // test in setCurrentDate() cannot stop this first update.
    setCurrentDate(CalendarDate());
}

void IBMonthView::configurePopUpButtons()
{
    const int thisYear = CalendarDate::now().yearOfCommonEra();
    QStringList years;
    // Both ends are included: in 2024 the list runs from 2022 to 2034, thirteen titles.
    for (int year = thisYear - 2; year <= thisYear + 10; ++year)
        years.append(QString::number(year));
    QStringList months;
    // The order of the names matters: updateControls() and monthAction() take an item's index plus
    // one as its month.
    for (const QVariant& name : platform::UserDefaults::standard().arrayForKey(QStringLiteral("NSMonthNameArray")))
        months.append(name.toString());
    for (auto [field, titles] : {std::pair{m_monthField, months}, std::pair{m_yearField, years}}) {
        if (!field)
            continue;
        field->setEnabled(true);
        field->setBezelStyle(2);
        field->setBordered(false);
        field->setFont(platform::QtFont::systemFontOfSize(10.0f));
        field->setArrowPosition(PopUpButton::ArrowPosition::NoArrow);
        field->removeAllItems();
        field->addItemsWithTitles(titles);
        const platform::Rect frame = field->frame();
        // The shift is relative to the present frame, so each further call moves the pop-ups by
        // another 5.
        field->setFrame(platform::Rect(frame.x(), frame.y() + 5.0, frame.width(), 14.0));
    }
}

void IBMonthView::setCurrentDate(const CalendarDate& date)
{
    const CalendarDate shown = date.isValid() ? date : CalendarDate::now();
    // Only the day is compared; a date that differs just in its time changes nothing.
    if (shown.dayOfMonth() == m_day && shown.monthOfYear() == m_month && shown.yearOfCommonEra() == m_year)
        return;
    m_day = shown.dayOfMonth();
    m_month = shown.monthOfYear();
    m_year = shown.yearOfCommonEra();
    validateYearMenu();
    updateControls();
}

void IBMonthView::updateControls()
{
    // The base version is named on purpose: the override would find the numbers unchanged and
    // return before the grid was updated.
    MonthView::setCurrentDate(CalendarDate::dateWithYear(m_year, m_month, m_day, 0, 0, 0));
    if (m_monthField)
        m_monthField->selectItemAtIndex(m_month - 1);
    if (m_yearField)
        m_yearField->selectItemWithTitle(QString::number(m_year));
    setNeedsDisplay(true);
}

void IBMonthView::validateYearMenu()
{
    if (!m_yearField)
        return;
    const QString title = QString::number(m_year);
    if (m_yearField->indexOfItemWithTitle(title) >= 0)
        return;
    // The list stays in ascending order.
    int index = 0;
    const int count = m_yearField->numberOfItems();
    // Stops at the first later year: with 2022 to 2034 listed, 2019 goes in at index 0 and 2040 at
    // the end.
    while (index < count && m_yearField->itemTitleAtIndex(index).toInt() <= m_year)
        ++index;
    m_yearField->insertItemWithTitle(title, index);
    setNeedsDisplay(true);
}

void IBMonthView::resetDate(platform::Object*)
{
    // Works through the selected date, unlike the other actions, which change the shown numbers
    // directly.
    setSelectedDate(CalendarDate::now());
}

void IBMonthView::monthAction(platform::Object* sender)
{
    auto* field = dynamic_cast<PopUpButton*>(sender);
    if (!field)
        return;
    m_month = field->indexOfSelectedItem() + 1;
    // Every month has a 1st, so a shown 31 is not carried into a shorter month.
    m_day = 1;
    updateControls();
}

void IBMonthView::yearAction(platform::Object* sender)
{
    auto* field = dynamic_cast<PopUpButton*>(sender);
    if (!field)
        return;
    // The year is read from the chosen item's own title, so the list already holds it and needs no
    // check.
    m_year = field->titleOfSelectedItem().toInt();
    m_day = 1;
    updateControls();
}

// Only steps of one work, because a month past the end is set to the far end rather than computed:
// December plus 1 gives 13, so January of the next year; January minus 1 gives 0, so December of
// the year before.
void IBMonthView::stepMonth(int step)
{
    m_month += step;
    // Past either end of the year: the month comes round and the year steps.
    const bool yearChanges = m_month < 1 || m_month > 12;
    if (yearChanges) {
        m_year += step;
        m_month = step < 0 ? 12 : 1;
    }
    m_day = 1;
    if (yearChanges)
        validateYearMenu();
    updateControls();
}

void IBMonthView::monthMinus(platform::Object*)
{
    stepMonth(-1);
}

void IBMonthView::monthPlus(platform::Object*)
{
    stepMonth(1);
}

void IBMonthView::yearMinus(platform::Object*)
{
    // A step back from year 0 shows 1996 instead of a negative year.
    if (--m_year < 0)
        m_year = 1996;
    m_day = 1;
    validateYearMenu();
    updateControls();
}

void IBMonthView::yearPlus(platform::Object*)
{
    ++m_year;
    m_day = 1;
    // Years have no upper limit here; stepping past the last listed year adds it to the pop-up.
    validateYearMenu();
    updateControls();
}
