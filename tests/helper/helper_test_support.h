#pragma once

// Small fixtures for the helper's plain rules: configurations from a few lines, and the exit status a
// check ends with.

#include "helper/failure.h"
#include "tunnel/rules.h"

#include <functional>
#include <string>

namespace brenx::helper::test {

// A key of the right form (already clamped), and one that no interface can hold.
inline const std::string PRIVATE_KEY = "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=";
inline const std::string PUBLIC_KEY = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";

// A configuration with `interface_lines` (and PRIVATE_KEY, when they hold no PrivateKey and `with_key`)
// and one peer with `allowed_ips` and `endpoint`.
inline tunnel::CheckedConfiguration configuration(const std::string& interface_lines, const std::string& allowed_ips,
                                                  const std::string& endpoint = "198.51.100.1:51820",
                                                  bool with_key = true)
{
    const bool add_key = with_key && interface_lines.find("PrivateKey") == std::string::npos;
    return tunnel::check_configuration("[Interface]\n" + (add_key ? "PrivateKey = " + PRIVATE_KEY + "\n" : "")
                                       + interface_lines + "\n[Peer]\nPublicKey = " + PUBLIC_KEY
                                       + "\nAllowedIPs = " + allowed_ips + "\nEndpoint = " + endpoint + "\n");
}

// The status of the Failure `check` throws; ok when it throws none.
inline int status_of(const std::function<void()>& check)
{
    try {
        check();
    } catch (const Failure& failure) {
        return failure.status;
    }
    return tunnel::helper_exit::ok;
}

} // namespace brenx::helper::test
