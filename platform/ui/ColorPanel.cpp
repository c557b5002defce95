/*
 * Keeps one current colour in step with an embedded Qt colour chooser and an optional pane of
 * named colour lists, and announces the colours a user picks. Picks from the chooser or the list
 * pane end in postChange(), which posts the notification and then sends the action. List edits go
 * to the shown ColorList, whose change notification leads back through listChanged() to
 * reloadListPane(). The widgets are built on the first orderFront(), so the other methods also
 * have to work with null widget pointers. m_loading marks widget changes made by code, so that the
 * signal handlers don't take them for the user's.
 */
#include "platform/ui/ColorPanel.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Boundary.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

// Function-local storage gives the creator, the existence test and the release callback the same
// pointer, constructed on first use.
std::shared_ptr<ColorPanel>& sharedSlot()
{
    static std::shared_ptr<ColorPanel> shared;
    return shared;
}

QIcon swatch(const Color& color)
{
    QPixmap pixmap(22, 14);
    // A new QPixmap has undefined contents, and a colour with alpha would blend with them;
    // clearing it first avoids that.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), color.toQt());
    painter.setPen(Qt::darkGray);
    // QPainter's one-pixel outline extends one pixel past the rectangle's width and height.
    // Shrinking 22 by 14 to 21 by 13 puts the right and bottom edges on the last column and row
    // instead of outside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QString text(const char* key) { return StringsTable::localizedString(QString::fromLatin1(key)); }

} // namespace

std::shared_ptr<ColorPanel> ColorPanel::sharedColorPanel()
{
    auto& shared = sharedSlot();
    if (!shared) {
        shared = std::make_shared<ColorPanel>();
        SharedInstances::releaseAtEnd([] { sharedSlot().reset(); });
    }
    return shared;
}

// Looks at the slot directly, because asking sharedColorPanel() would create the panel.
bool ColorPanel::sharedColorPanelExists() { return sharedSlot() != nullptr; }

ColorPanel::ColorPanel() = default;

ColorPanel::~ColorPanel()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // After the application object has gone (the shared panel at the end of
    // the process) Qt's widgets can no longer be taken down.
    if (QCoreApplication::instance())
        delete m_window.data();
}

