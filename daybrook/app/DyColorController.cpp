/*
 * Adds the day colours, a switch and a default button to the generic colour pane. The colours pass
 * through the base's working copy, m_newColorDict, which is filled from storedDictionary when the
 * window is shown and written back by apply. The switch has no place in that copy: updateColors
 * reads it from the user defaults and apply writes it there.
 */
#include "daybrook/app/DyColorController.h"

#include "Datefold/DyColorModel.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorArchiving.h"
#include "platform/ui/View.h"

using platform::StringsTable::localizedString;

namespace {

const QString kDrawItemColorBar = QStringLiteral("DrawItemColorBar");

} // namespace

DyColorController::DyColorController()
    : DyColorPane({DyColorModel::CurrentDayKey, DyColorModel::SundayBackgroundKey, DyColorModel::SundayLabelKey,
                   DyColorModel::TimebarColorKey},
                  {localizedString(QStringLiteral("Today")), localizedString(QStringLiteral("Sunday background")),
                   localizedString(QStringLiteral("Sunday labels")), localizedString(QStringLiteral("Time bar"))})
{
    // Made now: updateColors sets the switch before the pane's view is first shown.
    m_useItemColorButton = std::make_shared<platform::Button>(platform::Rect(), platform::Button::Type::Switch);
    m_useItemColorButton->setTitle(localizedString(QStringLiteral("Time bars in the item's colour")));
    m_useItemColorButton->setAllowsMixedState(true);
    m_defaultButton = std::make_shared<platform::Button>();
    m_defaultButton->setTitle(localizedString(QStringLiteral("Default Colors")));
    m_defaultButton->setAction(QStringLiteral("useDefaultDayColors:"), this);
    registerAction(QStringLiteral("useDefaultDayColors:"), [this](platform::Object*) { useDefaultDayColors(); });
}

platform::ColorWell& DyColorController::currentDayColorWell() { return wellForKey(DyColorModel::CurrentDayKey); }
platform::ColorWell& DyColorController::sundayBackgroundColorWell() { return wellForKey(DyColorModel::SundayBackgroundKey); }
platform::ColorWell& DyColorController::sundayLabelColorWell() { return wellForKey(DyColorModel::SundayLabelKey); }
platform::ColorWell& DyColorController::timebarColorWell() { return wellForKey(DyColorModel::TimebarColorKey); }

// With nothing stored the answer is an empty map, so the base still gets a working copy and picked
// colours have somewhere to go.
QVariantMap DyColorController::storedDictionary() const { return DyColorModel::colorDict().value_or(QVariantMap()); }

// The base passes the y just below its colour rows: four keys at 30 each give 120, so the switch
// sits at 122, the button at 150 and the view ends at 180. The width only grows, here from 194 to
// 240, to fit the switch.
void DyColorController::addControls(platform::View& view, double y)
{
    m_useItemColorButton->setFrame(platform::Rect(0, y + 2, 240, 22));
    view.addSubview(m_useItemColorButton);
    m_defaultButton->setFrame(platform::Rect(0, y + 30, 194, 26));
    view.addSubview(m_defaultButton);
    platform::Rect frame = view.frame();
    frame.size.width = std::max(frame.size.width, 240.0);
    frame.size.height = y + 60;
    view.setFrame(frame);
}

void DyColorController::updateColors()
{
    DyColorPane::updateColors();
    m_useItemColorButton->setState(platform::UserDefaults::standard().boolForKey(kDrawItemColorBar) ? 1 : 0);
}

void DyColorController::useDefaultDayColors()
{
    const auto archived = [](const platform::Color& color) { return platform::ColorArchiving::archivedDataWithColor(color); };
    // Starting from the copy keeps entries under other keys; without a copy only these four are
    // stored.
    QVariantMap colors = m_newColorDict.value_or(QVariantMap());
    colors.insert(DyColorModel::CurrentDayKey, archived(DyColorModel::defaultCurrentDayColor()));
    colors.insert(DyColorModel::SundayBackgroundKey, archived(DyColorModel::defaultSundayBackgroundColor()));
    colors.insert(DyColorModel::SundayLabelKey, archived(DyColorModel::defaultSundayLabelColor()));
    colors.insert(DyColorModel::TimebarColorKey, archived(DyColorModel::defaultTimebarColor()));
    m_newColorDict = colors;
    updateColors();
    // From here on cancel does not bring the earlier colours back, since it only drops the copy.
    platform::UserDefaults::standard().setObject(*m_newColorDict, DyColorModel::identifier());
}

void DyColorController::apply(platform::Object* sender)
{
    platform::UserDefaults::standard().setObject(m_useItemColorButton->state() == 1, kDrawItemColorBar);
    // Must come before the base's apply, which clears the copy. Without a copy the stored colours
    // stay as they are.
    if (m_newColorDict)
        platform::UserDefaults::standard().setObject(*m_newColorDict, DyColorModel::identifier());
    DyColorPane::apply(sender);
}
