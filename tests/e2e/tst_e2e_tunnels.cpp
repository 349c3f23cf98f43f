// Runs inside the client's network namespace set up by run_e2e.sh, with HOME holding tunA.conf (a full
// tunnel) and tunB.conf in its data folder, and drives the program's own window over the Linux client.

#include "brenx/conf_manager.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/toggle_button.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace brenx;

namespace {

QString run(const QString& program, const QStringList& arguments, int* exit_code = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exit_code != nullptr) {
        *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAll());
}

QStringList running_tunnels()
{
    QStringList names = run("wg", {"show", "interfaces"}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// The first packets wait for the handshake, so a few tries are allowed.
bool peer_answers_ping()
{
    const QString peer = QString::fromLocal8Bit(qgetenv("E2E_PEER"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        int code = 0;
        run("ping", {"-c", "1", "-W", "2", peer}, &code);
        if (code == 0) {
            return true;
        }
    }
    return false;
}

ToggleButton* switch_for(const MainWindow& window, const QString& file_name)
{
    for (const auto& [name, row] : window.conf_manager->config_buttons) {
        if (name == file_name) {
            return ConfManager::switch_of(row);
        }
    }
    return nullptr;
}

QString boxes()
{
    QStringList texts;
    for (const auto& box : MessageBox::asked()) {
        texts.append(box.title + ": " + box.text);
    }
    return texts.join(" | ");
}

} // namespace

class TestE2eTunnels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        MessageBox::enable_test_answers(true);
        client = make_tunnel_client();
    }

    void cleanup()
    {
        for (const QString& name : running_tunnels()) {
            run("ip", {"link", "delete", "dev", name});
        }
    }

    void startupSweepStopsOwnLeftoverAndKeepsOthers()
    {
        int code = 0;
        const QString own = run("wg-quick", {"up", QDir::homePath() + "/.brenx/tunA.conf"}, &code);
        QVERIFY2(code == 0, qPrintable(own));
        const QString other = run("wg-quick", {"up", QString::fromLocal8Bit(qgetenv("E2E_OTHER_CONF"))}, &code);
        QVERIFY2(code == 0, qPrintable(other));
        QCOMPARE(running_tunnels(), (QStringList{"othertun", "tunA"}));

        MainWindow window(*client);
        QCOMPARE(running_tunnels(), QStringList{"othertun"});
    }

    void turningAOnReachesThePeer()
    {
        MainWindow window(*client);
        switch_for(window, "tunA.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QCOMPARE(running_tunnels(), QStringList{"tunA"});
        QVERIFY(peer_answers_ping());
    }

    void turningBOnStopsAFirst()
    {
        MainWindow window(*client);
        switch_for(window, "tunA.conf")->click();
        switch_for(window, "tunB.conf")->click();
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(boxes()));
        QVERIFY(!switch_for(window, "tunA.conf")->isChecked());
        QVERIFY(switch_for(window, "tunB.conf")->isChecked());
        QCOMPARE(running_tunnels(), QStringList{"tunB"});
        QVERIFY(peer_answers_ping());
    }

    void closingWithYesStopsTheTunnel()
    {
        MainWindow window(*client);
        window.show();
        switch_for(window, "tunA.conf")->click();
        QCOMPARE(running_tunnels(), QStringList{"tunA"});
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        QVERIFY(window.close());
        QVERIFY2(MessageBox::asked().size() == 1, qPrintable(boxes()));
        QCOMPARE(running_tunnels(), QStringList{});
    }

private:
    std::unique_ptr<TunnelClient> client;
};

QTEST_MAIN(TestE2eTunnels)
#include "tst_e2e_tunnels.moc"
