/*
 * Keeps the items of a pop-up button in a Qt combo box, with each item's tag, value, image and
 * action stored in the item's own data roles, so they travel with the item when others are
 * inserted or removed before it. When the user opens the list, validateItems first brings the
 * enabled states up to date. A choice then arrives as Qt's activated signal and goes through
 * itemActivated, which sends either the button's action or the item's own. Selecting in code only
 * moves the current index, which does not raise that signal.
 */
#include "platform/ui/PopUpButton.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtFont.h"

#include <QComboBox>
#include <QPixmap>
#include <QStandardItemModel>

namespace platform {

namespace {

// Where an item keeps its tag.
constexpr int kTagRole = Qt::UserRole + 1;
// Where an item keeps the value it stands for and its image.
constexpr int kRepresentedObjectRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
// Where an item with an action of its own keeps it and its target.
constexpr int kActionRole = Qt::UserRole + 4;
// The target is stored as a plain integer made from the pointer, so the item neither owns it nor
// notices its end.
constexpr int kTargetRole = Qt::UserRole + 5;
// How QComboBox marks its separators.
constexpr int kSeparatorRole = Qt::AccessibleDescriptionRole;

// A combo box that lets its owner look at the items before its list opens.
class ValidatingComboBox : public QComboBox {
public:
    std::function<void()> willShowPopup;
    // Qt calls this virtual when the list is about to open. The hook must run before the base call
    // so that the list appears with fresh enabled states.
    void showPopup() override
    {
        if (willShowPopup)
            willShowPopup();
        QComboBox::showPopup();
    }
};

} // namespace

PopUpButton::PopUpButton(const Rect& frame) : HostedView(new ValidatingComboBox, frame)
{
    // The cast holds because the constructor has just handed a ValidatingComboBox to the base
    // class.
    static_cast<ValidatingComboBox*>(comboBox())->willShowPopup = [this] {
        runFromWidget(QStringLiteral("pop-up button validation"), [this] { validateItems(); });
    };
    // Qt reports the index change before it reports the activation, so itemActivated already finds
    // the old selection in m_previousIndex. With item 1 selected and item 4 picked, this leaves
    // previous 1 and current 4.
    QObject::connect(comboBox(), &QComboBox::currentIndexChanged, comboBox(), [this](int index) {
        m_previousIndex = m_currentIndex;
        m_currentIndex = index;
    });
    // Qt raises activated for a user's choice even when the same item is picked again, so the
    // action is sent then too.
    QObject::connect(comboBox(), qOverload<int>(&QComboBox::activated), comboBox(), [this](int index) {
        runFromWidget(QStringLiteral("pop-up button action"), [this, index] { itemActivated(index); });
    });
}

// Action and target are copied out of the item before anything is sent, so the receiver may
// rebuild the list.
void PopUpButton::itemActivated(int index)
{
    const QString action = actionOfItemAtIndex(index);
    if (action.isEmpty()) {
        sendAction();
        return;
    }
    auto* target = reinterpret_cast<Responder*>(comboBox()->itemData(index, kTargetRole).value<quintptr>());
    // The selection goes back only if this choice moved it: with previous 1 and current 4,
    // choosing 4 returns to 1. If nothing was selected before, previous is -1 and the selection is
    // cleared again. This precedes sendAction, so a selection made by the action stays.
    if (m_currentIndex == index && m_previousIndex != index)
        selectItemAtIndex(m_previousIndex);
    Application::sendAction(action, target, this);
}

void PopUpButton::setActionOfItemAtIndex(const QString& action, Responder* target, int index)
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return;
    // An empty action clears both roles together, so no target stays behind without its action.
    comboBox()->setItemData(index, action.isEmpty() ? QVariant() : QVariant(action), kActionRole);
    comboBox()->setItemData(index, action.isEmpty() ? QVariant() : QVariant::fromValue(quintptr(target)), kTargetRole);
}

QString PopUpButton::actionOfItemAtIndex(int index) const
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return QString();
    return comboBox()->itemData(index, kActionRole).toString();
}

// Works through QComboBox's default item model; with another kind of model nothing happens.
// Separators are skipped because Qt keeps them disabled and enabling one would make it selectable.
void PopUpButton::setEnabledOfItemAtIndex(bool enabled, int index)
{
    auto* model = comboBox() ? qobject_cast<QStandardItemModel*>(comboBox()->model()) : nullptr;
    if (QStandardItem* item = model && !isSeparatorItemAtIndex(index) ? model->item(index) : nullptr)
        item->setEnabled(enabled);
}

