// brenx.ini: what the program writes reads back, and anything else gives way to the defaults.

#include "brenx/core/diagnostics.h"
#include "brenx/core/recent_tunnels.h"
#include "brenx/core/settings.h"
#include "support/home_dir.h"

#include <QFile>
#include <QFileDevice>
#include <QTest>

// Lets a Settings value travel in a QVariant, which the data columns and QFETCH need. The macro
// has to stand outside any namespace, hence the full type name.
Q_DECLARE_METATYPE(brenx::Settings)

namespace {

// The exact bytes written for default settings, order of keys included; a new option changes this
// text too.
const QByteArray DEFAULTS = "[BRENX]\nreconnect_last_tunnel=false\nnotifications=true\nlast_tunnel=\nrecent_tunnels=\n";

// Gives t0.conf up to t(count-1).conf, so tunnel_files(10) ends with t9.conf.
QStringList tunnel_files(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QString("t%1.conf").arg(i));
    }
    return names;
}

QByteArray file_bytes(const QString& path)
{
    // The text for a failed open equals no expected content, so a missing file cannot pass for an
    // empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home_ = std::make_unique<test_support::HomeDir>();
        brenx::set_diagnostic_sink([](const QString&) {});
    }
    void cleanup()
    {
        // One test installs a sink that refers to its local list, which is gone by now. Cleanup
        // runs after a failed check as well, so no later line can reach that list.
        brenx::set_diagnostic_sink({});
        home_.reset();
    }

    void missing_file_gives_defaults_and_writes_nothing()
    {
        QCOMPARE(brenx::load_settings(), brenx::Settings{});
        QVERIFY(!QFile::exists(settings_path()));
    }

    // The list a start leaves stays one the settings file reads back: the latest first, each tunnel once,
    // at most ten (a list the reader refuses would reset every option to its default).
    void most_recent_tunnels_stay_readable()
    {
        QStringList recent;
        // After the first twelve names the list is t11 down to t2, with t0 and t1 pushed out. Then
        // t3 moves to the front, and t11 moves ahead of it, which leaves t11, t3, t10 to t4, t2.
        for (const QString& name : tunnel_files(12) + QStringList{"t3.conf", "t11.conf"}) {
            recent = brenx::with_most_recent(recent, name);
        }
        QCOMPARE(recent, (QStringList{"t11.conf", "t3.conf", "t10.conf", "t9.conf", "t8.conf", "t7.conf", "t6.conf",
                                      "t5.conf", "t4.conf", "t2.conf"}));
        const brenx::Settings settings{false, true, {}, recent};
        // parse_settings gives an optional, so a text it refuses would show here as no value, not
        // as defaults.
        QCOMPARE(brenx::parse_settings(brenx::settings_text(settings)), std::optional<brenx::Settings>(settings));
    }

    // The tray's short menu: the tunnel that is on first, even before a start has made it recent, then the
    // recent ones whose files are still listed, then the list's own order, ten in all.
    void tunnels_to_offer_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("offered");
        // gone.conf is recent but no longer listed, so it is dropped; t1.conf comes before t0.conf
        // because it is recent, against the list's order.
        QTest::newRow("nothing on") << QString() << QStringList{"gone.conf", "t1.conf"}
                                    << QStringList{"t0.conf", "t1.conf"} << QStringList{"t1.conf", "t0.conf"};
        // on.conf takes the first of ten places, so t0.conf to t8.conf follow and t9.conf no
        // longer fits.
        QTest::newRow("on, not yet recent")
            << "on.conf" << tunnel_files(10) << tunnel_files(10) + QStringList{"on.conf"}
            << QStringList{"on.conf"} + tunnel_files(9);
    }

    void tunnels_to_offer()
    {
        QFETCH(QString, on);
        QFETCH(QStringList, recent);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, offered);
        QCOMPARE(brenx::tunnels_to_offer(on, recent, listed), offered);
    }

    void each_option_round_trips_data()
    {
        QTest::addColumn<brenx::Settings>("settings");
        QTest::newRow("defaults") << brenx::Settings{};
        QTest::newRow("reconnect on") << brenx::Settings{true, true, {}, {}};
        QTest::newRow("notifications off") << brenx::Settings{false, false, {}, {}};
        QTest::newRow("last tunnel") << brenx::Settings{true, true, QStringLiteral("home-2.conf"), {}};
        // Ten is the longest list the reader accepts; the row with eleven further down is refused.
        QTest::newRow("ten recent tunnels") << brenx::Settings{false, true, "t3.conf", tunnel_files(10)};
    }
    void each_option_round_trips()
    {
        QFETCH(brenx::Settings, settings);
        QVERIFY(brenx::save_settings(settings).ok);
        QCOMPARE(brenx::load_settings(), settings);
#ifndef Q_OS_WIN // Windows keeps others out by the folder's access list, which Qt's bits do not show
        // Qt keeps each class of permissions in its own hexadecimal digit: 0x0070 is the group and
        // 0x0007 everyone else.
        QCOMPARE(QFile::permissions(settings_path()) & 0x0077, QFileDevice::Permissions{}); // owner-only
#endif
    }

    void hand_written_forms_are_read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<brenx::Settings>("expected");
        // A key that is absent keeps its default; only the header is required.
        QTest::newRow("keys missing") << QByteArray("[BRENX]\n") << brenx::Settings{};
        QTest::newRow("windows line ends, blank lines")
            << QByteArray("[BRENX]\r\n\r\nnotifications=false\r\nlast_tunnel=home.conf\r\n")
            << brenx::Settings{false, false, "home.conf", {}};
        QTest::newRow("written before the recent tunnels were kept")
            << QByteArray("[BRENX]\nreconnect_last_tunnel=true\nnotifications=true\nlast_tunnel=home.conf\n")
            << brenx::Settings{true, true, "home.conf", {}};
        QTest::newRow("no last line end") << QByteArray("[BRENX]\nreconnect_last_tunnel=true")
                                          << brenx::Settings{true, true, {}, {}};
    }
    void hand_written_forms_are_read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(brenx::Settings, expected);
        home_->write(brenx::SETTINGS_FILE_NAME, bytes);
        QCOMPARE(brenx::load_settings(), expected);
        // Reading a file that parses must not rewrite it, so the user's line ends, blank lines and
        // left-out keys survive.
        QCOMPARE(file_bytes(settings_path()), bytes); // left as it was
    }

    // One bad line costs the whole file: the valid options beside it are not kept either.
    void anything_else_is_replaced_by_defaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no header") << QByteArray("notifications=false\n");
        QTest::newRow("other header") << QByteArray("[General]\nnotifications=false\n");
        QTest::newRow("flag not true or false") << QByteArray("[BRENX]\nnotifications=yes\n");
        // Blanks around the equals sign are not trimmed, so neither the key nor the value matches.
        QTest::newRow("flag with spaces") << QByteArray("[BRENX]\nnotifications = false\n");
        QTest::newRow("unknown key") << QByteArray("[BRENX]\ntheme=dark\n");
        QTest::newRow("key twice") << QByteArray("[BRENX]\nnotifications=false\nnotifications=true\n");
        QTest::newRow("line without =") << QByteArray("[BRENX]\nnotifications\n");
        QTest::newRow("last tunnel a path") << QByteArray("[BRENX]\nlast_tunnel=../../etc/passwd.conf\n");
        QTest::newRow("last tunnel not a configuration") << QByteArray("[BRENX]\nlast_tunnel=home.txt\n");
        QTest::newRow("last tunnel name refused") << QByteArray("[BRENX]\nlast_tunnel=a b.conf\n");
        QTest::newRow("recent tunnel a path") << QByteArray("[BRENX]\nrecent_tunnels=a.conf,../b.conf\n");
        QTest::newRow("recent tunnel twice") << QByteArray("[BRENX]\nrecent_tunnels=a.conf,a.conf\n");
        // The comma at the end makes a second, empty entry, which is no file name.
        QTest::newRow("recent tunnel empty") << QByteArray("[BRENX]\nrecent_tunnels=a.conf,\n");
        QTest::newRow("eleven recent tunnels") << "[BRENX]\nrecent_tunnels=" + tunnel_files(11).join(',').toUtf8() + "\n";
        // The byte 0xFF occurs nowhere in valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("[BRENX]\nlast_tunnel=\xff.conf\n");
        // Blank lines are allowed, as the row with Windows line ends shows, so it is the size of
        // 5008 bytes that gets this file refused.
        QTest::newRow("too large") << QByteArray("[BRENX]\n") + QByteArray(5000, '\n');
    }
    void anything_else_is_replaced_by_defaults()
    {
        QFETCH(QByteArray, bytes);
        home_->write(brenx::SETTINGS_FILE_NAME, bytes);
        QCOMPARE(brenx::load_settings(), brenx::Settings{});
        // Unlike a missing file, which stays missing, a refused one is overwritten with the
        // defaults during loading.
        QCOMPARE(file_bytes(settings_path()), DEFAULTS);
    }

    void a_folder_in_its_place_is_reported_and_defaults_apply()
    {
        // A folder at this path can neither be read as a file nor be replaced by one, so a single
        // obstacle makes both steps fail.
        QVERIFY(QDir().mkpath(settings_path()));
        QStringList lines;
        // Takes the place of the silent sink from init, to collect the lines.
        brenx::set_diagnostic_sink([&lines](const QString& line) { lines.append(line); });
        QCOMPARE(brenx::load_settings(), brenx::Settings{});
        // Both failures name the file: it could not be read, and the defaults could not be written over it.
        QCOMPARE(lines.size(), 2);
        const QString read = "The settings file " + settings_path() + " cannot be read";
        // Only the start and the end are compared, since the text between them may carry the
        // system's own reason.
        QVERIFY2(lines[0].startsWith(read) && lines[0].endsWith(": the defaults replace it"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("Cannot write the settings file " + settings_path() + ": "), qPrintable(lines[1]));
    }

private:
    // The name is appended without a separator, so TMP_DIR() has to end with a slash.
    static QString settings_path() { return brenx::TMP_DIR() + brenx::SETTINGS_FILE_NAME; }

    // Made anew by init for each test and each data row, so no settings file is carried over from
    // one to the next.
    std::unique_ptr<test_support::HomeDir> home_;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
