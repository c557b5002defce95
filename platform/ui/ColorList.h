#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Color.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A named, ordered list of colours by key, as the user keeps them (the
// colour panel edits them). A list saved with writeToFile is one property
// list in the user's colour folder ("$XDG_CONFIG_HOME/daybrook/Colors"):
// {"Name", "Colors": [{"Key", "Color": archived colour}]}. Lists are found by
// name (colorListNamed) from the lists this process made or saved and those
// in the folder; each name answers one shared list object. Every change posts
// kDidChangeNotification with the list as object. Main thread.
class ColorList : public Object {
public:
    static inline const QString kDidChangeNotification = QStringLiteral("NSColorListDidChangeNotification");

    using Entries = std::vector<std::pair<QString, Color>>;

    // An editable list with these entries, announcing nothing (not yet
    // found by name: see add and writeToFile).
    explicit ColorList(const QString& name, Entries entries = {});
    QString className() const override { return QStringLiteral("NSColorList"); }

    // The lists in the colour folder and those added in this process, by name.
    static std::vector<std::shared_ptr<ColorList>> availableColorLists();
    // The list of that name, read from the colour folder on first use; nothing when none exists.
    static std::shared_ptr<ColorList> colorListNamed(const QString& name);
    // Makes the list found by its name (replacing another of that name).
    static void add(const std::shared_ptr<ColorList>& list);
    // The user's colour folder.
    static QString defaultFolder();
    // Forgets the lists found so far (tests, after changing the folder).
    static void resetForTests();

    const QString& name() const { return m_name; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool flag) { m_editable = flag; }

    // In the list's order.
    QStringList allKeys() const;
    std::optional<Color> colorWithKey(const QString& key) const;
    // Replaces the colour of the key, or appends the key.
    void setColorForKey(const Color& color, const QString& key);
    // Inserts the key at index (0 to the count; a key already present moves there).
    void insertColor(const Color& color, const QString& key, int index);
    void removeColorWithKey(const QString& key);

    // The file of the list in the colour folder (its name made one safe path component).
    QString defaultPath() const;
    // Saves the list atomically (at its default path when path is empty) and
    // makes it found by name; false and the reason in *error.
    bool writeToFile(const QString& path = QString(), QString* error = nullptr);
    // Removes the list's file and forgets the list.
    bool removeFile();

    // The list stored in the file; nothing when it is not one. Entries
    // whose colour does not read are left out with a log line.
    static std::shared_ptr<ColorList> listWithContentsOfFile(const QString& path);

private:
    void changed();

    QString m_name;
    bool m_editable = true;
    Entries m_entries;
};

using ColorListRef = std::shared_ptr<ColorList>;

} // namespace platform
