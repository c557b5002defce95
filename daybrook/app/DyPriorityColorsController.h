#pragma once

#include "daybrook/app/DyColorPane.h"
#include "platform/ui/Color.h"

#include <QByteArray>

namespace platform {
class Button;
}

// The preferences pane of the five priority colours ("PriorityColors"):
// wells for "veryhigh", "high", "normal", "low" and "verylow". Its default
// button puts the registered colours into the working copy; like every
// other change they are stored only on Apply.
class DyPriorityColorsController : public DyColorPane {
public:
    DyPriorityColorsController();
    QString className() const override { return QStringLiteral("DyPriorityColorsController"); }

    platform::ColorWell& veryHighColorWell() { return wellForKey(QStringLiteral("veryhigh")); }
    platform::ColorWell& highColorWell() { return wellForKey(QStringLiteral("high")); }
    platform::ColorWell& normalColorWell() { return wellForKey(QStringLiteral("normal")); }
    platform::ColorWell& lowColorWell() { return wellForKey(QStringLiteral("low")); }
    platform::ColorWell& veryLowColorWell() { return wellForKey(QStringLiteral("verylow")); }
    platform::Button* defaultButton() const { return m_defaultButton.get(); }

    // The registered colours into the working copy; nothing is stored yet.
    void useDefaultPriorityColors();
    // "PriorityColors" := the working copy.
    void apply(platform::Object* sender) override;

    // For readers of the setting (see DyPriorityColors).
    static QVariantMap colorDict();
    static QByteArray dataForKey(const QString& key);
    static platform::Color colorForKey(const QString& key);

protected:
    QVariantMap storedDictionary() const override { return colorDict(); }
    void addControls(platform::View& view, double y) override;

private:
    std::shared_ptr<platform::Button> m_defaultButton;
};
