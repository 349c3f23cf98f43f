#pragma once

// A working configuration for the rules' tests, and its keys.

#include <ostream>
#include <string>

namespace tunnel_test {

inline const std::string PRIVATE_KEY = "yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=";
inline const std::string PUBLIC_KEY = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";

// With `interface_extra` added to its interface (from line 4) and `peer_extra` to its peer (from line 8
// when `interface_extra` is one line or none).
inline std::string configuration(const std::string& interface_extra, const std::string& peer_extra = "")
{
    return "[Interface]\nPrivateKey = " + PRIVATE_KEY + "\nAddress = 10.0.0.2/32\n" + interface_extra
           + "\n[Peer]\nPublicKey = " + PUBLIC_KEY + "\nAllowedIPs = 0.0.0.0/0\n" + peer_extra;
}

// One row of a table of configurations: what it shows, its bytes, and the refusal expected (empty where
// none is).
struct ConfigurationCase {
    const char* what;
    std::string bytes;
    std::string refusal;
};

inline std::ostream& operator<<(std::ostream& out, const ConfigurationCase& c)
{
    return out << c.what;
}

} // namespace tunnel_test
