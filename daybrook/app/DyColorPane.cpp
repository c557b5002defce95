/*
 * Edits a set of named colours in a working copy that lives from didShowWindow to willCloseWindow.
 * While the copy exists, colour panel changes are written into it under the key of the active
 * well. Nothing here writes to the user defaults: a subclass supplies the stored colours and saves
 * the copy in its own apply. Keys, labels and wells belong together by index.
 */
#include "daybrook/app/DyColorPane.h"

#include "platform/ui/ColorArchiving.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

using platform::Rect;

namespace {

constexpr double kRowHeight = 30;
constexpr double kLabelWidth = 150;
constexpr double kWellWidth = 44;
constexpr double kWellHeight = 24;

// Rows from the top.
class PaneView : public platform::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

} // namespace

DyColorPane::DyColorPane(const QStringList& keys, const QStringList& labels) : m_keys(keys), m_labels(labels)
{
    // The wells are made here and not in view(), so wellForKey and updateColors work before the
    // view exists.
    for (int i = 0; i < m_keys.size(); ++i)
        m_wells.push_back(std::make_shared<platform::ColorWell>(Rect(kLabelWidth, i * kRowHeight, kWellWidth, kWellHeight)));
}

DyColorPane::~DyColorPane() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

const std::shared_ptr<platform::View>& DyColorPane::view()
{
    // Built on first use because addControls is virtual: called from the constructor, it would not
    // reach the subclass. Two spare rows are left for its controls, so four keys give a height of
    // 180.
    if (!m_view) {
        const double rows = double(m_keys.size());
        m_view = std::make_shared<PaneView>(Rect(0, 0, kLabelWidth + kWellWidth, rows * kRowHeight + 2 * kRowHeight));
        for (int i = 0; i < m_keys.size(); ++i) {
            m_view->addSubview(platform::TextField::labelWithString(m_labels.value(i), Rect(0, i * kRowHeight + 2, kLabelWidth - 8, 20)));
            m_view->addSubview(m_wells[size_t(i)]);
        }
        addControls(*m_view, rows * kRowHeight);
    }
    return m_view;
}

platform::ColorWell& DyColorPane::wellForKey(const QString& key)
{
    const qsizetype index = m_keys.indexOf(key);
    Q_ASSERT(index >= 0);
    return *m_wells[size_t(index)];
}

void DyColorPane::didShowWindow(platform::Object*)
{
    // The copy comes first, as updateColors does nothing without one.
    m_newColorDict = storedDictionary();
    updateColors();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Showing the window again without closing it would otherwise register a second observer. The
    // weak pointer keeps the callback from holding the pane alive.
    center.removeObserver(this);
    const std::weak_ptr<DyColorPane> weak = sharedAs<DyColorPane>();
    center.addObserver(sharedAs<DyColorPane>(), platform::ColorPanel::kColorDidChangeNotification, QVariant(),
                       [weak](const platform::Notification& notification) {
                           if (const auto self = weak.lock())
                               self->colorChangedNote(notification);
                       });
}

void DyColorPane::updateColors()
{
    if (!m_newColorDict)
        return;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QVariant data = m_newColorDict->value(m_keys[i]);
        // A missing, mistyped or undecodable entry leaves its well with the colour it had.
        if (data.typeId() != QMetaType::QByteArray)
            continue;
        if (const auto color = platform::ColorArchiving::colorWithArchivedData(data.toByteArray()))
            m_wells[size_t(i)]->setColor(*color);
    }
}

void DyColorPane::colorChangedNote(const platform::Notification& notification)
{
    if (!m_newColorDict)
        return;
    auto panel = std::dynamic_pointer_cast<platform::ColorPanel>(notification.objectRef());
    if (!panel)
        panel = platform::ColorPanel::sharedColorPanel();
    for (int i = 0; i < m_keys.size(); ++i) {
        // The first active well takes the colour; with none active the change is ignored.
        if (m_wells[size_t(i)]->isActive()) {
            m_newColorDict->insert(m_keys[i], platform::ColorArchiving::archivedDataWithColor(panel->color()));
            return;
        }
    }
}

bool DyColorPane::isEditingColor() const
{
    return std::any_of(m_wells.begin(), m_wells.end(), [](const auto& well) { return well->isActive(); });
}

// A subclass must save the copy before calling this, because closing discards it.
void DyColorPane::apply(platform::Object*) { willCloseWindow(); }

void DyColorPane::cancel(platform::Object*) { willCloseWindow(); }

void DyColorPane::willCloseWindow()
{
    for (const auto& well : m_wells)
        well->deactivate();
    m_newColorDict.reset();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
