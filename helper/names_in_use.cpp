#include "helper/names_in_use.h"

#include <fstream>
#include <sys/stat.h>

namespace brenx::helper {

std::optional<long> interface_index(const std::string& name)
{
    std::ifstream file("/sys/class/net/" + name + "/ifindex");
    long index = 0;
    if (!(file >> index)) {
        return std::nullopt;
    }
    return index;
}

bool dns_record_exists(const std::string& name)
{
    for (const std::string& record : {"/run/resolvconf/interfaces/" + name, "/run/resolvconf/interface/" + name,
                                      "/run/resolvconf/interface/tun." + name}) {
        struct stat st {};
        if (::lstat(record.c_str(), &st) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace brenx::helper
