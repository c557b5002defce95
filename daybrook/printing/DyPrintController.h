#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "platform/ui/Responder.h"

#include <memory>

class DyPrintControllerDelegate;
namespace platform {
class FieldEditor;
class Stepper;
class TextField;
class View;
} // namespace platform

// An option pane of the print panel, one per print style, made by class
// name from the panel's configuration and kept for the rest of the process.
// It owns its content view (placed in the panel's option area) and may own
// an accessory view; its delegate is the panel. The base class keeps the
// range applied last and the number of units (days, weeks, months, years)
// to print, and does nothing at the panel's calls. Main thread only.
class DyPrintController : public platform::Responder {
public:
    QString className() const override { return QStringLiteral("DyPrintController"); }

    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<platform::View>& view) { m_contentView = view; }
    const std::shared_ptr<platform::View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(const std::shared_ptr<platform::View>& view) { m_accessoryView = view; }
    DyPrintControllerDelegate* delegate() const { return m_delegate; }
    // Not owned: the panel outlives its panes' use.
    void setDelegate(DyPrintControllerDelegate* delegate) { m_delegate = delegate; }

    // The stored number when above 0, else 1.
    int pagesToPrint() const { return m_pagesToPrint > 0 ? m_pagesToPrint : 1; }
    void setPagesToPrint(int pages) { m_pagesToPrint = pages; }
    const DyCalendarViewRange& dateRange() const { return m_dateRange; }
    // Keeps the range and hands it to the panel.
    virtual void setDateRange(const DyCalendarViewRange& range);
    // A new print request: the range of the last one is forgotten, so that
    // the pane starts from the window's.
    void forgetDateRange() { m_dateRange = DyCalendarViewRange(); }
    bool needsUpdate() const { return m_needsUpdate; }
    void setNeedsUpdate(bool flag) { m_needsUpdate = flag; }
    // False when the stored range starts and ends on the range's days.
    bool needsUpdateForRange(const DyCalendarViewRange& range) const;
    // Asked when the user picks the style of tag: whether the panel must
    // apply the style's layout anew.
    virtual bool needUpdateForSelectionTag(int tag) { return false; }

    virtual void willAddContentView() {}
    virtual void willAddAccessoryView() {}
    virtual void willRemoveContentView() {}
    virtual void willRemoveAccessoryView() {}
    // Before each update of the print view, before updateAndReload.
    virtual void willDisplayPreview() {}
    // reload: fetch the items again; relayout: lay the page out again.
    virtual void updateAndReload(bool reload, bool relayout) {}
    virtual platform::FieldEditor* windowWillReturnFieldEditor(platform::Object* client) { return nullptr; }

protected:
    // A number shown in a field and a stepper beside it: the one the user
    // did not touch takes the value of the sender.
    static void keepFieldAndStepperEqual(platform::Object* sender, platform::TextField* field, platform::Stepper* stepper);

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::View> m_accessoryView;
    DyPrintControllerDelegate* m_delegate = nullptr;
    DyCalendarViewRange m_dateRange;
    int m_pagesToPrint = 0;
    bool m_needsUpdate = false;
};