bool PopUpButton::isEnabledItemAtIndex(int index) const
{
    auto* model = comboBox() ? qobject_cast<QStandardItemModel*>(comboBox()->model()) : nullptr;
    const QStandardItem* item = model ? model->item(index) : nullptr;
    return item && item->isEnabled() && !isSeparatorItemAtIndex(index);
}

// Items without an action of their own keep the state they have. For the others the answer
// replaces any state set through setEnabledOfItemAtIndex, which therefore lasts only until the
// next validation.
void PopUpButton::validateItems()
{
    for (int index = 0; index < numberOfItems(); ++index) {
        const QString action = actionOfItemAtIndex(index);
        if (action.isEmpty())
            continue;
        // A temporary menu item carries the title, action, target, tag and value, so a validator
        // written for menus can judge the entry in the same way.
        MenuItem item(itemTitleAtIndex(index), action);
        item.setTarget(reinterpret_cast<Responder*>(comboBox()->itemData(index, kTargetRole).value<quintptr>()));
        item.setTag(tagOfItemAtIndex(index));
        item.setRepresentedObject(representedObjectOfItemAtIndex(index));
        setEnabledOfItemAtIndex(Application::validateMenuItem(item), index);
    }
}

QComboBox* PopUpButton::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

void PopUpButton::removeAllItems()
{
    if (comboBox())
        comboBox()->clear();
}

void PopUpButton::addItemWithTitle(const QString& title)
{
    if (comboBox())
        comboBox()->addItem(title);
}

void PopUpButton::addItemWithTitle(const QString& title, int tag)
{
    addItemWithTitle(title);
    // The new item is the last one. Without a combo box the index is -1 and the tag is dropped.
    setTagOfItemAtIndex(tag, numberOfItems() - 1);
}

void PopUpButton::addItemsWithTitles(const QStringList& titles)
{
    if (comboBox())
        comboBox()->addItems(titles);
}

void PopUpButton::insertItemWithTitle(const QString& title, int index)
{
    // Qt would move an index outside the range to the nearest end; here such an insertion is
    // ignored.
    if (comboBox() && index >= 0 && index <= comboBox()->count())
        comboBox()->insertItem(index, title);
}

void PopUpButton::removeItemAtIndex(int index)
{
    if (comboBox())
        comboBox()->removeItem(index);
}

int PopUpButton::numberOfItems() const
{
    return comboBox() ? comboBox()->count() : 0;
}

QString PopUpButton::itemTitleAtIndex(int index) const
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return QString();
    return comboBox()->itemText(index);
}

void PopUpButton::setItemTitleAtIndex(const QString& title, int index)
{
    if (comboBox() && index >= 0 && index < comboBox()->count())
        comboBox()->setItemText(index, title);
}

QStringList PopUpButton::itemTitles() const
{
    QStringList titles;
    // Separators are included, so positions in the result match item indexes.
    for (int i = 0; i < numberOfItems(); ++i)
        titles.append(itemTitleAtIndex(i));
    return titles;
}

// With several equal titles the first one is found.
int PopUpButton::indexOfItemWithTitle(const QString& title) const
{
    return comboBox() ? comboBox()->findText(title, Qt::MatchExactly) : -1;
}

void PopUpButton::selectItemAtIndex(int index)
{
    // An index of -1 is passed on and clears the selection.
    if (comboBox() && !isSeparatorItemAtIndex(index))
        comboBox()->setCurrentIndex(index);
}

// An unknown title gives -1 and so clears the selection, whereas selectItemWithTag leaves it alone
// for an unknown tag.
void PopUpButton::selectItemWithTitle(const QString& title)
{
    selectItemAtIndex(indexOfItemWithTitle(title));
}

int PopUpButton::indexOfSelectedItem() const
{
    return comboBox() ? comboBox()->currentIndex() : -1;
}

QString PopUpButton::titleOfSelectedItem() const
{
    return itemTitleAtIndex(indexOfSelectedItem());
}

int PopUpButton::tagOfItemAtIndex(int index) const
{
    return comboBox() && index >= 0 && index < comboBox()->count() ? comboBox()->itemData(index, kTagRole).toInt() : 0;
}

void PopUpButton::setTagOfItemAtIndex(int tag, int index)
{
    if (comboBox() && index >= 0 && index < comboBox()->count())
        comboBox()->setItemData(index, tag, kTagRole);
}

