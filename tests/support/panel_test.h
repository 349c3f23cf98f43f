#pragma once

// What every panel and window test starts from: a fresh home folder with an empty data folder, the
// recording fake client, message boxes answered by the test, and the diagnostic lines caught in `lines`.
// A panel is built on `make_tunnels()`, the tunnels' state over that client with its questions in boxes.

#include "brenx/box_prompts.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/tunnels.h"
#include "brenx/message_box.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace test_support {

class PanelTest : public QObject {
protected:
    // From a test's init().
    void set_up()
    {
        home = std::make_unique<HomeDir>();
        client = std::make_unique<FakeTunnelClient>();
        brenx::MessageBox::enable_test_answers(true);
        lines.clear();
        brenx::set_diagnostic_sink([this](const QString& line) { lines.append(line); });
    }

    // Usable configurations of these file names in the data folder.
    void write_valid_configs(const QStringList& config_names) const
    {
        for (const QString& name : config_names) {
            home->write(name, VALID_CONFIG);
        }
    }

    // The tunnels over `client` as it is now, once per test.
    brenx::Tunnels& make_tunnels()
    {
        tunnels = std::make_unique<brenx::Tunnels>(*client, prompts);
        return *tunnels;
    }

    // From a test's cleanup(), once its panel or window has gone.
    void tear_down()
    {
        brenx::set_diagnostic_sink({});
        tunnels.reset();
        client.reset();
        home.reset();
    }

    std::unique_ptr<HomeDir> home;
    std::unique_ptr<FakeTunnelClient> client;
    brenx::BoxPrompts prompts{nullptr};
    std::unique_ptr<brenx::Tunnels> tunnels;
    QStringList lines;
};

} // namespace test_support
