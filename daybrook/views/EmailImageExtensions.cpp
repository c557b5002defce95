/*
 * Asks the address book for a picture first and falls back to one named image, so a missing
 * plug-in and a record without a picture end the same way.
 */
#include "daybrook/views/EmailImageExtensions.h"

#include "daybrook/interchange/DyABSupport.h"
#include "platform/ui/Image.h"

namespace EmailImageExtensions {

std::shared_ptr<DyABSupport> addressbookSupport()
{
    return DyABSupport::sharedAddressBook();
}

std::shared_ptr<platform::Image> addressBookImage(const QString& text)
{
    if (const auto addressBook = addressbookSupport())
        if (auto picture = addressBook->imageForID(text))
            return picture;
    return emailImage(text);
}

std::shared_ptr<platform::Image> emailImage(const QString&)
{
    return platform::Image::imageNamed(QStringLiteral("Person"));
}

} // namespace EmailImageExtensions
