// A click on a row's switch until its tunnel runs, through the installed client: the window checks the
// file, pkexec asks polkit, the helper rebuilds the configuration and runs wg-quick. The click returns
// once the tunnel is up. Prints the milliseconds of each click, one a line; run by tunnel_start_bench.sh
// as an ordinary user inside a network namespace, with HOME holding bench.conf.
// Usage: tunnel_start_bench RUNS

#include "brenx/box_prompts.h"
#include "brenx/conf_manager.h"
#include "brenx/core/tunnels.h"
#include "brenx/message_box.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/toggle_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    brenx::MessageBox::enable_test_answers(true);
    const auto client = brenx::make_tunnel_client();
    brenx::BoxPrompts prompts(nullptr);
    brenx::Tunnels tunnels(*client, prompts);
    brenx::ConfManager panel(tunnels);
    brenx::ToggleButton* toggle = brenx::ConfManager::switch_of(panel.row(panel.config_names().at(0)));
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        toggle->click();
        const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!brenx::MessageBox::asked().isEmpty() || !QFileInfo::exists("/sys/class/net/bench")) {
            std::fprintf(stderr, "the tunnel did not start: %s\n",
                         qPrintable(brenx::MessageBox::asked().value(0).text));
            return 1;
        }
        std::printf("%.1f\n", milliseconds);
        toggle->click();
    }
    return 0;
}
