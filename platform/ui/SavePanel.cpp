/*
 * Runs a Qt file dialog as a panel that reports its result through a callback.
 * beginSheetForDirectory() resets the choice, stores the callback and opens the dialog.
 * Dialog::accept() then asks the virtual acceptedFilenames() whether the choice stands, and the
 * dialog's finished signal leads to end(), which puts the panel's state back before it calls the
 * callback. Entering a package takes a shorter way, through directoryEntered() and
 * Dialog::choose(). The dialog and the panel point at each other, so the destructor has to cut the
 * link before it disposes of the dialog.
 */
#include "platform/ui/SavePanel.h"

#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/ui/Window.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {

// The Qt dialog behind a panel: it lets the panel decide what accepting
// means, so that a package is chosen rather than entered.
class SavePanel::Dialog : public QFileDialog {
public:
    explicit Dialog(SavePanel* panel) : m_panel(panel)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
            if (m_panel)
                m_panel->directoryEntered(path);
        });
        connect(this, &QDialog::finished, this, [this](int result) {
            if (!m_panel)
                return;
            // The list is empty here when QFileDialog's own accept() finished the dialog; its
            // selection is taken then.
            if (result == QDialog::Accepted && m_panel->m_filenames.isEmpty())
                m_panel->m_filenames = selectedFiles();
            m_panel->end(result == QDialog::Accepted ? kOKButton : kCancelButton);
        });
    }

    // After this the signal handlers find no panel and return, so a dialog that outlives its panel
    // does not call into it.
    void detach() { m_panel = nullptr; }

    void accept() override
    {
        if (!m_panel) {
            QFileDialog::accept();
            return;
        }
        const QStringList chosen = m_panel->acceptedFilenames();
        if (chosen.isEmpty()) {
            // A plain folder is entered, nothing typed is nothing.
            m_panel->m_filenames.clear();
            QFileDialog::accept();
            return;
        }
        m_panel->m_filenames = chosen;
        // QDialog's accept() is called directly, as QFileDialog's would go into a chosen package
        // instead of finishing.
        QDialog::accept();
    }

    // Takes the package instead of going into it.
    void choose(const QString& package)
    {
        // The dialog has already gone into the package by now. Moving back to the parent makes
        // end() remember that folder rather than the inside of the package.
        setDirectory(QFileInfo(package).absolutePath());
        m_panel->m_filenames = {package};
        QDialog::accept();
    }

private:
    SavePanel* m_panel;
};

SavePanel::SavePanel() : m_dialog(new Dialog(this))
{
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
}

SavePanel::~SavePanel()
{
    *m_alive = false;
    // A panel destroyed while it is running does not call back.
    m_end = nullptr;
    // As a sheet the dialog is a child of the window's host and is deleted with it; the QPointer
    // is null then.
    if (m_dialog) {
        m_dialog->detach();
        // Gone from inside its own end callback, the dialog is still in its
        // signal: it goes when that has returned.
        if (m_ending)
            m_dialog->deleteLater();
        else
            delete m_dialog.data();
    }
}

QFileDialog* SavePanel::dialog() const { return m_dialog.data(); }

void SavePanel::setTitle(const QString& title) { m_dialog->setWindowTitle(title); }

QString SavePanel::title() const { return m_dialog->windowTitle(); }

void SavePanel::setPrompt(const QString& prompt) { m_dialog->setLabelText(QFileDialog::Accept, prompt); }

QString SavePanel::prompt() const { return m_dialog->labelText(QFileDialog::Accept); }

void SavePanel::setDirectory(const QString& path) { m_dialog->setDirectory(path); }

QString SavePanel::directory() const { return m_dialog->directory().absolutePath(); }

void SavePanel::setRequiredFileType(const QString& extension)
{
    m_requiredFileType = extension;
    m_dialog->setDefaultSuffix(extension);
    // Open panels stop here, so their name filter stays the one set by setAllowedFileTypes().
    if (m_dialog->acceptMode() != QFileDialog::AcceptSave)
        return;
    m_dialog->setNameFilter(extension.isEmpty() ? QString() : QStringLiteral("*.") + extension);
    // The name typed so far takes the new extension.
    const QString name = nameFieldStringValue();
    // The extension is replaced, not added: "notes.txt" becomes "notes.ics" when "ics" is
    // required.
    if (!name.isEmpty() && !extension.isEmpty())
        setNameFieldStringValue(PathText::stringByAppendingPathExtension(PathText::stringByDeletingPathExtension(name), extension));
}

void SavePanel::setAccessoryView(QWidget* view)
{
    // Setting the same widget again has to end here, or the delete below would destroy the widget
    // being set.
    if (m_accessoryView == view)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (!view)
        return;
    auto* grid = qobject_cast<QGridLayout*>(m_dialog->layout());
    if (!grid) {
        log(QStringLiteral("the file panel has no room for an accessory view"));
        // Even without a place in the layout the view becomes the dialog's child, so it is still
        // deleted with it.
        view->setParent(m_dialog.data());
        view->hide();
        return;
    }
    // Adds a new last row across all columns of the dialog's own layout.
    grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
}

void SavePanel::setPackageExtensions(const QStringList& extensions) { m_packageExtensions = extensions; }

void SavePanel::setNameFieldStringValue(const QString& name) { m_dialog->selectFile(name); }

QString SavePanel::nameFieldStringValue() const
{
    const QStringList files = m_dialog->selectedFiles();
    return files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
}

