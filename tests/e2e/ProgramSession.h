#pragma once

// The built program as a user runs it, for the end-to-end tests: started on
// its own X server through the xcb platform, with its own session bus
// (dbus-run-session) and private home and XDG folders. Nothing here reaches
// into the program: what it did is read from its windows' pixels, from its
// bus and from its files.
#include "XSession.h"

#include <QDate>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The window's frame once it has stopped changing for half a second (the
// drawer slides out after the window is shown and widens it); nothing when
// it did not settle.
std::optional<QRect> settledFrame(const XSession& x, unsigned long window);

// The first capture of the window on which the point is drawn (not the
// black of a page not drawn yet); the last one when none came in time.
QImage drawnCapture(const XSession& x, unsigned long window, const QPoint& point);

// The part of a window's capture around a point of the day page, tall
// enough for an hour's item with its edges: an item of a calendar without
// a colour is drawn without a fill unless it is selected, so its middle
// alone looks like an empty hour.
QImage aroundHour(const QImage& capture, const QPoint& point);

// Makes an appointment on a day page as a user does: a double click at the
// screen point offers the new items, the first (an appointment) opens its
// summary for typing, the text is typed and Return commits it; then the
// pointer leaves the window (its frame), so that no tip covers the item.
bool makeAppointment(const XSession& x, const QPoint& at, const QString& summary, const QRect& frame);

// The window "Work", settled and focused, with the item that fills today's
// page (from just after midnight to just before the next) clicked once it
// is drawn, so that it is selected: the window, its frame and the item's
// screen point; nothing when the window did not come or settle.
struct SelectedDayItem {
    unsigned long window = 0;
    QRect frame;
    QPoint item;
};
std::optional<SelectedDayItem> selectDayFillingItem(const XSession& x);
// The item such a page is filled with: the appointment "Planning" (uid A-1)
// of today, from 08:30 to 23:30, as the items of a package's events file.
QByteArray dayFillingAppointment(const QDate& day = QDate::currentDate());
// The screen point of the inspector panel's chooser cell of the pane with
// the tag (0 Details … 5 Category), the panel's frame given.
QPoint inspectorChooserCell(const QRect& panelFrame, int tag);
// Ctrl+I with the item selected: the inspector panel ("Appointment -
// Details"), moved to (660, 540) out of the way of the page's top left and
// settled; its window and frame, nothing when it did not come.
std::optional<std::pair<unsigned long, QRect>> openInspectorPanel(const XSession& x);

// The inspector that Ctrl+I opens for the selected item, titled after the
// item's kind and the page, moved to the screen point and settled: its
// window and frame; nothing when it did not come or settle.
struct ShownPanel {
    unsigned long window = 0;
    QRect frame;
};
std::optional<ShownPanel> openInspectorAt(const XSession& x, const QString& titlePattern, const QPoint& at);

// Writes a calendar package: its three entity files with these items
// (XML elements) in them.
bool writeCalendarPackage(const QString& package, const QByteArray& events = {}, const QByteArray& todos = {},
                          const QByteArray& notes = {});

// One start of a program: under dbus-run-session, which gives it a session
// bus of its own and whose child the program is (found by its name among
// the children), or directly on a bus that runs already.
class RunningProgram {
public:
    RunningProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   const QString& busAddress = QString());
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The program's process id, waiting for it to start; 0 when it did not.
    qint64 pid();
    // The address of the program's session bus, from its environment.
    QString busAddress();
    // Asks the running program to quit over its bus (the README's way).
    bool quitOverBus();
    // Whether the program ended by itself with status 0 within the time
    // limit (dbus-run-session hands its child's status on), and no
    // sanitizer reported anything on the way.
    ::testing::AssertionResult endsCleanly(int milliseconds = 60000);
    // Whether the program still runs and no sanitizer reported anything so far.
    ::testing::AssertionResult runsCleanly();
    // What the program and its bus wrote so far.
    QString output();
    // Ends the program and its bus, whatever state they are in.
    void stop();

