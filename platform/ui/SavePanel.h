#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace platform {

class Window;

// The panel that asks where a document goes: a Qt file dialog (never the
// desktop's own, so that it behaves the same everywhere and accepts an
// accessory). A folder whose extension is one of the package extensions is
// one document: choosing it ends the panel, it is never entered. It runs as
// a sheet of a window (modal to that window only) or on its own, and ends
// with a callback; it never blocks. Main thread only.
class SavePanel {
public:
    // The codes the end callback gets.
    static constexpr int kOKButton = 1;
    static constexpr int kCancelButton = 0;
    using End = std::function<void(int returnCode)>;

    SavePanel();
    virtual ~SavePanel();
    SavePanel(const SavePanel&) = delete;
    SavePanel& operator=(const SavePanel&) = delete;

    QFileDialog* dialog() const;

    void setTitle(const QString& title);
    QString title() const;
    // The title of the button that ends the panel with OK.
    void setPrompt(const QString& prompt);
    QString prompt() const;
    void setDirectory(const QString& path);
    QString directory() const;
    // The extension a saved name gets ("calendar", "ics"); null: any. Setting
    // it also changes the extension of the name typed so far.
    void setRequiredFileType(const QString& extension);
    const QString& requiredFileType() const { return m_requiredFileType; }
    // A widget shown below the file list; the panel owns it from then on.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }
    void setPackageExtensions(const QStringList& extensions);
    const QStringList& packageExtensions() const { return m_packageExtensions; }
    // The name in the name field.
    void setNameFieldStringValue(const QString& name);
    QString nameFieldStringValue() const;

    // The chosen file (with the required extension); null before OK.
    QString filename() const { return m_filenames.value(0); }
    QUrl URL() const;

    // Shows the panel in the folder with the name, as a sheet of the window
    // (nullptr: on its own); end gets kOKButton or kCancelButton. Without a
    // folder it starts where the last panel the user accepted ended.
    void beginSheetForDirectory(const QString& path, const QString& name, Window* window, End end);
    bool isRunning() const { return m_running; }

    // Ends the panel as its buttons do (tests, and the panel's own accept).
    void ok();
    void cancel();

protected:
    // Whether the path is a folder that is one document.
    bool isPackage(const QString& path) const;
    // The chosen paths when the user accepts; empty refuses the choice.
    virtual QStringList acceptedFilenames() const;
    void end(int returnCode);
    QStringList m_filenames;

private:
    class Dialog;
    friend class Dialog;
    // A folder the panel entered that is a package: chosen instead.
    void directoryEntered(const QString& path);

    // The folder of the last choice accepted in any panel of the process.
    static inline QString s_lastDirectory;

    QPointer<Dialog> m_dialog; // deleted with the panel
    QString m_requiredFileType;
    QWidget* m_accessoryView = nullptr;
    QStringList m_packageExtensions;
    End m_end;
    bool m_running = false;
    bool m_ending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The panel that asks which documents to open: files of the allowed types
// and packages (one or several).
class OpenPanel : public SavePanel {
public:
    OpenPanel();

    void setAllowsMultipleSelection(bool flag);
    // Folders (not only packages) may be chosen beside files; a double click
    // still enters a folder.
    void setCanChooseDirectories(bool flag) { m_canChooseDirectories = flag; }
    bool canChooseDirectories() const { return m_canChooseDirectories; }
    // The extensions offered; empty: every file.
    void setAllowedFileTypes(const QStringList& extensions);
    const QStringList& allowedFileTypes() const { return m_allowedFileTypes; }
    const QStringList& filenames() const { return m_filenames; }
    QList<QUrl> URLs() const;

protected:
    QStringList acceptedFilenames() const override;

private:
    QStringList m_allowedFileTypes;
    bool m_canChooseDirectories = false;
};

} // namespace platform
