/*
 * Exercises the print panel's template pop-up and the layout files behind it, using real files in
 * a templates folder of the test's own. A test prepares PDFs, layout files and defaults, opens the
 * panel, then picks items, saves or switches styles, and reads the result from the file, the
 * controls or the colour of a printed page. The chosen template is kept in the "PrintTemplatePath"
 * default and the margins in "PrintMargins", which link one step to the next. These defaults
 * belong to the whole process, so the fixture clears them around a test.
 */
#include "PrintPanelFixture.h"

#include "daybrook/printing/DyCalPrintView.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/SavePanel.h"

#include "support/Alerts.h"
#include "support/PDFProbes.h"
#include "support/TemplatePages.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QColor kBlue(30, 60, 200);
const QColor kGreen(30, 160, 60);
const QColor kOther(200, 40, 40);

// The print panel with a templates folder of its own ("TemplatePath").
class DyCalPrintControllerTemplatesTest : public PrintPanelFixture {
protected:
    // The folder's path has to be stored before a test opens its panel, which builds the pop-up
    // from that folder.
    DyCalPrintControllerTemplatesTest()
    {
        m_templates = m_folder.filePath(QStringLiteral("PrintTemplates"));
        QDir().mkpath(m_templates);
        defaults().setObject(m_templates, QStringLiteral("TemplatePath"));
        // A template or margins left in the defaults would be applied as soon as a panel opens,
        // and the test would not begin with "No Template" and the page's own margins.
        for (const char* key : {"PrintTemplatePath", "PrintMargins"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    ~DyCalPrintControllerTemplatesTest() override
    {
        for (const char* key : {"TemplatePath", "PrintTemplatePath", "PrintMargins"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    // A template in the folder (its band down the left edge).
    QString templatePDF(const QString& relative, const QColor& band)
    {
        const QString path = m_templates + QLatin1Char('/') + relative;
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(writeTemplatePage(path, band)) << path.toStdString();
        return path;
    }

    void writeLayout(const QString& relative, const QVariantMap& root)
    {
        QString error;
        ASSERT_TRUE(platform::PropertyList::writeFile(root, m_templates + QLatin1Char('/') + relative, &error)) << error.toStdString();
    }

    QVariantMap readLayout(const QString& relative)
    {
        // A file that does not hold a dictionary gives an empty map, so a lookup in it yields an
        // invalid value and the comparison fails without a crash.
        return platform::PropertyList::readFile(m_templates + QLatin1Char('/') + relative).toMap();
    }

    static QStringList titles(const platform::PopUpButton& popUp) { return popUp.itemTitles(); }

    static int indexOf(const platform::PopUpButton& popUp, const char* title)
    {
        return popUp.indexOfItemWithTitle(QString::fromLatin1(title));
    }

    // Goes through the pop-up item as a user's pick does, so the panel's own handling runs: it
    // stores the path and changes the template that is drawn.
    static void chooseTemplate(DyCalPrintController& panel, const char* title)
    {
        platform::PopUpButton* popUp = panel.outlets().templatePopUpButton;
        popUp->chooseItemAtIndex(indexOf(*popUp, title));
    }

    // The colour at a point of the left margin of the page printed now.
    QColor bandOfPrintedPage(DyCalPrintController& panel, const QString& name)
    {
        // Prints to a PDF and turns its first page back into pixels, so the colour comes from the
        // output and not from the state of the view. The point lies 12 in from the left edge,
        // inside the page's margin of 36.
        const QString path = printToFile(*panel.currentPrintView(), panel.scaledPrintInfo(), name);
        return PDFProbes::pageImage(path, 1, 72).pixelColor(12, 400);
    }

    static bool near(const QColor& a, const QColor& b)
    {
        // The limit on the summed channel differences leaves room for small shifts in rendering.
        // Blue and green are 0 + 100 + 140 = 240 apart and the other pairs are further, so no two
        // of the test's colours are taken for each other.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    }

    QString m_templates;
};

} // namespace

// The pop-up lists "No Template", the layout files, then the PDFs without
// one (a subfolder's as work/Plan), a separator and the two commands; it
// selects the chosen template, and "Set Template..." is enabled only while
// one is chosen.
TEST_F(DyCalPrintControllerTemplatesTest, ListsLayoutFilesFirstThenPDFsAndTheCommands)
{
    // Blue has both a PDF and a layout file and must be listed once, by its layout. Green and
    // work/Plan have just a PDF.
    templatePDF(QStringLiteral("Blue.pdf"), kBlue);
    writeLayout(QStringLiteral("Blue.layout"), QVariantMap{});
    templatePDF(QStringLiteral("Green.pdf"), kGreen);
    templatePDF(QStringLiteral("work/Plan.pdf"), kOther);
    // There is no Green.layout in the folder, just Green.pdf. The stored choice still has to
    // select Green, so it is matched without its extension.
    defaults().setObject(m_templates + QStringLiteral("/Green.layout"), QStringLiteral("PrintTemplatePath"));
    const auto panel = panelFor(windowOf(QStringLiteral("Week"), day(2005, 3, 16)));
    platform::PopUpButton& popUp = *panel->outlets().templatePopUpButton;

    EXPECT_EQ(titles(popUp), (QStringList{"No Template", "Blue", "Green", "work/Plan", "", "Set Template...", "Save Layout..."}));
    EXPECT_TRUE(popUp.isSeparatorItemAtIndex(4));
    // "No Template" carries no value and a template carries its file's full path: the layout for
    // Blue, the PDF for the other two. The separator at 4 moves the commands to 5 and 6, where a
    // plain word takes the place of a path.
    const QVariantList represented{QVariant(), m_templates + "/Blue.layout", m_templates + "/Green.pdf",
                                   m_templates + "/work/Plan.pdf"};
    for (int i = 0; i < represented.size(); ++i)
        EXPECT_EQ(popUp.representedObjectOfItemAtIndex(i), represented[i]) << i;
    EXPECT_EQ(popUp.representedObjectOfItemAtIndex(5), QVariant("Set"));
    EXPECT_EQ(popUp.representedObjectOfItemAtIndex(6), QVariant("Save"));
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Green")) << "the chosen one, whatever its extension";
    EXPECT_TRUE(popUp.isEnabledItemAtIndex(5));

    // Choosing a template keeps it and draws its PDF; "No Template" forgets it.
    chooseTemplate(*panel, "work/Plan");
    EXPECT_EQ(defaults().stringForKey("PrintTemplatePath"), m_templates + "/work/Plan.pdf");
    // ASSERT, because the next line follows this pointer.
    ASSERT_TRUE(panel->currentPrintView()->printTemplate());
    EXPECT_EQ(panel->currentPrintView()->printTemplate()->path(), m_templates + "/work/Plan.pdf");
    chooseTemplate(*panel, "No Template");
    EXPECT_TRUE(defaults().objectForKey("PrintTemplatePath").isNull());
    EXPECT_FALSE(panel->currentPrintView()->printTemplate());
    // "Set Template..." is disabled now: choosing it opens nothing.
    popUp.chooseItemAtIndex(5);
    // Index 5 was picked while disabled. No file panel may open and the selection has to stay on
    // "No Template", index 0.
    EXPECT_FALSE(popUp.isEnabledItemAtIndex(5));
    EXPECT_FALSE(panel->templatePanel());
    EXPECT_EQ(popUp.indexOfSelectedItem(), 0);
}

// Saving the week into a file that has a day entry keeps the day entry; the
// file is the golden text: every leaf a string, numbers in their shortest
// text, flags 1 or 0, the margin keys under their names.
TEST_F(DyCalPrintControllerTemplatesTest, SavesTheWeekBesideTheDayAsText)
{
    templatePDF(QStringLiteral("Blue.pdf"), kBlue);
    // The values are strings because layout files hold text leaves. With numbers here, the entry
    // read back after the save could not equal this map.
    const QVariantMap dayEntry{{"path", "Blue.pdf"}, {"display-title", "1"}, {"scale", "1.5"}};
    writeLayout(QStringLiteral("Blue.layout"), QVariantMap{{"Day", dayEntry}});
    const auto panel = panelFor(windowOf(QStringLiteral("Week"), day(2005, 3, 16)));
    // Choosing the template stores its path, which the save below takes from the defaults. The
    // file has no entry for the week, so the choice brings in no week settings.
    chooseTemplate(*panel, "Blue");
    // Written straight to the defaults after the panel has opened. The golden text expects this
    // top margin of 56.692913 and not the page's 36, so a save takes its margins from the stored
    // set. They are floats because the shortest text of the float is 56.692913, while the same
    // value widened to double would need more digits.
    defaults().setObject(QVariantMap{{"NSPrintLeftMargin", 36.0f}, {"NSPrintRightMargin", 36.0f},
                                     {"NSPrintTopMargin", 56.692913f}, {"NSPrintBottomMargin", 36.0f}},
                         QStringLiteral("PrintMargins"));
    panel->outlets().displayLegendButton->setState(1);
    panel->outlets().displayMiniCalButton->setState(0);
    panel->outlets().displayTitleButton->setState(0);
    panel->outlets().fullSizeButton->setState(1);
    // 0.75 is exact in binary, so its text in the file is simply "0.75".
    panel->setUserScale(0.75f);
    // Taken before the save, as typed values. The file holds the same dictionary with its leaves
    // turned into text, which withTextLeaves reproduces for the comparison.
    const QVariantMap layoutValues = panel->currentCalendarLayout()->layoutDictionary().value_or(QVariantMap());
    ASSERT_TRUE(panel->saveLayoutToPath(defaults().stringForKey("PrintTemplatePath"), QString()));

    const QVariantMap root = readLayout(QStringLiteral("Blue.layout"));
    EXPECT_EQ(root.value("Day").toMap(), dayEntry);
    EXPECT_EQ(root.value("Week").toMap().value("CalendarLayout"), platform::PropertyList::withTextLeaves(layoutValues));
    // The whole file can be compared because its order is fixed: a QVariantMap sorts its keys,
    // capitals before small letters, so "Rows" comes before "display-colors". The raw string keeps
    // the tabs and line ends exactly.
    QString golden = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
	<dict>
		<key>Day</key>
		<dict>
			<key>display-title</key>
			<string>1</string>
			<key>path</key>
			<string>Blue.pdf</string>
			<key>scale</key>
			<string>1.5</string>
		</dict>
		<key>Week</key>
		<dict>
			<key>CalendarLayout</key>
			<dict>
				<key>AutoCollapseViews</key>
				<string>0</string>
				<key>CalendarClass</key>
				<string>DayView</string>
				<key>CanCollapseViews</key>
				<string>1</string>
				<key>CellHeight</key>
				<string>200</string>
				<key>CellWidth</key>
				<string>60</string>
				<key>ChangeCols</key>
				<string>1</string>
				<key>ChangeRows</key>
				<string>1</string>
				<key>Cols</key>
				<string>7</string>
				<key>Margins</key>
				<dict>
					<key>Bottom</key>
					<string>12</string>
					<key>Left</key>
					<string>1</string>
					<key>Right</key>
					<string>1</string>
					<key>Top</key>
					<string>12</string>
				</dict>
				<key>Rows</key>
				<string>1</string>
				<key>display-colors</key>
				<string>1</string>
				<key>display-location</key>
				<string>0</string>
				<key>display-note</key>
				<string>0</string>
				<key>display-priority</key>
				<string>0</string>
				<key>display-status</key>
				<string>0</string>
				<key>display-time</key>
				<string>1</string>
			</dict>
			<key>PrintMargins</key>
			<dict>
				<key>NSPrintBottomMargin</key>
				<string>36</string>
				<key>NSPrintLeftMargin</key>
				<string>36</string>
				<key>NSPrintRightMargin</key>
				<string>36</string>
				<key>NSPrintTopMargin</key>
				<string>56.692913</string>
			</dict>
			<key>display-calendar</key>
			<string>0</string>
			<key>display-legend</key>
			<string>1</string>
			<key>display-title</key>
			<string>0</string>
			<key>fullsize</key>
			<string>1</string>
			<key>orientation</key>
			<string>0</string>
			<key>path</key>
			<string>@TEMPLATES@/Blue.layout</string>
			<key>scale</key>
			<string>0.75</string>
		</dict>
	</dict>
</plist>
)");
    // The temporary folder has another name on each run, so its path is filled in here. The week
    // was saved without a PDF of its own, and its path entry is the layout file itself.
    golden.replace(QStringLiteral("@TEMPLATES@"), m_templates);
    QFile file(m_templates + "/Blue.layout");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), golden);
}

// A PDF assigned to the month survives a later save of the month without
// one; the week still draws Blue.pdf. On paper the band of each lies under
// its page.
TEST_F(DyCalPrintControllerTemplatesTest, APDFAssignedToTheMonthSurvivesALaterSave)
{
    templatePDF(QStringLiteral("Blue.pdf"), kBlue);
    // Kept for the comparisons below: the file stores the full path of the PDF, just as it was
    // picked.
    const QString other = templatePDF(QStringLiteral("Other.pdf"), kOther);
    const auto panel = panelFor(windowOf(QStringLiteral("Month"), day(2005, 3, 10)));
    chooseTemplate(*panel, "Blue");
    platform::PopUpButton& popUp = *panel->outlets().templatePopUpButton;

    // This command is enabled because Blue is chosen. It opens a file panel and returns while that
    // panel is still running, so the test can answer it.
    popUp.chooseItemAtIndex(indexOf(popUp, "Set Template..."));
    ASSERT_TRUE(panel->templatePanel() && panel->templatePanel()->isRunning());
    // Both sides are made canonical, since the temporary folder may be reached through a link and
    // then have two spellings.
    EXPECT_EQ(QFileInfo(panel->templatePanel()->directory()).canonicalFilePath(), QFileInfo(m_templates).canonicalFilePath());
    panel->templatePanel()->dialog()->selectFile(other);
    panel->templatePanel()->ok();
    // The file is written while events are handled, not necessarily inside ok(), so the test runs
    // the event loop until it appears.
    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(m_templates + "/Blue.layout"); }));
    EXPECT_EQ(readLayout("Blue.layout").value("Month").toMap().value("path"), QVariant(other));
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Blue")) << "the pop-up rebuilt, Blue still chosen";

