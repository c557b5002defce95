/*
 * Keeps a selected font and a font panel in step and turns picks in the panel into changes for
 * other fonts. A pick reaches chooseFont, which records in m_changes what differs from the
 * selected font and then sends kChangeFontAction. Receivers can pass their own fonts to
 * convertFont, which applies the recorded changes.
 */
#include "platform/ui/FontManager.h"

#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/QtFont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFontDialog>
#include <QVBoxLayout>

namespace platform {

std::shared_ptr<FontManager> FontManager::sharedFontManager()
{
    static const std::shared_ptr<FontManager> shared = std::make_shared<FontManager>();
    return shared;
}

FontManager::FontManager() = default;

FontManager::~FontManager()
{
    // After the application object has gone (a shared manager at the end of
    // the process) Qt's widgets can no longer be taken down.
    if (QCoreApplication::instance())
        delete m_panel.data();
}

void FontManager::makePanel()
{
    if (m_panel)
        return;
    m_panel = new QWidget(nullptr, Qt::Tool);
    m_panel->setWindowTitle(StringsTable::localizedString(QStringLiteral("Fonts")));
    auto* layout = new QVBoxLayout(m_panel);
    m_dialog = new QFontDialog(m_panel);
    // Makes the dialog an ordinary child that the layout can hold; a native dialog could not be
    // embedded so.
    m_dialog->setWindowFlags(Qt::Widget);
    m_dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Done before the signal is connected, so filling the panel does not count as a pick.
    if (!m_selected.isNull())
        m_dialog->setCurrentFont(QtFont::toQFont(m_selected));
    layout->addWidget(m_dialog);
    // A weak reference, so the connection does not keep the manager alive.
    const std::weak_ptr<FontManager> weak = sharedAs<FontManager>();
    QObject::connect(m_dialog, &QFontDialog::currentFontChanged, m_panel, [weak](const QFont& font) {
        const auto self = weak.lock();
        if (self && !self->m_loading)
            catchAtBoundary(QStringLiteral("font panel"), [&] { self->chooseFont(QtFont::fromQFont(font)); });
    });
}

void FontManager::setSelectedFont(const Font& font, bool multiple)
{
    m_selected = font;
    m_multiple = multiple;
    m_changes = NoChange;
    if (m_dialog && !font.isNull()) {
        // setCurrentFont emits currentFontChanged, which must not be taken for the user's choice.
        m_loading = true;
        m_dialog->setCurrentFont(QtFont::toQFont(font));
        m_loading = false;
    }
}

void FontManager::chooseFont(const Font& font)
{
    const Font previous = m_selected;
    // With no font selected before there is nothing to compare, so everything counts as changed.
    unsigned changes = AllChanges;
    if (!previous.isNull()) {
        changes = NoChange;
        if (previous.familyName() != font.familyName())
            changes |= FamilyChange;
        if (previous.pointSize() != font.pointSize())
            changes |= SizeChange;
        if (previous.traits() != font.traits())
            changes |= TraitsChange;
    }
    setSelectedFont(font, false);
    // setSelectedFont has just cleared m_changes, so they are stored after it, and before the
    // action whose receivers rely on them.
    m_changes = changes;
    Application::sendAction(kChangeFontAction, nullptr, this);
}

// If the pick changed 12 points to 14 and nothing else, a 10-point font of another family becomes
// 14 points and keeps its family and traits.
Font FontManager::convertFont(const Font& font) const
{
    if (font.isNull())
        return m_selected;
    Font converted = font;
    if (m_changes & FamilyChange)
        converted = converted.withFamily(m_selected.familyName());
    if (m_changes & SizeChange)
        converted = converted.withSize(m_selected.pointSize());
    if (m_changes & TraitsChange)
        converted = converted.withTraits(m_selected.traits());
    return converted;
}

void FontManager::orderFrontFontPanel()
{
    makePanel();
    m_panel->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_panel->raise();
}

void FontManager::closeFontPanel()
{
    if (m_panel)
        m_panel->hide();
}

bool FontManager::isFontPanelVisible() const { return m_panel && m_panel->isVisible(); }

} // namespace platform