QUrl SavePanel::URL() const
{
    const QString name = filename();
    // filename() is null while nothing is chosen, which gives an empty URL rather than one made
    // from an empty path.
    return name.isNull() ? QUrl() : URLText::fileURLWithPath(name);
}

void SavePanel::beginSheetForDirectory(const QString& path, const QString& name, Window* window, End end)
{
    // A choice left from an earlier run must go: the finished handler reads the dialog's selection
    // only when this list is empty.
    m_filenames.clear();
    m_end = std::move(end);
    // With no path given and no panel accepted so far, the dialog stays in the folder it already
    // shows.
    if (const QString start = path.isEmpty() ? s_lastDirectory : path; !start.isEmpty())
        setDirectory(start);
    if (!name.isNull())
        setNameFieldStringValue(name);
    if (window && window->host()) {
        m_dialog->setParent(window->host(), Qt::Dialog);
        m_dialog->setWindowModality(Qt::WindowModal);
    } else {
        m_dialog->setParent(nullptr, Qt::Dialog);
        m_dialog->setWindowModality(Qt::ApplicationModal);
    }
    // Set before the dialog opens, because end() ignores any result while the panel is not
    // running.
    m_running = true;
    m_dialog->open();
}

void SavePanel::ok() { m_dialog->accept(); }

void SavePanel::cancel() { m_dialog->reject(); }

bool SavePanel::isPackage(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString extension = info.suffix();
    // Only the part after the last dot counts, in any case: an existing folder "Home.Calendar"
    // matches the extension "calendar".
    return std::any_of(m_packageExtensions.begin(), m_packageExtensions.end(), [&](const QString& package) {
        return extension.compare(package, Qt::CaseInsensitive) == 0;
    });
}

QStringList SavePanel::acceptedFilenames() const
{
    QString name = m_dialog->selectedFiles().value(0);
    // A path that ends in a slash has no file name and is refused too.
    if (name.isEmpty() || QFileInfo(name).fileName().isEmpty())
        return {};
    // Here a different extension is kept and the required one added: "notes.txt" becomes
    // "notes.txt.ics". "notes.ICS" is left as it is.
    if (!m_requiredFileType.isEmpty()
        && PathText::pathExtension(name).compare(m_requiredFileType, Qt::CaseInsensitive) != 0)
        name = PathText::stringByAppendingPathExtension(name, m_requiredFileType);
    // Examined only after the extension was added, so the checks below look at the name that will
    // really be written.
    const QFileInfo info(name);
    if (info.isDir() && !isPackage(name))
        return {};
    if (info.exists()) {
        // The question runs its own event loop, so accept() waits here for the answer; No is the
        // default button.
        const auto answer = QMessageBox::warning(m_dialog.data(), m_dialog->windowTitle(),
                                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                                     .arg(info.fileName()),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return {};
    }
    return {name};
}

void SavePanel::directoryEntered(const QString& path)
{
    if (isPackage(path))
        m_dialog->choose(path);
}

void SavePanel::end(int returnCode)
{
    // Lets each run end once; a later finished signal finds m_running false and does not call back
    // again.
    if (!m_running)
        return;
    m_running = false;
    if (returnCode != kOKButton)
        m_filenames.clear();
    else
        s_lastDirectory = directory();
    m_dialog->hide();
    // The window's host owns the dialog only while it is its sheet.
    m_dialog->setParent(nullptr, Qt::Dialog);
    // The callback is moved out and m_end emptied before the call, so a callback that begins the
    // panel again does not have its new one wiped afterwards.
    End end = std::move(m_end);
    m_end = nullptr;
    if (!end)
        return;
    // The callback may destroy the panel.
    const std::shared_ptr<bool> alive = m_alive;
    // Tells the destructor that the dialog is still emitting its signal, so that it uses
    // deleteLater().
    m_ending = true;
    end(returnCode);
    // Read through the local copy of the pointer, as the panel's members are gone if the callback
    // destroyed it.
    if (*alive)
        m_ending = false;
}

OpenPanel::OpenPanel()
{
    // Replaces the save mode that the base constructor has just set.
    dialog()->setAcceptMode(QFileDialog::AcceptOpen);
    dialog()->setFileMode(QFileDialog::ExistingFile);
}

void OpenPanel::setAllowsMultipleSelection(bool flag)
{
    dialog()->setFileMode(flag ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void OpenPanel::setAllowedFileTypes(const QStringList& extensions)
{
    m_allowedFileTypes = extensions;
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns += QStringLiteral("*.") + extension;
    // All patterns form one filter: "ics" and "calendar" give "*.ics *.calendar", shown together.
    dialog()->setNameFilter(patterns.isEmpty() ? QString() : patterns.join(u' '));
}

QList<QUrl> OpenPanel::URLs() const
{
    QList<QUrl> urls;
    for (const QString& name : filenames())
        urls += URLText::fileURLWithPath(name);
    return urls;
}

QStringList OpenPanel::acceptedFilenames() const
{
    const QStringList chosen = dialog()->selectedFiles();
    // One missing file, or one plain folder while folders may not be chosen, refuses the whole
    // selection. Packages pass either way, and unlike in the save panel no extension is added and
    // no question asked.
    for (const QString& name : chosen) {
        const QFileInfo info(name);
        if (!info.exists() || (info.isDir() && !m_canChooseDirectories && !isPackage(name)))
            return {}; // the dialog enters a folder or says what is missing
    }
    return chosen;
}

} // namespace platform