    // A later save of the month's settings keeps Other.pdf.
    panel->outlets().displayLegendButton->setState(1);
    // With a template chosen this save asks for no file and finishes at once, which is why the
    // file is read back without waiting.
    popUp.chooseItemAtIndex(indexOf(popUp, "Save Layout..."));
    EXPECT_EQ(readLayout("Blue.layout").value("Month").toMap().value("display-legend"), QVariant("1"));
    EXPECT_EQ(readLayout("Blue.layout").value("Month").toMap().value("path"), QVariant(other));
    // The three outcomes in turn: the month has an entry naming its PDF; the week has none and
    // gets the chosen file itself back; with no template the result is empty. The layout path
    // stands for the PDF of the same name, as the blue band on the week's page shows below.
    EXPECT_EQ(panel->pdfTemplatePath(m_templates + "/Blue.layout", "Month"), other);
    EXPECT_EQ(panel->pdfTemplatePath(m_templates + "/Blue.layout", "Week"), m_templates + "/Blue.layout");
    EXPECT_EQ(panel->pdfTemplatePath(QString(), "Week"), QString());

    panel->updateAndFetch(false);
    EXPECT_TRUE(near(bandOfPrintedPage(*panel, QStringLiteral("template-month")), kOther));
    choose(*panel, 1);
    // Confirms that item 1 is the week before the colour is judged; on the month's page the band
    // would be the other PDF's.
    ASSERT_EQ(panel->currentCalendarLayout()->layoutTheme(), QStringLiteral("Week"));
    EXPECT_TRUE(near(bandOfPrintedPage(*panel, QStringLiteral("template-week")), kBlue));
    // Without a template the margin is paper.
    chooseTemplate(*panel, "No Template");
    // Shows that the colours found above came from the templates and not from the calendar's own
    // drawing.
    EXPECT_TRUE(near(bandOfPrintedPage(*panel, QStringLiteral("template-none")), Qt::white));
}

