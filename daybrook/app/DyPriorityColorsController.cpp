/*
 * Fills in the colour pane for the priority colours: it supplies keys and labels, a button for the
 * default colours and the place where Apply stores. Edits reach the user defaults only through
 * apply; the button and the wells change just the working copy.
 */
#include "daybrook/app/DyPriorityColorsController.h"

#include "daybrook/views/DyPriorityColors.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

using platform::StringsTable::localizedString;

// Labels pair with DyPriorityColors::keys() by position, so both lists must keep the same order.
DyPriorityColorsController::DyPriorityColorsController()
    : DyColorPane(DyPriorityColors::keys(),
                  {localizedString(QStringLiteral("Very high")), localizedString(QStringLiteral("High")),
                   localizedString(QStringLiteral("Normal")), localizedString(QStringLiteral("Low")),
                   localizedString(QStringLiteral("Very low"))})
{
    m_defaultButton = std::make_shared<platform::Button>();
    m_defaultButton->setTitle(localizedString(QStringLiteral("Default Colors")));
    m_defaultButton->setAction(QStringLiteral("useDefaultPriorityColors:"), this);
    // The name must equal the one given to setAction, which is how the button reaches this
    // handler.
    registerAction(QStringLiteral("useDefaultPriorityColors:"), [this](platform::Object*) { useDefaultPriorityColors(); });
}

void DyPriorityColorsController::addControls(platform::View& view, double y)
{
    m_defaultButton->setFrame(platform::Rect(0, y + 4, 194, 26));
    view.addSubview(m_defaultButton);
}

void DyPriorityColorsController::useDefaultPriorityColors()
{
    m_newColorDict = DyPriorityColors::registeredPriorityColors();
    updateColors();
}

void DyPriorityColorsController::apply(platform::Object* sender)
{
    // Stored before the base's apply, which ends the editing; without a working copy the setting
    // stays untouched.
    if (m_newColorDict)
        platform::UserDefaults::standard().setObject(*m_newColorDict, DyPriorityColors::kDefaultsKey);
    DyColorPane::apply(sender);
}

QVariantMap DyPriorityColorsController::colorDict() { return DyPriorityColors::colorDict(); }

QByteArray DyPriorityColorsController::dataForKey(const QString& key) { return DyPriorityColors::dataForKey(key); }

platform::Color DyPriorityColorsController::colorForKey(const QString& key) { return DyPriorityColors::colorForKey(key); }
