#include "platform/ui/PopUpButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"

#include <QComboBox>
#include <QPixmap>

namespace platform {

namespace {

// Where an item keeps its tag.
constexpr int kTagRole = Qt::UserRole + 1;
// Where an item keeps the value it stands for and its image.
constexpr int kRepresentedObjectRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
// How QComboBox marks its separators.
constexpr int kSeparatorRole = Qt::AccessibleDescriptionRole;

} // namespace

PopUpButton::PopUpButton(const Rect& frame) : HostedView(new QComboBox, frame)
{
    QObject::connect(comboBox(), qOverload<int>(&QComboBox::activated), comboBox(), [this](int) {
        runFromWidget(QStringLiteral("pop-up button action"), [this] { sendAction(); });
    });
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
    setTagOfItemAtIndex(tag, numberOfItems() - 1);
}

void PopUpButton::addItemsWithTitles(const QStringList& titles)
{
    if (comboBox())
        comboBox()->addItems(titles);
}

void PopUpButton::insertItemWithTitle(const QString& title, int index)
{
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
    for (int i = 0; i < numberOfItems(); ++i)
        titles.append(itemTitleAtIndex(i));
    return titles;
}

int PopUpButton::indexOfItemWithTitle(const QString& title) const
{
    return comboBox() ? comboBox()->findText(title, Qt::MatchExactly) : -1;
}

void PopUpButton::selectItemAtIndex(int index)
{
    if (comboBox() && !isSeparatorItemAtIndex(index))
        comboBox()->setCurrentIndex(index);
}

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

bool PopUpButton::isSeparatorItemAtIndex(int index) const
{
    return comboBox() && index >= 0 && index < comboBox()->count()
           && comboBox()->itemData(index, kSeparatorRole).toString() == QLatin1String("separator");
}

void PopUpButton::setImageOfItemAtIndex(const std::shared_ptr<Image>& image, int index)
{
    if (!comboBox() || index < 0 || index >= comboBox()->count())
        return;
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

void PopUpButton::chooseItemAtIndex(int index)
{
    if (!comboBox() || index < 0 || index >= comboBox()->count() || isSeparatorItemAtIndex(index))
        return;
    comboBox()->setCurrentIndex(index);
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
    comboBox()->setStyleSheet(position == ArrowPosition::NoArrow
                                  ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"
                                                   " QComboBox::down-arrow { image: none; }")
                                  : QString());
}

} // namespace platform