// What a layout file says is applied to the style it is chosen for, within
// bounds: a scale below 0.2 or no number reads 1, above 2 reads 2; an
// orientation other than 0 or 1 is ignored; margins take the page's rule
// and become the stored margins; check boxes follow the flags.
TEST_F(DyCalPrintControllerTemplatesTest, AppliesAFilesSettingsWithinBounds)
{
    templatePDF(QStringLiteral("Blue.pdf"), kBlue);
    const QVariantMap fourMargins{{"NSPrintLeftMargin", "50"}, {"NSPrintRightMargin", "0"},
                                  {"NSPrintTopMargin", "40"}, {"NSPrintBottomMargin", "36"}};
    struct Case {
        const char* name;
        QVariantMap entry;
        float scale;
        platform::PrintInfo::Orientation orientation;
        // The bottom margin is not among the expected values, since it is 36 points in every case.
        double left, right, top;
    };
    const QVariantMap layoutFlags{{"display-location", "1"}, {"display-time", "0"}};
    // "nan" parses to a value that fails every comparison, so clamping alone would let it through.
    // "inf" reads 1 and not 2, because it counts as no number. In "margins" the right "0" is
    // passed over and stays 36. In "no room left" 560 + 36 would leave 16 of the page's 612
    // points, and -5 is below 0.
    const Case cases[] = {
        {"0.1 reads 1", {{"scale", "0.1"}}, 1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"0.2 stays", {{"scale", "0.2"}, {"orientation", "1"}}, 0.2f, platform::PrintInfo::LandscapeOrientation, 36, 36, 36},
        {"above the slider", {{"scale", "3.5"}, {"orientation", "7"}}, 2.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"no number", {{"scale", "nan"}, {"orientation", "x"}}, 1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"infinite", {{"scale", "inf"}}, 1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"margins", {{"scale", "1.25"}, {"PrintMargins", fourMargins}}, 1.25f, platform::PrintInfo::PortraitOrientation, 50, 36, 40},
        {"three margins", {{"PrintMargins", QVariantMap{{"NSPrintLeftMargin", "50"}, {"NSPrintRightMargin", "50"}, {"NSPrintTopMargin", "50"}}}},
         1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"no room left", {{"PrintMargins", QVariantMap{{"NSPrintLeftMargin", "560"}, {"NSPrintRightMargin", "36"},
                                                        {"NSPrintTopMargin", "-5"}, {"NSPrintBottomMargin", "36"}}}},
         1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
        {"flags", {{"display-legend", "1"}, {"fullsize", "1"}, {"CalendarLayout", layoutFlags}, {"scale", "1"}},
         1.0f, platform::PrintInfo::PortraitOrientation, 36, 36, 36},
    };
    // One window serves all the cases, so whatever a request leaves in its print settings has to
    // be undone at the start of the next.
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Day entry plays no part in the first checks, which look at the week. It is there for
        // the switch of style at the end of the case.
        writeLayout(QStringLiteral("Blue.layout"), QVariantMap{{"Week", c.entry}, {"Day", QVariantMap{{"scale", "0.5"}}}});
        // Stored before the panel opens, because opening it applies the chosen file's entry for
        // the window's style.
        defaults().setObject(m_templates + "/Blue.layout", QStringLiteral("PrintTemplatePath"));
        defaults().removeObjectForKey(QStringLiteral("PrintMargins"));
        // Margins a request applies stay with the document: each case starts from the page's own.
        window->info = info;
        const auto panel = panelFor(window);
        EXPECT_FLOAT_EQ(panel->userScale(), c.scale);
        EXPECT_EQ(panel->printInfo().orientation(), c.orientation);
        EXPECT_EQ(panel->printInfo().leftMargin(), c.left);
        EXPECT_EQ(panel->printInfo().rightMargin(), c.right);
        EXPECT_EQ(panel->printInfo().topMargin(), c.top);
        // Just a full set of four reaches the stored margins, and what is stored is the outcome of
        // the rules: for "no room left" that is the 36 in use and not the file's 560. With three
        // margins or none the key stays absent.
        if (c.entry.contains("PrintMargins") && c.entry.value("PrintMargins").toMap().size() == 4)
            EXPECT_EQ(defaults().dictionaryForKey("PrintMargins").value("NSPrintLeftMargin").toDouble(), c.left);
        else
            EXPECT_TRUE(defaults().objectForKey("PrintMargins").isNull());
        const bool flags = c.entry.contains("display-legend");
        EXPECT_EQ(panel->outlets().displayLegendButton->state(), flags ? 1 : 0);
        EXPECT_EQ(panel->outlets().fullSizeButton->state(), flags ? 1 : 0);
        if (flags) {
            // Checked for the "flags" case alone; the other entries say nothing about these boxes,
            // so they keep the states the panel gave them.
            EXPECT_EQ(panel->outlets().displayLocationButton->state(), 1);
            EXPECT_EQ(panel->outlets().displayTimeButton->state(), 0);
        }
        // A style without an entry of its own changes nothing; one with applies.
        panel->setUserScale(1.5f);
        // The size was just set to 1.5, which no case expects, so a reset to the file's scale or
        // to 1 would show. The file has no Year entry and the size must stay.
        panel->setLayoutForTheme(QStringLiteral("Year"));
        EXPECT_FLOAT_EQ(panel->userScale(), 1.5f);
        panel->setLayoutForTheme(QStringLiteral("Day"));
        EXPECT_FLOAT_EQ(panel->userScale(), 0.5f);
        // Ends this request, so that the next case can open its panel on the same window.
        panel->cancel(nullptr);
    }
}

