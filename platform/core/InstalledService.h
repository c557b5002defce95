#pragma once

#include <memory>

namespace platform {

// The one installed instance of a service that another layer provides (the
// download plug-in, the publishing controller, the network manager): the
// provider installs it at start, callers ask for it and do without when
// nothing is installed. Tests install doubles.
template <class Service> class InstalledService {
public:
    static std::shared_ptr<Service> get() { return slot(); }
    static void install(std::shared_ptr<Service> service) { slot() = std::move(service); }

private:
    static std::shared_ptr<Service>& slot()
    {
        static std::shared_ptr<Service> service;
        return service;
    }
};

} // namespace platform
