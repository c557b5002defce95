#pragma once

#include <QString>

namespace platform {

// A system library opened when it is first needed rather than at the
// program's start: a library the program links is mapped and bound before
// its first window, with everything it depends on, whether it is used or
// not. A library opened here stays open until the process ends.
class LoadedLibrary {
public:
    // The library of that file name (its soname, "libcurl.so.4"), opened on
    // the first call and the same object after; nothing when it cannot be
    // opened (the reason in *error). Any thread.
    static const LoadedLibrary* named(const char* fileName, QString* error = nullptr);

    // The function of that name in the library, as a pointer of the given
    // type; false (the pointer null, the reason in *error) when it has none.
    template <class Function> bool find(const char* name, Function*& function, QString* error = nullptr) const
    {
        function = reinterpret_cast<Function*>(symbol(name, error));
        return function != nullptr;
    }

private:
    explicit LoadedLibrary(void* handle) : m_handle(handle) {}
    void* symbol(const char* name, QString* error) const;

    void* m_handle;
};

} // namespace platform
