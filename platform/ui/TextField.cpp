#include "platform/ui/TextField.h"

#include "platform/ui/QtFont.h"

#include <QLineEdit>

namespace platform {

TextField::TextField(const Rect& frame) : HostedView(new QLineEdit, frame)
{
    QObject::connect(lineEdit(), &QLineEdit::returnPressed, lineEdit(),
                     [this] { runFromWidget(QStringLiteral("text field action"), [this] { sendAction(); }); });
}

QLineEdit* TextField::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString TextField::stringValue() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

void TextField::setStringValue(const QString& text)
{
    if (lineEdit())
        lineEdit()->setText(text);
}

bool TextField::isEditable() const
{
    return lineEdit() && !lineEdit()->isReadOnly();
}

void TextField::setEditable(bool editable)
{
    if (lineEdit())
        lineEdit()->setReadOnly(!editable);
}

void TextField::setPlaceholderString(const QString& text)
{
    if (lineEdit())
        lineEdit()->setPlaceholderText(text);
}

void TextField::setFont(const Font& font)
{
    if (lineEdit())
        lineEdit()->setFont(QtFont::toQFont(font));
}

} // namespace platform
