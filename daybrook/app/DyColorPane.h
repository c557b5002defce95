#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Responder.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ColorWell;
class View;
} // namespace platform

// A pane of the preferences window that edits a dictionary of archived
// colours with colour wells, one well per key. From the showing of the
// window to Apply or Cancel it works on a copy of the stored dictionary
// (newColorDict): every colour the user chooses in the colour panel goes
// into the copy under the key of the first active well, in key order. Apply
// stores the copy (the subclass says where); Cancel forgets it. Either way
// the wells are deactivated and the pane stops listening. Main thread.
class DyColorPane : public platform::Responder {
public:
    // The keys in the order the wells are asked, and each well's label.
    DyColorPane(const QStringList& keys, const QStringList& labels);
    ~DyColorPane() override;

    // The pane's views: a labelled well per key (made on first use).
    const std::shared_ptr<platform::View>& view();
    platform::ColorWell& wellForKey(const QString& key);
    const QStringList& keys() const { return m_keys; }

    // The window was shown: a fresh copy of the stored dictionary (empty when
    // none is stored), the wells show it, and the pane listens to the colour panel.
    void didShowWindow(platform::Object* sender);
    // Each well whose key the copy holds shows that colour; others keep theirs.
    virtual void updateColors();
    // A colour chosen in the colour panel: stored, archived, under the first active well's key.
    void colorChangedNote(const platform::Notification& notification);
    // Whether one of the pane's wells is active.
    bool isEditingColor() const;
    virtual void apply(platform::Object* sender);
    void cancel(platform::Object* sender);
    // Wells deactivated, the copy forgotten, no more listening.
    void willCloseWindow();

    // The working copy; nothing while the pane is closed.
    const std::optional<QVariantMap>& newColorDict() const { return m_newColorDict; }

protected:
    // The dictionary as stored now.
    virtual QVariantMap storedDictionary() const = 0;
    // Extra controls of the subclass below the wells, in the pane's view.
    virtual void addControls(platform::View& view, double y) { (void)view; (void)y; }

    std::optional<QVariantMap> m_newColorDict;

private:
    QStringList m_keys;
    QStringList m_labels;
    std::vector<std::shared_ptr<platform::ColorWell>> m_wells;
    std::shared_ptr<platform::View> m_view;
};
