#pragma once

#include "daybrook/inspector/InspectorRecurrenceProtocol.h"
#include "daybrook/inspector/InspectorSubviewController.h"
#include "platform/core/CalendarDate.h"

#include <QList>
#include <functional>

class InspectorViewDelegate;
namespace platform {
class Matrix;
class PopUpButton;
class TextField;
} // namespace platform

// The base of the repetition pane's rule sub-panes (daily, weekly, monthly,
// yearly): the field of the interval ("every n days"), and the storing
// steps every sub-pane ends its actions with. A sub-pane holds no state
// besides its controls: after each stored change the inspector shows the
// item again and the controls follow the stored rule. Main thread.
class InspectorRRuleController : public InspectorSubviewController, public InspectorRecurrenceProtocol {
public:
    InspectorRRuleController();
    QString className() const override { return QStringLiteral("InspectorRRuleController"); }

    platform::TextField* repeatIntervalField() const { return m_repeatIntervalField.get(); }
    void setRepeatIntervalField(const std::shared_ptr<platform::TextField>& field) { m_repeatIntervalField = field; }

    // The interval field: the rule's interval (empty for none or 0), enabled
    // for an item that is not locked; without a rule empty and disabled.
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) override;
    void initRecurrence(Recurrence&) override {}

    // A typed interval: n > 0 is stored, anything else (0, negative, no
    // number) stores none; the same interval again stores nothing.
    void repeatIntervalAction(platform::Object* sender);

    // ---- Shared by the sub-panes.
    // "su" … "sa" for 0 (Sunday) … 6; nothing for another number.
    static QString weekdayToken(int weekday);
    // The ordinal of the date's weekday in its month (1 to 4, the fifth -1)
    // and the token of both ("2tu", "-1fr").
    static int weekdayOrdinal(const platform::CalendarDate& date);
    static QString ordinalToken(const platform::CalendarDate& date);
    // The integer a text starts with (after blanks: a sign and digits), as
    // a field's number value reads; 0 for text that starts with no number.
    static int leadingInteger(QStringView text);
    static int integerValue(const platform::TextField& field);

protected:
    // The pane's item and the inspector behind it (nothing without them).
    std::shared_ptr<Event> item() const;
    InspectorViewDelegate* inspector() const;
    bool isItemLocked() const;
    // The storing steps: the inspector's permission (which may put the
    // document's own object of the item in its place), a copy of the item's
    // rule changed by `change`, handed to the document as one undo step.
    // Nothing when refused, without item or rule.
    void storeRule(const std::function<void(Recurrence&)>& change) const;
    // The range of the type with the values of the tags (the fallback
    // alone when there are none) stored over the item's range; nothing
    // without rule or when the rule holds that range already.
    void storeRange(int rangeType, QList<int> values, int fallback) const;

    // Cells of an on/off matrix: all off, then those with the tags on; the
    // tags of the cells that are on in cell order; all cells enabled or not.
    static void setOnTags(platform::Matrix& matrix, const QList<int>& tags);
    static QList<int> onTags(const platform::Matrix& matrix);
    static void setMatrixEnabled(platform::Matrix& matrix, bool enabled);
    // The item with the tag, else the first item.
    static void selectTagOrFirst(platform::PopUpButton& button, int tag);
    // The range text of the type with the values ("byMonthDay:1,15").
    static QString rangeText(int rangeType, const QList<int>& values);
    // The token of the ordinal and weekday pop-ups' choice ("4mo").
    static QString chosenToken(const platform::PopUpButton& countDayButton, const platform::PopUpButton& weekDayButton);

private:
    std::shared_ptr<platform::TextField> m_repeatIntervalField;
};