// Saving with no template chosen asks for a file: cancelling selects "No
// Template"; a name adds the template at the end and writes its file.
TEST_F(DyCalPrintControllerTemplatesTest, SavingWithoutATemplateAsksForAFile)
{
    const auto panel = panelFor(windowOf(QStringLiteral("Week"), day(2005, 3, 16)));
    platform::PopUpButton& popUp = *panel->outlets().templatePopUpButton;
    EXPECT_EQ(titles(popUp), (QStringList{"No Template", "", "Set Template...", "Save Layout..."}));
    // No template is chosen, so there is no file to write to and the command has to ask for one.
    popUp.chooseItemAtIndex(indexOf(popUp, "Save Layout..."));
    ASSERT_TRUE(panel->templatePanel() && panel->templatePanel()->isRunning());
    EXPECT_EQ(panel->templatePanel()->requiredFileType(), QStringLiteral("layout"));
    panel->templatePanel()->cancel();
    // The pick had moved the pop-up to the command item. Cancelling has to move it back, or it
    // would show a command as the chosen template.
    EXPECT_EQ(popUp.indexOfSelectedItem(), 0);
    // Makes sure that Plain.layout is not there yet, so its appearance below proves that the
    // second save wrote it.
    EXPECT_FALSE(QFileInfo::exists(m_templates + "/Plain.layout"));

    popUp.chooseItemAtIndex(indexOf(popUp, "Save Layout..."));
    ASSERT_TRUE(panel->templatePanel() && panel->templatePanel()->isRunning());
    panel->templatePanel()->dialog()->selectFile(m_templates + "/Plain.layout");
    panel->templatePanel()->ok();
    // As with "Set Template...", the file appears while events are handled, so the checks that
    // follow have to wait for it.
    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(m_templates + "/Plain.layout"); }));
    // The new item comes last, after the two commands, and not among the templates.
    EXPECT_EQ(popUp.itemTitleAtIndex(popUp.numberOfItems() - 1), QStringLiteral("Plain"));
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Plain"));
    // With no PDF assigned, the entry's path is the new layout file itself.
    EXPECT_EQ(readLayout("Plain.layout").value("Week").toMap().value("path"), QVariant(m_templates + "/Plain.layout"));
}