// Items never given a tag read as 0, so a search for 0 can find one of those.
int PopUpButton::indexOfItemWithTag(int tag) const
{
    for (int index = 0; comboBox() && index < comboBox()->count(); ++index)
        if (tagOfItemAtIndex(index) == tag)
            return index;
    return -1;
}

bool PopUpButton::selectItemWithTag(int tag)
{
    const int index = indexOfItemWithTag(tag);
    if (index < 0)
        return false;
    selectItemAtIndex(index);
    return true;
}

int PopUpButton::selectedTag() const
{
    const int index = indexOfSelectedItem();
    // The index is checked first because tagOfItemAtIndex would answer 0 for no selection, the
    // same as for an untagged item.
    return index < 0 ? -1 : tagOfItemAtIndex(index);
}

void PopUpButton::addSeparatorItem()
{
    insertSeparatorItem(numberOfItems());
}

void PopUpButton::insertSeparatorItem(int index)
{
    if (comboBox() && index >= 0 && index <= comboBox()->count())
        comboBox()->insertSeparator(index);
}

// Recognises the mark that QComboBox::insertSeparator leaves on the item.
bool PopUpButton::isSeparatorItemAtIndex(int index) const
{
    return comboBox() && index >= 0 && index < comboBox()->count()
           && comboBox()->itemData(index, kSeparatorRole).toString() == QLatin1String("separator");
}

void PopUpButton::setImageOfItemAtIndex(const std::shared_ptr<Image>& image, int index)
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return;
    // The Image itself is kept beside the icon, since imageOfItemAtIndex could not get it back
    // from a QIcon. Setting nullptr clears both.
    comboBox()->setItemData(index, QVariant::fromValue(image), kImageRole);
    comboBox()->setItemIcon(index, image ? QIcon(QPixmap::fromImage(image->pixels())) : QIcon());
}

std::shared_ptr<Image> PopUpButton::imageOfItemAtIndex(int index) const
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return nullptr;
    return comboBox()->itemData(index, kImageRole).value<std::shared_ptr<Image>>();
}

void PopUpButton::setRepresentedObjectOfItemAtIndex(const QVariant& object, int index)
{
    if (comboBox() && index >= 0 && index < comboBox()->count())
        comboBox()->setItemData(index, object, kRepresentedObjectRole);
}

QVariant PopUpButton::representedObjectOfItemAtIndex(int index) const
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return QVariant();
    return comboBox()->itemData(index, kRepresentedObjectRole);
}

int PopUpButton::indexOfItemWithRepresentedObject(const QVariant& object) const
{
    for (int index = 0; comboBox() && index < comboBox()->count(); ++index)
        if (representedObjectOfItemAtIndex(index).isValid() && representedObjectOfItemAtIndex(index) == object)
            return index;
    return -1;
}

QVariant PopUpButton::representedObjectOfSelectedItem() const
{
    return representedObjectOfItemAtIndex(indexOfSelectedItem());
}

// Validation comes first so that the check below uses current states; separators and disabled
// items are then refused.
void PopUpButton::chooseItemAtIndex(int index)
{
    validateItems();
    if (!comboBox() || index < 0 || index >= comboBox()->count() || !isEnabledItemAtIndex(index))
        return;
    comboBox()->setCurrentIndex(index);
    // setCurrentIndex alone does not raise activated, so it is emitted by hand and the choice
    // takes the same path as the user's. The index must be set before this, as itemActivated
    // relies on the recorded previous selection.
    emit comboBox()->activated(index);
}

bool PopUpButton::isBordered() const
{
    return comboBox() && comboBox()->hasFrame();
}

void PopUpButton::setBordered(bool bordered)
{
    if (comboBox())
        comboBox()->setFrame(bordered);
}

void PopUpButton::setFont(const Font& font)
{
    m_font = font;
    if (comboBox())
        comboBox()->setFont(QtFont::toQFont(font));
}

void PopUpButton::setArrowPosition(ArrowPosition position)
{
    m_arrowPosition = position;
    if (!comboBox())
        return;
    // The style sheet is replaced as a whole, so any other rules set on the combo box are lost.
    // Both positions that show an arrow clear it and look alike.
    comboBox()->setStyleSheet(position == ArrowPosition::NoArrow
                                  ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"
                                                   " QComboBox::down-arrow { image: none; }")
                                  : QString());
}

} // namespace platform