void ColorPanel::makeWindow()
{
    // m_window is a QPointer and turns null if Qt destroys the window, in which case the next call
    // builds a new one.
    if (m_window)
        return;
    m_window = new QWidget(nullptr, Qt::Tool);
    m_window->setWindowTitle(text("Colors"));
    auto* layout = new QHBoxLayout(m_window);

    m_listPane = new QWidget(m_window);
    auto* listLayout = new QVBoxLayout(m_listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_listPopUp = new QComboBox(m_listPane);
    m_list = new QListWidget(m_listPane);
    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(text("Add"), m_listPane);
    m_setButton = new QPushButton(text("Set"), m_listPane);
    m_removeButton = new QPushButton(text("Remove"), m_listPane);
    for (QPushButton* button : {m_addButton, m_setButton, m_removeButton})
        buttons->addWidget(button);
    listLayout->addWidget(m_listPopUp);
    listLayout->addWidget(m_list);
    listLayout->addLayout(buttons);
    layout->addWidget(m_listPane);

    m_dialog = new QColorDialog(m_window);
    // QColorDialog is a top-level window by default; plain widget flags let it sit in the layout
    // as a child.
    m_dialog->setWindowFlags(Qt::Widget);
    m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
    // Set before currentColorChanged is connected, so the initial colour isn't announced as a
    // choice of the user.
    m_dialog->setCurrentColor(m_color.toQt());
    layout->addWidget(m_dialog);

    const std::weak_ptr<ColorPanel> weak = sharedAs<ColorPanel>();
    // Wraps a panel method as a slot that ignores the signal's arguments. The weak pointer keeps
    // the connections from holding the panel alive, and the locked one keeps it alive while the
    // slot runs.
    const auto run = [weak](const char* where, auto f) {
        return [weak, where, f](auto&&...) {
            if (const auto self = weak.lock())
                catchAtBoundary(QString::fromLatin1(where), [&] { f(*self); });
        };
    };
    QObject::connect(m_dialog, &QColorDialog::currentColorChanged, m_window,
                     run("colour panel", [](ColorPanel& p) { p.colorChangedByUser(); }));
    // activated fires for the user's choice only, not for setCurrentIndex(), so refilling the
    // pop-up in reloadListPane() doesn't come back here.
    QObject::connect(m_listPopUp, &QComboBox::activated, m_window, [weak](int index) {
        if (const auto self = weak.lock())
            catchAtBoundary(QStringLiteral("colour panel"), [&] {
                const QString name = self->m_listPopUp->itemText(index);
                if (const auto list = ColorList::colorListNamed(name))
                    self->showColorList(list);
                else
                    for (const auto& attached : self->m_attached)
                        if (attached->name() == name)
                            self->showColorList(attached);
            });
    });
    QObject::connect(m_list, &QListWidget::itemClicked, m_window, [weak](QListWidgetItem* item) {
        if (const auto self = weak.lock(); self && !self->m_loading)
            catchAtBoundary(QStringLiteral("colour panel"), [&] { self->selectKey(item->data(Qt::UserRole).toString()); });
    });
    // itemChanged also fires when code sets an item's data or flags, as reloadListPane() does for
    // its items. Without the m_loading test, filling the list would be taken for renaming.
    QObject::connect(m_list, &QListWidget::itemChanged, m_window, [weak](QListWidgetItem* item) {
        if (const auto self = weak.lock(); self && !self->m_loading)
            catchAtBoundary(QStringLiteral("colour panel"), [&] {
                // renameSelectedKey() finds the old key through the current item, so the edited
                // item must be current first. Its text is already the new name, while Qt::UserRole
                // still holds the old one.
                self->m_list->setCurrentItem(item);
                self->renameSelectedKey(item->text());
            });
    });
    QObject::connect(m_addButton, &QPushButton::clicked, m_window, run("colour panel", [](ColorPanel& p) {
                         p.selectKey(p.addColorToShownList());
                     }));
    QObject::connect(m_setButton, &QPushButton::clicked, m_window,
                     run("colour panel", [](ColorPanel& p) { p.setColorOfSelectedKey(); }));
    QObject::connect(m_removeButton, &QPushButton::clicked, m_window,
                     run("colour panel", [](ColorPanel& p) { p.removeSelectedKey(); }));

    // Outlives the window: if the window is built a second time, the panel isn't registered as an
    // observer twice.
    if (!m_observing) {
        m_observing = true;
        NotificationCenter::defaultCenter().addObserver(sharedAs<ColorPanel>(), ColorList::kDidChangeNotification, QVariant(),
                                                        [weak](const Notification& n) {
                                                            if (const auto self = weak.lock())
                                                                self->listChanged(dynamic_cast<ColorList*>(n.objectRef().get()));
                                                        });
    }
    // A mode or list set before the window existed was only stored; both are applied to the new
    // widgets here.
    setMode(m_mode);
    reloadListPane();
}

QWidget* ColorPanel::window() const { return m_window; }
QColorDialog* ColorPanel::colorDialog() const { return m_dialog; }
QListWidget* ColorPanel::listWidget() const { return m_list; }
QComboBox* ColorPanel::listPopUp() const { return m_listPopUp; }

void ColorPanel::setColor(const Color& color)
{
    m_color = color;
    if (m_dialog) {
        // setCurrentColor() emits currentColorChanged. The flag makes colorChangedByUser() ignore
        // it, so nothing is posted and m_color keeps the exact value given rather than one
        // converted back from Qt.
        m_loading = true;
        m_dialog->setCurrentColor(color.toQt());
        m_loading = false;
    }
}

void ColorPanel::chooseColor(const Color& color)
{
    setColor(color);
    postChange();
}

void ColorPanel::colorChangedByUser()
{
    if (m_loading)
        return;
    m_color = Color::fromQt(m_dialog->currentColor());
    postChange();
}

void ColorPanel::postChange()
{
    // Observers hear of the change before the action is sent. Neither carries the colour;
    // receivers read it from the panel.
    const auto post = [](const std::shared_ptr<ColorPanel>& self) {
        NotificationCenter::defaultCenter().postNotificationName(kColorDidChangeNotification,
                                                                 toVariant(std::static_pointer_cast<Object>(self)));
        if (!self->m_action.isEmpty())
            Application::sendAction(self->m_action, self->m_target, self.get());
    };
    const auto self = sharedAs<ColorPanel>();
    if (m_continuous) {
        post(self);
        return;
    }
    // One announcement for the changes of one pass of the loop.
    if (m_postPending)
        return;
    // Further changes in this pass only update m_color. Three changes give one announcement, and
    // its receivers read the third colour.
    m_postPending = true;
    const std::weak_ptr<ColorPanel> weak = self;
    QTimer::singleShot(0, [weak, post] {
        if (const auto self = weak.lock()) {
            // Cleared before posting, so that a colour chosen by a receiver during the
            // announcement schedules another one instead of being dropped.
            self->m_postPending = false;
            catchAtBoundary(QStringLiteral("colour panel"), [&] { post(self); });
        }
    });
}

void ColorPanel::setMode(int mode)
{
    m_mode = mode;
    if (m_listPane)
        m_listPane->setVisible(mode == ColorListMode);
}

void ColorPanel::attachColorList(const ColorListRef& list)
{
    if (!list)
        return;
    // Attaching a list again keeps its old place and adds no second entry, but still shows it.
    if (std::find(m_attached.begin(), m_attached.end(), list) == m_attached.end())
        m_attached.push_back(list);
    showColorList(list);
}

void ColorPanel::detachColorList(const ColorListRef& list)
{
    std::erase(m_attached, list);
    // If the detached list was on show, the last one still attached takes its place: with A and B
    // attached, detaching B shows A, and detaching A as well leaves none.
    if (m_shown == list)
        m_shown = m_attached.empty() ? nullptr : m_attached.back();
    reloadListPane();
}

void ColorPanel::showColorList(const ColorListRef& list)
{
    m_shown = list;
    reloadListPane();
}

void ColorPanel::orderFront()
{
    makeWindow();
    m_window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_window->raise();
}

void ColorPanel::close()
{
    // Hiding keeps the widgets and the selection for the next orderFront().
    if (m_window)
        m_window->hide();
}

bool ColorPanel::isVisible() const { return m_window && m_window->isVisible(); }

void ColorPanel::listChanged(const ColorList* list)
{
    // The pointer is only compared, so changes to lists not on show cost no reload.
    if (list && list == m_shown.get())
        reloadListPane();
}

// Rebuilds the pop-up and the entries from the lists themselves. The selection survives by key,
// not by row, so it is lost when the selected key was removed or renamed.
void ColorPanel::reloadListPane()
{
    if (!m_list)
        return;
    m_loading = true;
    // Must be read before m_list is cleared, since the key is stored in the current item.
    const QString selected = selectedKey();
    // The attached lists first, then the saved ones, each name once.
    QStringList names;
    for (const auto& list : m_attached)
        names.append(list->name());
    for (const auto& list : ColorList::availableColorLists())
        if (!names.contains(list->name()))
            names.append(list->name());
    m_listPopUp->clear();
    m_listPopUp->addItems(names);
    m_list->clear();
    if (m_shown) {
        // indexOf() gives -1 for a shown list that is neither attached nor available, which leaves
        // the pop-up without a current entry.
        m_listPopUp->setCurrentIndex(int(names.indexOf(m_shown->name())));
        for (const QString& key : m_shown->allKeys()) {
            auto* item = new QListWidgetItem(swatch(*m_shown->colorWithKey(key)), key, m_list);
            // The visible text can be edited in place, so the key the list knows is kept
            // separately for selectedKey() and the click handler.
            item->setData(Qt::UserRole, key);
            if (m_shown->isEditable())
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            if (key == selected)
                m_list->setCurrentItem(item);
        }
    }
    const bool editable = m_shown && m_shown->isEditable();
    m_addButton->setEnabled(editable);
    m_setButton->setEnabled(editable);
    m_removeButton->setEnabled(editable);
    m_loading = false;
}

QString ColorPanel::selectedKey() const
{
    const QListWidgetItem* item = m_list ? m_list->currentItem() : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ColorPanel::selectKey(const QString& key)
{
    if (!m_shown)
        return;
    // An unknown key changes neither the selection nor the colour.
    const auto color = m_shown->colorWithKey(key);
    if (!color)
        return;
    if (m_list) {
        m_loading = true;
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->item(row)->data(Qt::UserRole).toString() == key)
                m_list->setCurrentRow(row);
        m_loading = false;
    }
    // Runs even without a window, and announces the colour just as a pick in the chooser does.
    chooseColor(*color);
}

QString ColorPanel::addColorToShownList(const QString& key)
{
    if (!m_shown || !m_shown->isEditable())
        return QString();
    QString name = key;
    // Numbering starts at 2 and takes the first free name: with "Color" and "Color 2" present, the
    // new key is "Color 3".
    if (name.isEmpty()) {
        const QString base = text("Color");
        name = base;
        for (int n = 2; m_shown->colorWithKey(name); ++n)
            name = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    m_shown->setColorForKey(m_color, name);
    return name;
}

void ColorPanel::setColorOfSelectedKey()
{
    const QString key = selectedKey();
    if (m_shown && m_shown->isEditable() && !key.isEmpty())
        m_shown->setColorForKey(m_color, key);
}

void ColorPanel::removeSelectedKey()
{
    const QString key = selectedKey();
    if (m_shown && m_shown->isEditable() && !key.isEmpty())
        m_shown->removeColorWithKey(key);
}

void ColorPanel::renameSelectedKey(const QString& key)
{
    const QString old = selectedKey();
    // A refused name is still visible in the edited item; reloading puts the old key back. Taking
    // a key already in use is refused, so another entry's colour isn't overwritten.
    if (!m_shown || !m_shown->isEditable() || old.isEmpty() || key.isEmpty() || key == old || m_shown->colorWithKey(key)) {
        reloadListPane();
        return;
    }
    // Position and colour are read before the removal makes them unreachable. Renaming Green in
    // Red, Green, Blue gives index 1; removal leaves Red, Blue, and inserting at 1 puts the new
    // key between them.
    const int index = int(m_shown->allKeys().indexOf(old));
    const Color color = *m_shown->colorWithKey(old);
    m_shown->removeColorWithKey(old);
    m_shown->insertColor(color, key, index);
    // A reload can't restore this selection, as it looks for the old key. Rows follow the order of
    // allKeys(), so the index is also the row. The flag is a plain bool that reloadListPane()
    // clears, so it is raised only after the list edits.
    m_loading = true;
    m_list->setCurrentRow(index);
    m_loading = false;
}

} // namespace platform