// A layout file that cannot be written, or whose settings cannot be
// serialised, is shown to the user and logged, and no file is left behind.
TEST_F(DyCalPrintControllerTemplatesTest, ALayoutThatCannotBeWrittenIsShown)
{
    // A plain file standing where the folder should be. No file or folder can be created below it,
    // whatever rights the user running the test has.
    QFile blocker(m_folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto panel = panelFor(windowOf(QStringLiteral("Week"), day(2005, 3, 16)));
    struct Case {
        const char* name;
        QString path;
        QVariant oddValue;
        QString logged;
    };
    // The paths end in .pdf but the messages and files concern .layout: a save replaces the
    // extension. A QUrl is no property list type, so the second case fails while the settings are
    // turned into text, although its folder could be written, and the log names the key.
    const Case cases[] = {
        {"no folder to write in", blocker.fileName() + "/Blue.pdf", QVariant(),
         "Can't write Week layout to file: " + blocker.fileName() + "/Blue.layout"},
        {"a value no file can hold", m_templates + "/Odd.pdf", QVariant(QUrl("x:y")), "odd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value stays in the panel's layout from here on, so the case that sets it has to come
        // after the one that tests the folder.
        if (c.oddValue.isValid())
            panel->currentCalendarLayout()->setLayoutValue(c.oddValue, QStringLiteral("odd"));
        platform::LogCapture log;
        EXPECT_FALSE(panel->saveLayoutToPath(c.path, QString()));
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join("\n").toStdString();
        // Builds the name the save would have used, such as Odd.layout for Odd.pdf.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(c.path).path() + "/" + QFileInfo(c.path).completeBaseName() + ".layout"));
        // The alert opens while events are handled, after the save has returned false. It is
        // closed and waited for before the next case, since first() would otherwise find the old
        // one.
        ASSERT_TRUE(runUntil([] { return !openAlerts().isEmpty(); }));
        EXPECT_EQ(openAlerts().first()->text(), QStringLiteral("The layout could not be saved."));
        EXPECT_TRUE(pressAlertButton(openAlerts().first(), QStringLiteral("OK")));
        ASSERT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
    }
}

// Layout files and template folders are outside input: mutated files never
// break the panel, and what they set stays within bounds.
TEST_F(DyCalPrintControllerTemplatesTest, MutatedLayoutFilesAreReadSafely)
{
    templatePDF(QStringLiteral("Blue.pdf"), kBlue);
    // The entry has a scale, an orientation, a path, a full set of margins and a nested
    // dictionary, so the edits can strike each kind of value the panel reads.
    writeLayout(QStringLiteral("Blue.layout"),
                QVariantMap{{"Week", QVariantMap{{"scale", "0.5"}, {"orientation", "1"}, {"path", m_templates + "/Blue.pdf"},
                                                 {"PrintMargins", QVariantMap{{"NSPrintLeftMargin", "40"}, {"NSPrintRightMargin", "40"},
                                                                              {"NSPrintTopMargin", "40"}, {"NSPrintBottomMargin", "40"}}},
                                                 {"CalendarLayout", QVariantMap{{"display-time", "1"}}}}}});
    QFile original(m_templates + "/Blue.layout");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The mutations begin from the exact bytes of a valid file, so many of them keep most of its
    // structure and get past the parser's first checks.
    const QByteArray fixture = original.readAll();
    original.close();
    defaults().setObject(m_templates + "/Blue.layout", QStringLiteral("PrintTemplatePath"));
    const auto panel = panelFor(windowOf(QStringLiteral("Week"), day(2005, 3, 16)));
    // The fixed seed repeats the same edits on each run, so a failing round can be studied.
    QRandomGenerator random(101);
    // Fragments aimed at particular steps: numbers far out of range, a text that parses to no
    // usable number, tags that upset the nesting and a character reference XML does not allow.
    const QByteArray pieces[] = {"<real>1e308</real>", "<integer>-9</integer>", "<string>nan</string>", "<dict>", "</array>", "\0", "&#0;"};
    for (int round = 0; round < 150; ++round) {
        // Starts again from the intact text, so that a round has one to four edits and the damage
        // does not pile up over the 150 rounds.
        QByteArray mutated = fixture;
        for (int edits = 1 + int(random.bounded(4)); edits > 0; --edits) {
            // Drawn from the present size, which the edits change. One removal takes at most 11
            // bytes and a round has at most four, so the text cannot become empty and the position
            // stays valid.
            const int at = int(random.bounded(mutated.size()));
            switch (random.bounded(3)) {
            case 0: mutated[at] = char(random.bounded(256)); break;
            case 1: mutated.remove(at, int(random.bounded(12))); break;
            default: mutated.insert(at, pieces[random.bounded(int(std::size(pieces)))]); break;
            }
        }
        QFile file(m_templates + "/Blue.layout");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mutated);
        // Closing flushes the bytes, so the panel reads the finished file and not a part of it.
        file.close();
        // Three paths read the damaged file: applying its settings to the style, rebuilding the
        // pop-up and drawing the page with its template.
        panel->setLayoutForTheme(QStringLiteral("Week"));
        panel->updateTemplatePopUpButton();
        panel->updateAndFetch(false);
        // Some rounds leave a readable file and others do not, so no exact value is expected, just
        // the bounds that have to hold in both cases.
        EXPECT_GE(panel->userScale(), 0.2f);
        EXPECT_LE(panel->userScale(), 2.0f);
        EXPECT_GE(panel->printInfo().leftMargin(), 0);
        const QString pdf = panel->pdfTemplatePath(m_templates + "/Blue.layout", QStringLiteral("Week"));
        // While a template is chosen there is at least its own path to fall back on, so even an
        // unreadable entry must not give an empty result.
        EXPECT_FALSE(pdf.isEmpty());
    }
}
