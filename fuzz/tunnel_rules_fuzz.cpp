// Feeds arbitrary bytes to the tunnel rules as a configuration. Aborts when a configuration the rules
// accept is rebuilt into a file that does not read back, through the model and the rules, as the same
// checked settings, or that holds a setting outside the allow-list. Only the rules' and the model's own
// errors count as a refusal: any other exception escapes and is reported as a crash.

#include "fuzz/check.h"
#include "tunnel/rules.h"

#include <set>
#include <string>

namespace {

using fuzz::check;
using namespace brenx::tunnel;

const std::set<std::string> ALLOWED{"PrivateKey", "Address",   "DNS",          "MTU",
                                    "ListenPort", "PublicKey", "PresharedKey", "AllowedIPs",
                                    "Endpoint",   "PersistentKeepalive"};

void check_allowed(const vantrel::SectionRecord& record)
{
    for (const auto& [name, value] : record) {
        check(ALLOWED.count(name) == 1, "a setting outside the allow-list was written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckedConfiguration checked;
    try {
        checked = check_configuration(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const RuleError&) {
        return 0; // refused: nothing is written
    } catch (const vantrel::ValueError&) {
        return 0;
    } catch (const vantrel::KeyError&) {
        return 0;
    } // anything else (out_of_range, length_error, ...) is a fault and ends the run

    const std::string rebuilt = render(checked);
    CheckedConfiguration again;
    try {
        again = check_configuration(rebuilt);
    } catch (const RuleError&) {
        check(false, "a rebuilt file is refused when read back");
    }
    check(again == checked, "a rebuilt file reads back as other settings");

    vantrel::Vantrel model("rebuilt");
    model.read_data(rebuilt);
    check_allowed(model.get_interface());
    for (const auto& [key, record] : model.get_peer_records(true)) {
        check_allowed(record);
    }
    return 0;
}
