#pragma once

#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "daybrook/printing/DyPrintPageLayout.h"
#include "platform/ui/WindowController.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CalendarLayout;
class DyCalContainer;
class DyCalendarListView;
class DyEventListView;
class DyCalPrintPreview;
class DyCalPrintView;
class DyControllerConfig;
class DyMiniCalView;
class DyPrintController;
class DyPrintTitleView;
class DyStatusViewController;
namespace platform {
class Button;
class MenuItem;
class Matrix;
class PopUpButton;
class PrintOperation;
class SavePanel;
class Slider;
class Stepper;
class TextField;
class View;
class Window;
} // namespace platform

// The print panel: a modal window in which the user chooses what of a
// calendar window is printed and how, watches a live preview, and prints,
// sets up the page or exports HTML. One instance for the program; each
// request binds it to the window's controller (its delegate, held weakly:
// the window closing cancels the panel). It hosts one option pane per print
// style, made by class name from the configuration "PrintController", and
// lays out one page-sized print view in an off-screen window that the
// preview, the printer and the HTML export all take. While it is open the
// window's model may be moved onto other ranges and calendars by the panes;
// closing restores it, and the window's own layout is never changed (each
// style prints a copy). Main thread only.
class DyCalPrintController : public platform::WindowController,
                             public DyCalendarPrintSupport,
                             public DyPrintControllerDelegate {
public:
    static inline const QString kNibName = QStringLiteral("CalendarPrintView");
    static inline const QString kConfigName = QStringLiteral("PrintController");
    // The panel's size and the places of what tests and people click
    // (in the content, whose y grows upwards).
    static constexpr double kPanelWidth = 840;
    static constexpr double kPanelHeight = 680;
    static inline const platform::Rect kPreviewFrame{10, 160, 430, 510};
    static inline const platform::Rect kStylePopUpFrame{510, 680 - 36, 150, 24};
    static inline const platform::Rect kTemplatePopUpFrame{670, 680 - 36, 160, 24};
    static inline const platform::Rect kCancelButtonFrame{840 - 210, 12, 95, 28};
    static inline const platform::Rect kPrintButtonFrame{840 - 105, 12, 95, 28};

    DyCalPrintController();
    ~DyCalPrintController() override;
    QString className() const override { return QStringLiteral("DyCalPrintController"); }

    static std::shared_ptr<DyCalPrintController> sharedPrintController();
    // The pane configuration, read once per process.
    static std::shared_ptr<DyControllerConfig> configController();

    // ---- Entry points.
    // Binds the delegate, configures the job and runs the panel modally
    // until Cancel (or the delegate's window closing).
    void printWithDelegate(const std::shared_ptr<DyCalendarPrinting>& delegate) override;
    // The same without the modal run: the panel is shown and ready (tests
    // and the modal entry).
    bool beginPrintWithDelegate(const std::shared_ptr<DyCalendarPrinting>& delegate);
    // Prints without the modal panel: configures the job and runs it, with
    // the print dialog as a sheet of the window when show, else at once.
    // False (logged) without a delegate or when the run fails.
    bool printShowingPrintPanel(bool show);
    void delegateWillClose(const DyCalendarPrinting& delegate) override;
    bool isRunning() const { return m_running; }
    // Where a job without the print dialog goes: a PDF file written whole
    // (null: the printer).
    void setJobSavingPath(const QString& path) { m_jobSavingPath = path; }
    const QString& jobSavingPath() const { return m_jobSavingPath; }

    // ---- DyCalendarPrinting, for the panes: the delegate's answers, but
    // the layout and the print settings are the panel's.
    platform::Window* window() override { return WindowController::window(); }
    DyCalendarViewRange calendarViewRange() const override;
    QString displayedCalendarType() const override;
    DyCalendarList displayedCalendars() const override;
    QString eventListTheme() const override;
    std::shared_ptr<CalendarModel> calendarModel() const override;
    QString printTitle() const override;
    CalendarLayout* calendarLayout() const override { return m_currentLayout.get(); }
    QString calendarLayoutKey() const override;
    platform::Size documentSizeForLayoutTheme(const QString& theme) const override;
    platform::Size documentSize() const override;
    platform::PrintInfo printInfo() const override { return m_printInfo; }
    // The print info the page is printed and previewed with: the page's
    // scale as its scaling factor (the print view's bounds are the page at
    // that scale).
    platform::PrintInfo scaledPrintInfo() const;
    // Keeps the info, makes it the program's shared one and gives it to the print view.
    void setPrintInfo(const platform::PrintInfo& info) override;

    // ---- DyPrintControllerDelegate.
    void updateString(const QString& text, bool showProgress, bool animate) override;
    DyCalendarViewRange dateRange() override;
    void setDateRange(const DyCalendarViewRange& range) override;
    int selectionTag() const override { return m_currentTag; }
    void setSelectionTag(int tag) { m_currentTag = tag; }
    int selectedControllerTag() const override;
    std::shared_ptr<CalendarLayout> selectedCalendarLayout() override;
    platform::View* currentPrintContainer() const override;
    DyCalPrintView* currentPrintView() const override { return m_printView.get(); }
    bool preventUpdate() const override { return m_preventUpdating; }
    void update() override { updateWithLayout(m_currentLayout, true, true); }
    void updatePreview() override;
    void willDisplayCalendarView() override;

    // ---- Styles, layouts and panes.
    QString selectedControllerType() const;
    std::shared_ptr<CalendarLayout> calendarLayoutForType(const QString& type);
    void setCalendarLayout(const std::shared_ptr<CalendarLayout>& layout);
    const std::shared_ptr<CalendarLayout>& currentCalendarLayout() const { return m_currentLayout; }
    DyPrintController* currentPrintController() const { return m_currentPrintController; }
    // The style's pane, made on first use; nothing (logged) when the entry's
    // class is unknown.
    std::shared_ptr<DyPrintController> controllerForTag(int tag);
    // Shows the style's pane; false when it has none (the pop-up then goes
    // back to the style shown).
    bool configViewsForTag(int tag);
    void configPrintJob();
    void updateWithLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout);
    void updateAndFetch(bool fetch, bool relayout = true) { updateWithLayout(m_currentLayout, fetch, relayout); }

    // ---- The page (print window, print view and its parts).
    platform::Rect pageBoundsForPrintInfo(const platform::PrintInfo& info) const;
    platform::Rect pageBounds() const { return pageBoundsForPrintInfo(m_printInfo); }
    void createPrintViewWithFrame(const platform::Rect& frame, const std::shared_ptr<CalendarLayout>& layout);
    void setupPrintContainerForLayout(const CalendarLayout& layout);
    void updatePrintViewForLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout);
    DyPrintPageLayout updatePrintLayout(const CalendarLayout& layout, bool showTitle);
    void updateTitle(const QString& title, float fontSize);
    void clearPrintWindow();
    void updateViewPageValues();
    platform::Window* printWindow() const { return m_printWindow.get(); }
    DyCalContainer* currentCalendarView() const { return m_calendarView.get(); }
    DyPrintTitleView* currentTitle() const { return m_title.get(); }
    DyCalendarListView* legendView() const { return m_legend.get(); }
    DyMiniCalView* miniCalendarView() const { return m_miniCalendar.get(); }
    DyCalPrintPreview* printPreview() const { return m_printPreview.get(); }
    float userScale() const { return m_userScale; }
    void setUserScale(float scale) { m_userScale = scale; }

    // ---- Templates: PDF pages drawn under the printed page, each with an
    // optional layout file ("<name>.layout", a property list keyed by style
    // name) that keeps the print settings that go with it per style and may
    // name another PDF for a style. They live in the folder of the setting
    // "TemplatePath"; the chosen one is the setting "PrintTemplatePath".
    // Rebuilds the template pop-up: "No Template", the templates (layout
    // files first, then PDFs without one), a separator and the two commands.
    void updateTemplatePopUpButton();
    void templateAction(platform::Object* sender);
    // "Set Template...": picks the PDF drawn for the shown style.
    void setTemplatePathAction(platform::Object* sender);
    // "Save Layout...": keeps the shown style's settings in the chosen
    // template's layout file, asking for a file when none is chosen.
    void saveLayout(platform::Object* sender);
    // "Set Template..." only while a template is chosen.
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    // Writes the shown style's entry into path's layout file, keeping the
    // other styles' entries; templatePath (may be null) is the PDF for the
    // style, else an earlier one stays. False, logged and shown in an alert
    // when it cannot be written.
    bool saveLayoutToPath(const QString& path, const QString& templatePath);
    // Applies the chosen template's entry for the style (empty: the selected
    // one) to the print info and the controls; nothing without an entry.
    // Callers refresh.
    void setLayoutForTheme(const QString& theme);
    // The template whose PDF is drawn for the style (empty: the selected one).
    QString pdfTemplatePath(const QString& path, const QString& theme) const;
    // Gives the print view the selected template's PDF for the shown style.
    void updateTemplate();
    // Where the open or save panel of the commands is while it runs (tests answer it).
    platform::SavePanel* templatePanel() const { return m_templatePanel.get(); }

    // ---- Outlets (the interface's builder sets them).
    struct Outlets {
        platform::PopUpButton* stylePopUpButton = nullptr;
        platform::PopUpButton* templatePopUpButton = nullptr;
        platform::Button* displayTitleButton = nullptr;
        platform::TextField* titleField = nullptr;
        platform::Button* displayColorsButton = nullptr;
        platform::Button* displayTimeButton = nullptr;
        platform::Button* displayLocationButton = nullptr;
        platform::Button* displayNotesButton = nullptr;
        platform::Button* displayPriorityButton = nullptr;
        platform::Button* displayStatusButton = nullptr;
        platform::Button* displayLegendButton = nullptr;
        platform::Button* displayMiniCalButton = nullptr;
        platform::Button* fullSizeButton = nullptr;
        platform::Slider* summarizeSlider = nullptr;
        platform::TextField* viewPageTextField = nullptr;
        platform::TextField* maxPageTextField = nullptr;
        platform::Stepper* pageStepper = nullptr;
        platform::View* printControllerView = nullptr;
        platform::View* accessoryView = nullptr;
        platform::View* thumbnailView = nullptr;
        platform::Button* exportHTMLButton = nullptr;
        platform::Button* runPageLayoutButton = nullptr;
        platform::Button* cancelButton = nullptr;
        platform::Button* runPrintJobButton = nullptr;
        platform::TextField* topMarginField = nullptr;
        platform::TextField* bottomMarginField = nullptr;
        platform::TextField* leftMarginField = nullptr;
        platform::TextField* rightMarginField = nullptr;
        platform::Matrix* orientationMatrix = nullptr;
        platform::TextField* sizeField = nullptr;
        platform::Slider* sizeSlider = nullptr;
    };
    const Outlets& outlets() const { return m_outlets; }
    void setOutlets(const Outlets& outlets, const std::shared_ptr<DyCalPrintPreview>& preview,
                    const std::shared_ptr<DyStatusViewController>& status);
    // The panel's content, built with the outlets.
    void setPanelContentView(const std::shared_ptr<platform::View>& view);

    // ---- Actions.
    void stylePopUpAction(platform::Object* sender);
    void displayNotesAction(platform::Object* sender);
    void summarizeAction(platform::Object* sender);
    void displayTitleAction(platform::Object* sender);
    void updateTitleFieldAction(platform::Object* sender);
    void updateAction(platform::Object* sender);
    void fullSizeAction(platform::Object* sender) { updateAndFetch(false); }
    void viewPageAction(platform::Object* sender);
    void cancel(platform::Object* sender);
    void close() override;

    // ---- The outputs.
    void runPrintJobAction(platform::Object* sender);
    void runPageLayoutAction(platform::Object* sender);
    void exportHTMLAction(platform::Object* sender);
    // The save panel's end: writes the shown page as HTML to path (atomically).
    bool exportHTMLToPath(const QString& path);
    // The HTML options of the shown page ("SummarizeValue", "Title").
    QVariantMap HTMLOptions() const;
    // The last print operation (lives until the next one or the close).
    platform::PrintOperation* currentOperation() const { return m_currentOperation.get(); }
    // Where the export's save panel is while it runs (tests answer it).
    platform::SavePanel* exportPanel() const { return m_exportPanel.get(); }

    // The keys of the display check boxes in the layout.
    static const QStringList& displayKeys();

    // ---- The list style (tag 4): the printed event list as the page's content.
    DyEventListView* currentListView() const { return m_listView.get(); }
    void updateListViewForLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout);
    // For the theme "List" the list becomes the print view's container (the
    // calendar page leaves) and the answer is true; for any other theme the
    // list leaves and the answer is false.
    bool setupListContainer(const CalendarLayout& layout);
    // The list's title as typed, whether or not Return confirmed it: what
    // ending the editing (printing, say) leaves in the field is printed.
    void takeTypedTitle();
    const QString& savedTitleString() const { return m_savedTitleString; }
    // The calendars the list pane lists while the list is printed; nothing
    // for the calendar styles.
    std::optional<DyCalendarList> listedCalendars() const;
    // ---- Margins, orientation and size (DyCalPrintController+Margins.cpp).
    static inline const QString kPrintMarginsKey = QStringLiteral("PrintMargins");
    // The margin fields' unit factor k: 2.54 where the user's unit
    // ("PlatformMeasurementUnits") is "Centimeters", else 1 (inches); a
    // field shows its margin's points times k / 72.
    static float marginUnitFactor();
    // The margin fields' formatter for the user's unit, then the fields
    // filled from the print info.
    void resetFormattersForMarginFields();
    void updateMarginFieldsFromPrintInfo(const platform::PrintInfo& info);
    // The margin fields, the orientation and the size show the page's
    // settings (after a template's were applied, say).
    void showPageSettings();
    // Applies a stored margins dictionary: only one of exactly four entries;
    // each margin above 0 that the print info takes.
    static void updateMargins(const QVariantMap& margins, platform::PrintInfo& info);
    // The margins of a print info under their keys, in points.
    static QVariantMap marginsDictionary(const platform::PrintInfo& info);
    void setMarginAction(platform::Object* sender);
    void orientationAction(platform::Object* sender);
    void setPrintSize(platform::Object* sender);
    void sizeFieldAction(platform::Object* sender);
    // Adds the margin, orientation and size controls to the panel's content.
    static void buildMarginControls(platform::View& content, Outlets& outlets, DyCalPrintController* controller);

protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<DyCalendarPrinting> delegateObject() const { return m_delegate.lock(); }
    void endEditing();
    void removeAllViewControllers();
    void setCurrentViewForTag(int tag, const std::shared_ptr<DyPrintController>& pane);
    void restoreDelegateModel();
    void showFailure(const QString& message, const QString& reason);
    std::vector<platform::Button*> displayButtons() const;
    void registerMarginActions();
    // The panel's and the document's print info become info, and the page is laid out anew.
    void takePrintInfo(const platform::PrintInfo& info);

    std::weak_ptr<DyCalendarPrinting> m_delegate;
    const DyCalendarPrinting* m_delegateAddress = nullptr;
    std::weak_ptr<CalendarModel> m_delegateModel;
    Outlets m_outlets;
    std::shared_ptr<DyCalPrintPreview> m_printPreview;
    std::shared_ptr<DyStatusViewController> m_statusController;
    std::shared_ptr<platform::View> m_panelContent;
    DyPrintController* m_currentPrintController = nullptr;
    std::shared_ptr<platform::Window> m_printWindow;
    std::shared_ptr<DyCalPrintView> m_printView;
    std::unique_ptr<platform::PrintOperation> m_currentOperation;
    std::unique_ptr<platform::SavePanel> m_exportPanel;
    std::unique_ptr<platform::SavePanel> m_templatePanel;
    platform::PrintInfo m_printInfo;
    std::shared_ptr<DyCalContainer> m_calendarView;
    std::shared_ptr<DyPrintTitleView> m_title;
    std::shared_ptr<DyCalendarListView> m_legend;
    std::shared_ptr<DyMiniCalView> m_miniCalendar;
    std::shared_ptr<CalendarLayout> m_currentLayout;
    std::map<QString, std::shared_ptr<CalendarLayout>> m_cachedLayouts;
    DyCalendarViewRange m_dateRange;
    DyCalendarViewRange m_savedRange;
    // The first and last day the window's model held when the panel opened.
    std::pair<platform::CalendarDate, platform::CalendarDate> m_savedDays;
    // The calendars the window's model showed.
    DyCalendarList m_savedCalendars;
    QString m_savedTitleString;
    QString m_jobSavingPath;
    int m_currentTag = -1;
    float m_userScale = 1;
    bool m_preventUpdating = false;
    bool m_running = false;

    // The list style's page.
    std::shared_ptr<DyEventListView> m_listView;
};
