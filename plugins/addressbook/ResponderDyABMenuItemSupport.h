#pragma once

namespace AddressBookPlugIn {

// The actions of the address book's menu items, answered by every
// responder, so that an item without a target works from whichever view
// shows the menu: "abURLSelected:", "abOpenInAddressBook:",
// "abAddToAddressBook:", "abCopyAddressLabel:", "abAIMSelected:",
// "abPhoneSelected:" and "abEmailSelected:". Each takes the chosen menu item
// as sender. Main thread only.
namespace ResponderDyABMenuItemSupport {

// Makes every responder answer the actions; once is enough.
void registerActions();

} // namespace ResponderDyABMenuItemSupport
} // namespace AddressBookPlugIn
