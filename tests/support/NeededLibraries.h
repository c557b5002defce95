#pragma once

#include <QStringList>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

// The names of the libraries that the shared object holding the address
// (its DT_NEEDED entries) asks the loader for at the start: a test that a
// library leaves a heavy dependency to be opened when it is first needed.
inline QStringList neededLibrariesOf(const void* address)
{
    Dl_info info{};
    if (!::dladdr(address, &info))
        return {};
    struct Search {
        const void* base;
        QStringList needed;
    } search{info.dli_fbase, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (object->dlpi_addr != reinterpret_cast<ElfW(Addr)>(s->base))
                return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = object->dlpi_phdr[i];
                if (header.p_type != PT_DYNAMIC)
                    continue;
                // The loader has made the table's addresses absolute.
                const auto* dynamic = reinterpret_cast<const ElfW(Dyn)*>(object->dlpi_addr + header.p_vaddr);
                const char* strings = nullptr;
                for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_STRTAB)
                        strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
                for (const ElfW(Dyn)* d = dynamic; strings && d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_NEEDED)
                        s->needed.append(QString::fromLatin1(strings + d->d_un.d_val));
                return 1;
            }
            return 0;
        },
        &search);
    return search.needed;
}
