/*
 * Offers the duration themes as items whose tags carry the theme row, so lookups go by tag and not
 * by position. configureButton reads the themes and the stored setting afresh, so it has to be
 * called again when the themes change. A choice made in the pop-up is not written to the setting
 * here.
 */
#include "daybrook/views/DyDurationPopUpButton.h"

#include "daybrook/model/SelectionThemeSupport.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/QtFont.h"

namespace Themes = SelectionThemeSupport;

DyDurationPopUpButton::DyDurationPopUpButton(const platform::Rect& frame) : PopUpButton(frame)
{
    setBezelStyle(2);
    setBordered(false);
    setFont(platform::QtFont::systemFontOfSize(10));
    configureButton();
}

void DyDurationPopUpButton::configureButton()
{
    removeAllItems();
    const int count = int(Themes::userThemes().size());
    for (int row = 0; row < count; ++row)
        addItemWithTitle(Themes::localNameForRow(row), row);
    if (m_allowUserInput)
        addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("Input")), kInputTag);
    const QString key = platform::UserDefaults::standard().stringForKey(Themes::kUseDurationThemeKey);
    // The selection comes from the setting, so a rebuild drops a choice that was not stored there.
    selectItemWithTag(Themes::rowForSelectionKey(key, count));
    setArrowPosition(ArrowPosition::ArrowAtBottom);
}

QString DyDurationPopUpButton::durationThemeAtIndex(int index)
{
    return Themes::localValueForRow(index);
}

int DyDurationPopUpButton::selectedRow() const
{
    // A missing selection is recognised by its index, as tag -1 already stands for the "Input"
    // item.
    return indexOfSelectedItem() < 0 ? 0 : selectedTag();
}

QString DyDurationPopUpButton::selectedThemeKey() const
{
    return Themes::selectionKeyForRow(selectedRow());
}

QString DyDurationPopUpButton::selectedDurationTheme() const
{
    return durationThemeAtIndex(selectedRow());
}

int DyDurationPopUpButton::itemWithTheme(const QString& theme) const
{
    for (int index = 0; index < numberOfItems(); ++index) {
        const QString value = durationThemeAtIndex(tagOfItemAtIndex(index));
        // Qt treats a null and an empty string as equal, so without the null test an empty theme
        // would match "Input".
        if (!value.isNull() && value == theme)
            return index;
    }
    return -1;
}

void DyDurationPopUpButton::setAllowUserInput(bool allow)
{
    m_allowUserInput = allow;
    configureButton();
}
