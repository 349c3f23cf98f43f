#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"
#include "tunnel/windows_client.h"
#include "vantrel/vantrel.h"

namespace brenx {

QString configuration_problem(const QByteArray& bytes)
{
    try {
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        tunnel::require_windows_client_reads(text);
        vantrel::Vantrel model("downloaded");
        model.read_data(text);
        tunnel::require_usable(model);
        return {};
    } catch (const std::exception& error) { // the rules' refusals and the model's errors alike
        return QString::fromUtf8(error.what());
    }
}

} // namespace brenx
