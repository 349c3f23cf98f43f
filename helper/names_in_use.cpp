/*
 * Each question is answered from the file system alone, in /sys, /run and the administrator's
 * folder, without running a tool.
 */
#include "helper/names_in_use.h"

#include "helper/settings.h"

#include <fstream>
#include <sys/stat.h>

namespace brenx::helper {

namespace {

bool path_exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still takes the name. Any failure,
    // not just a missing file, reads as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::optional<long> interface_index(const std::string& name)
{
    std::ifstream file("/sys/class/net/" + name + "/ifindex");
    long index = 0;
    if (!(file >> index)) {
        return std::nullopt;
    }
    return index;
}

bool administrator_configures(const std::string& name)
{
    return path_exists(std::string(ADMINISTRATOR_TUNNELS) + "/" + name + ".conf");
}

bool dns_record_exists(const std::string& name)
{
    return path_exists("/run/resolvconf/interfaces/" + name) || path_exists("/run/resolvconf/interface/" + name)
           || path_exists("/run/resolvconf/interface/tun." + name);
}

} // namespace brenx::helper
