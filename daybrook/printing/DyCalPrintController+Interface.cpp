// The print panel's interface, built in code under its interface name: the
// preview and its page navigator on the left; the style, title, display
// options, the pane's option area and accessory area on the right; the
// status line and the buttons at the bottom.
#include "daybrook/printing/DyCalPrintController.h"

#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/views/DyStatusViewController.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

// Keys are read as UTF-8 because some, such as "Page Setup…", hold a character outside Latin-1;
// the action names are plain ASCII and can go through fromLatin1().
QString panelText(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The content's y grows upwards.
bool buildPrintPanel(platform::Object& owner)
{
    // The builder receives its owner as a plain Object, so the cast finds out whether it is the
    // class whose outlets are filled here. Another owner gets false before a view is made.
    auto* controller = dynamic_cast<DyCalPrintController*>(&owner);
    if (!controller)
        return false;
    const double W = DyCalPrintController::kPanelWidth;
    const double H = DyCalPrintController::kPanelHeight;
    auto content = std::make_shared<platform::View>(Rect(0, 0, W, H));
    // The outlets are raw pointers, while the shared pointers made here end with this function. A
    // control must therefore be in the content's view tree, directly or through a host view, or
    // its outlet would dangle.
    DyCalPrintController::Outlets o;
    const auto add = [&](const std::shared_ptr<platform::View>& view) { content->addSubview(view); };
    const auto label = [&](const QString& title, const Rect& frame) {
        auto field = platform::TextField::labelWithString(title, frame);
        add(field);
        return field.get();
    };
    // The title is a key of the strings table, and the action is a name the controller must have
    // registered. The state is the box's starting value, 1 for on and 0 for off.
    const auto check = [&](const char* title, const Rect& frame, const char* action, int state) {
        auto button = std::make_shared<platform::Button>(frame, platform::Button::Type::Switch);
        button->setTitle(panelText(title));
        button->setState(state);
        button->setAction(QString::fromLatin1(action), controller);
        add(button);
        return button.get();
    };
    const auto push = [&](const char* title, const Rect& frame, const char* action) {
        auto button = std::make_shared<platform::Button>(frame);
        button->setTitle(panelText(title));
        button->setAction(QString::fromLatin1(action), controller);
        add(button);
        return button.get();
    };

    // The preview and the page navigator.
    const Rect previewFrame = DyCalPrintController::kPreviewFrame;
    // The preview sits at (0, 0) in a host view of the same size, so it fills the host. The host
    // goes into the outlets; the preview itself is handed to setOutlets() as a shared pointer
    // further down.
    auto thumbnail = std::make_shared<platform::View>(previewFrame);
    auto preview = std::make_shared<DyCalPrintPreview>(Rect(0, 0, previewFrame.width(), previewFrame.height()));
    thumbnail->addSubview(preview);
    add(thumbnail);
    o.thumbnailView = thumbnail.get();
    label(panelText("Page"), Rect(150, 50, 40, 20));
    auto page = std::make_shared<platform::TextField>(Rect(192, 48, 36, 22));
    // The field and the stepper send the same action, so viewPageAction: has to cope with either
    // control as its sender.
    page->setAction(QStringLiteral("viewPageAction:"), controller);
    add(page);
    o.viewPageTextField = page.get();
    label(panelText("of"), Rect(232, 50, 20, 20));
    o.maxPageTextField = label(QStringLiteral("1"), Rect(254, 50, 30, 20));
    auto stepper = std::make_shared<platform::Stepper>(Rect(286, 47, 18, 24));
    // Without wrapping, a step past either end stays at that end instead of jumping to the other
    // one.
    stepper->setValueWraps(false);
    stepper->setAction(QStringLiteral("viewPageAction:"), controller);
    add(stepper);
    o.pageStepper = stepper.get();

    // The style and the title.
    const double x = 455;
    // Because y grows upwards, the rows of this column are placed as H minus their distance from
    // the top; a larger number subtracted means a lower row.
    label(panelText("Style:"), Rect(x, H - 34, 50, 20));
    auto styles = std::make_shared<platform::PopUpButton>(DyCalPrintController::kStylePopUpFrame);
    styles->setAction(QStringLiteral("stylePopUpAction:"), controller);
    add(styles);
    o.stylePopUpButton = styles.get();
    auto templates = std::make_shared<platform::PopUpButton>(DyCalPrintController::kTemplatePopUpFrame);
    templates->setAction(QStringLiteral("templateAction:"), controller);
    add(templates);
    o.templatePopUpButton = templates.get();
    o.displayTitleButton = check("Title", Rect(x, H - 64, 70, 20), "displayTitleAction:", 1);
    // The width leaves ten points free at the right edge: the field starts at x + 75 and is W - x
    // - 85 wide, so it ends at W - 10.
    auto title = std::make_shared<platform::TextField>(Rect(x + 75, H - 66, W - x - 85, 22));
    title->setAction(QStringLiteral("updateTitleFieldAction:"), controller);
    add(title);
    o.titleField = title.get();

    // What the items show, and the page's extras.
    o.displayColorsButton = check("Colors", Rect(x, H - 92, 120, 20), "updateAction:", 1);
    // These boxes share updateAction:, while Notes and Full size below have actions of their own.
    // Title, Colors and Time start on, the other boxes off.
    o.displayTimeButton = check("Time", Rect(x, H - 114, 120, 20), "updateAction:", 1);
    o.displayLocationButton = check("Location", Rect(x, H - 136, 120, 20), "updateAction:", 0);
    o.displayNotesButton = check("Notes", Rect(x + 125, H - 92, 120, 20), "displayNotesAction:", 0);
    o.displayPriorityButton = check("Priority", Rect(x + 125, H - 114, 120, 20), "updateAction:", 0);
    o.displayStatusButton = check("Status", Rect(x + 125, H - 136, 120, 20), "updateAction:", 0);
    o.displayLegendButton = check("Legend", Rect(x, H - 160, 100, 20), "updateAction:", 0);
    o.displayMiniCalButton = check("Mini calendar", Rect(x + 105, H - 160, 120, 20), "updateAction:", 0);
    o.fullSizeButton = check("Full size", Rect(x + 230, H - 160, 120, 20), "fullSizeAction:", 0);
    auto summaryBox = std::make_shared<platform::View>(Rect(x, H - 186, W - x - 10, 22));
    summaryBox->addSubview(platform::TextField::labelWithString(panelText("Note summary:"), Rect(0, 1, 110, 20)));
    // The frame is relative to the summary box: it starts after the 110 point label and ends at W
    // - x - 18, eight points inside the box.
    auto slider = std::make_shared<platform::Slider>(Rect(112, 0, W - x - 130, 22));
    slider->setMinValue(10);
    slider->setMaxValue(100);
    slider->setIntValue(100);
    slider->setAction(QStringLiteral("summarizeAction:"), controller);
    summaryBox->addSubview(slider);
    add(summaryBox);
    o.summarizeSlider = slider.get();

    // The pane's areas.
    auto paneHost = std::make_shared<platform::View>(Rect(x, 124, W - x - 10, H - 196 - 124));
    // This host reaches from y 124 up to H - 196, ten points below the summary box. A change of
    // the rows above has to keep that gap by adjusting its height.
    add(paneHost);
    o.printControllerView = paneHost.get();
    auto accessoryHost = std::make_shared<platform::View>(Rect(x, 56, W - x - 10, 64));
    add(accessoryHost);
    o.accessoryView = accessoryHost.get();

    // The status line and the buttons.
    auto status = std::make_shared<DyStatusViewController>();
    auto line = std::make_shared<platform::StyledLabel>(Rect(255, 18, 150, 16));
    auto wheel = std::make_shared<platform::ProgressIndicator>(Rect(410, 17, 18, 18));
    add(line);
    add(wheel);
    status->setTextField(line);
    status->setProgressView(wheel);
    // No nib is loaded here, so the call is made by hand. It comes after the label and the wheel
    // are set, the order in which a nib connects outlets before waking its objects.
    status->awakeFromNib();
    o.runPageLayoutButton = push("Page Setup…", Rect(10, 12, 110, 28), "runPageLayoutAction:");
    o.exportHTMLButton = push("Export HTML…", Rect(125, 12, 120, 28), "exportHTMLAction:");
    o.cancelButton = push("Cancel", DyCalPrintController::kCancelButtonFrame, "cancel:");
    o.runPrintJobButton = push("Print…", DyCalPrintController::kPrintButtonFrame, "runPrintJobAction:");

    // Fills the margin, orientation and size fields of the same outlets, so it must run before
    // setOutlets() hands them to the controller.
    DyCalPrintController::buildMarginControls(*content, o, controller);
    controller->setOutlets(o, preview, status);
    controller->setPanelContentView(content);
    return true;
}

// The object exists for its constructor, which registers the builder under the name makeWindow()
// loads.
const platform::ViewBuilders::Registration printPanelInterface(DyCalPrintController::kNibName, buildPrintPanel);

} // namespace

void DyCalPrintController::setPanelContentView(const std::shared_ptr<platform::View>& view) { m_panelContent = view; }

std::shared_ptr<platform::Window> DyCalPrintController::makeWindow()
{
    // Loading runs buildPrintPanel() with this controller as the owner, and the builder leaves its
    // view in m_panelContent. Both are tested, since a window without content is no use; on
    // failure the caller gets a null pointer.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this) || !m_panelContent) {
        platform::log(QStringLiteral("can't load nib file %1.nib").arg(kNibName));
        return nullptr;
    }
    auto panel = std::make_shared<platform::Panel>(Rect(120, 80, kPanelWidth, kPanelHeight),
                                                   platform::TitledWindowMask | platform::ClosableWindowMask);
    panel->setTitle(panelText("Print Calendar"));
    panel->setContentView(m_panelContent);
    // The member only carries the content from the builder to this method. Clearing it lets the
    // test above speak for the next load alone, not for a view left from this one.
    m_panelContent = nullptr;
    return panel;
}
