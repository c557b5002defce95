#pragma once

#include <QString>
#include <memory>

class DyABSupport;

namespace platform {
class Image;
}

// Pictures of a text that is an e-mail address or an address-book record
// id: the address book's picture when the Address Book plug-in is installed
// and has one, else the "Person" image.
namespace EmailImageExtensions {

// The installed Address Book plug-in, or nothing.
std::shared_ptr<DyABSupport> addressbookSupport();
// The plug-in's picture of the record the text finds, else emailImage.
std::shared_ptr<platform::Image> addressBookImage(const QString& text);
// The picture of a person: the "Person" image, whatever the text (no
// folders of pictures are searched); nothing without that image.
std::shared_ptr<platform::Image> emailImage(const QString& text);

} // namespace EmailImageExtensions