private:
    QProcess m_session;
    QString m_name; // the program's file name, as the process is called
    qint64 m_pid = 0;
    QString m_output;
};

// Asks the program on the bus to quit (the README's way); whether it
// answered.
bool quitProgramOnBus(const QString& busAddress);
// The process that owns the name on the bus at the address; 0 when none
// does (or the bus does not answer).
qint64 busNameOwnerPid(const QString& busAddress, const QString& name);
// Whether the process is gone within the time limit.
bool waitForProcessEnd(qint64 pid, int milliseconds = 30000);

// A private desktop for one test: an X server, folders for home, settings,
// data, cache and runtime, the built program in bin/ with its mail scripts
// and a recording stand-in beside it as the alarm agent it starts (its starts are recorded
// in "agent-starts"; a test may put the real agent there instead), and the
// environment that points the program at all of them. A window manager
// runs on the display when the test asks for one.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    // An empty calendar package "home/<name>.calendar", as a user keeps
    // one; its path, or nothing when it could not be written.
    QString makeCalendarPackage(const QString& name) const;
    // Starts the program with these arguments; the last start is `program`.
    RunningProgram& start(const QStringList& arguments = {});
    // Starts a program of bin/ ("daybrook", "daybrookChimer") with the
    // arguments on the bus at the address (none: a bus of its own), beside
    // `program`.
    std::unique_ptr<RunningProgram> startBeside(const QString& name, const QStringList& arguments,
                                                const QString& busAddress) const;
    // The real alarm agent in bin/ in place of the recording stand-in.
    bool useRealAgent() const;
    // Starts the program once more with these arguments on the bus of the
    // running `program`, as a user's second start finds it: it hands them
    // over and ends. Whether it ended with status 0 and no sanitizer report.
    ::testing::AssertionResult startAgain(const QStringList& arguments);
    // Makes a recording stand-in the desktop's handler of URLs of the
    // scheme ("https"): a desktop entry in the private data folder made the
    // scheme's default with xdg-mime. Each URL it is handed is appended to
    // the file answered (a line, then "---"); a null path when it could not
    // be set up.
    QString recordURLsOfScheme(const QString& scheme) const;
    // The same for files of the MIME type ("text/plain").
    QString recordFilesOfType(const QString& mimeType) const;
    // The handler, named after name, of what the MIME type names.
    QString recordOpenings(const QString& name, const QString& mimeType) const;
    // The window of the title once it has settled, focused: its id and
    // frame; nothing when it did not come.
    std::optional<std::pair<unsigned long, QRect>> settledFocusedWindow(const QString& title) const;
    // Ctrl+P in the focused calendar window: the print panel once it has
    // settled and drawn its preview; nothing when it did not come.
    std::optional<std::pair<unsigned long, QRect>> openPrintPanel() const;
    // Answers the print dialog ("Print", its printer a PDF file with no
    // print server) with the file: its name typed into the output field,
    // then Return. Whether the dialog came and took the keys; it keeps a
    // capture of the dialog ("print-dialog").
    bool printToFileInDialog(const QString& path) const;
    // Writes a program at the path that runs the recording stand-in with the
    // record file named (its arguments, then "input:" and what it read on
    // its standard input, then "---"); whether it could be written.
    bool writeRecordingProgram(const QString& path, const QString& record) const;
    // Puts the build's plug-in bundle ("AddressBookPlugIn") into bin/PlugIns,
    // where the program loads its plug-ins from; whether it could.
    bool installPlugIn(const QString& name) const;
    // Saves a capture beside the test's files (or in $DAYBROOK_TEST_PNG_DIR
    // to look at it).
    void keep(const QImage& image, const QString& name) const;

    XSession x;
    QTemporaryDir folder;
    QProcessEnvironment environment;
    std::unique_ptr<RunningProgram> program;
    // Where the test's calendar package goes ("Work" in the home folder),
    // for writeCalendarPackage.
    QString package;
};

// A ProgramTest whose calendar package "Work" is made, empty, before the
// test runs.
class PackageProgramTest : public ProgramTest {
protected:
    void SetUp() override;
};
