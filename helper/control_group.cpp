#include "helper/control_group.h"

#include "helper/failure.h"
#include "helper/settings.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace brenx::helper {

namespace {

[[noreturn]] void cannot_join(const std::string& why)
{
    throw Failure(tunnel::helper_exit::system_error, std::string("cannot join the control group ") + CONTROL_GROUP
                                                         + ": " + why);
}

// The mount points of cgroup v2 hierarchies, from /proc/self/mountinfo: the fifth field, and the file
// system's type after the " - " that ends the optional fields. Mount points with blanks are written
// escaped there and never match a plain path, so none is taken.
std::vector<std::string> cgroup2_mounts()
{
    std::vector<std::string> mount_points;
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) {
            continue;
        }
        std::istringstream fields(line.substr(0, separator));
        std::string id, parent, device, root, mount_point;
        if (fields >> id >> parent >> device >> root >> mount_point && root == "/"
            && mount_point.find('\\') == std::string::npos) {
            mount_points.push_back(mount_point);
        }
    }
    return mount_points;
}

// The top of the first hierarchy that can be reached (a later mount may hide an earlier one).
int open_hierarchy(const std::vector<std::string>& mount_points)
{
    for (const std::string& mount_point : mount_points) {
        const int top = ::open(mount_point.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct statfs file_system {};
        if (top >= 0 && ::fstatfs(top, &file_system) == 0 && file_system.f_type == CGROUP2_SUPER_MAGIC) {
            return top;
        }
        if (top >= 0) {
            ::close(top);
        }
    }
    cannot_join("no cgroup v2 hierarchy can be opened");
}

// The group's folder, made when missing; refused unless it is root's own and only root may write it.
int own_group_folder(int top)
{
    if (::mkdirat(top, CONTROL_GROUP, 0755) != 0 && errno != EEXIST) {
        ::close(top);
        cannot_join("it cannot be made");
    }
    const int group = ::openat(top, CONTROL_GROUP, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(top);
    struct stat st {};
    if (group < 0 || ::fstat(group, &st) != 0 || st.st_uid != 0 || (st.st_mode & 022) != 0) {
        if (group >= 0) {
            ::close(group);
        }
        cannot_join("it is not a group only root may change");
    }
    return group;
}

} // namespace

void join_own_control_group()
{
    const std::vector<std::string> mount_points = cgroup2_mounts();
    if (mount_points.empty()) {
        return;
    }
    const int group = own_group_folder(open_hierarchy(mount_points));
    const int procs = ::openat(group, "cgroup.procs", O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    ::close(group);
    const std::string pid = std::to_string(::getpid());
    const bool joined = procs >= 0 && ::write(procs, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    if (procs >= 0) {
        ::close(procs);
    }
    if (!joined) {
        cannot_join("the helper cannot move itself into it");
    }
}

} // namespace brenx::helper
