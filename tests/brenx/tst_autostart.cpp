/*
 * Tests the start at login by having the program write its autostart entry and reading it back
 * with a small parser of the test's own, which undoes the steps in a desktop's order: string
 * escapes, Exec quoting, then doubled percent signs. Other tests change the file on disk, or put
 * something else in its place, and ask starts_at_login() what it makes of it. init() and cleanup()
 * run around every data row and keep the entry inside a temporary folder through XDG_CONFIG_HOME.
 */
#include "brenx/core/data_folder.h"
#include "brenx/platform/desktop_entry_linux.h"
#include "brenx/platform/login_start.h"
#include "brenx/product.h"
#include "support/home_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brenx;

namespace {

// The value of `key` in an entry the program wrote, as written.
QString raw_value(const QByteArray& entry, const QString& key)
{
    // The key must start the line and be followed directly by "=", so "Exec" does not match the
    // TryExec line. The first match wins, whatever group it is in.
    for (const QString& line : QString::fromUtf8(entry).split('\n')) {
        if (line.startsWith(key + "=")) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

// A string value's escapes undone, as a desktop reads them.
QString unescaped(const QString& value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        // Any other escaped character stands for itself, which is also how a double backslash
        // becomes one.
        text += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 'r' ? QChar('\r') : next;
    }
    return text;
}

// The arguments a desktop starts from an Exec value: string escapes, then quoting, then %% (any other
// field code is an error here, since the entry passes none); nothing when the value breaks the quoting rules.
std::optional<QStringList> exec_arguments(const QString& value)
{
    // Two layers are undone in turn: a dollar sign written as \\$ inside quotes is \$ after this
    // call and $ after the quoting loop below.
    const QString line = unescaped(value);
    QStringList arguments;
    QString current;
    bool in_argument = false;
    for (int i = 0; i < line.size(); ++i) {
        // in_argument, not the length of current, tells whether an argument has begun: an empty
        // pair of quotes counts as an argument, while a run of blanks adds none.
        if (line[i] == ' ') {
            if (in_argument) {
                arguments.append(current);
            }
            current.clear();
            in_argument = false;
        } else if (line[i] == '"') {
            in_argument = true;
            // Stops on the closing quote, which the outer loop then steps over. current is not
            // ended here, so text right after the quote joins the same argument.
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '`' || line[i] == '$') {
                    return std::nullopt; // must be escaped
                }
                if (line[i] == '\\') {
                    // Within quotes a backslash may stand only before one of these four
                    // characters.
                    if (i + 1 == line.size() || !QString("\"`$\\").contains(line[i + 1])) {
                        return std::nullopt;
                    }
                    ++i;
                }
                current += line[i];
            }
            if (i == line.size()) {
                return std::nullopt; // unterminated quote
            }
        } else if (QString("\t\n'\\><~|&;$*?#()`").contains(line[i])) {
            return std::nullopt; // reserved: only quoted
        } else {
            in_argument = true;
            current += line[i];
        }
    }
    if (in_argument) {
        arguments.append(current);
    }
    for (QString& argument : arguments) {
        QString literal;
        for (int i = 0; i < argument.size(); ++i) {
            // The increment leaves i on the second percent sign, so a pair adds one: "100%%"
            // becomes "100%", while "%f" or a single sign at the end is refused. This runs after
            // the splitting, so it covers quoted text too.
            if (argument[i] == '%' && (i + 1 == argument.size() || argument[++i] != '%')) {
                return std::nullopt;
            }
            literal += argument[i];
        }
        argument = literal;
    }
    return arguments;
}

// What a desktop starts from the entry's Exec key.
QStringList started_arguments(const QByteArray& entry)
{
    // A value that breaks the rules becomes a one-word list, so the comparison fails and shows
    // "unreadable" instead of reading an empty optional.
    return exec_arguments(raw_value(entry, "Exec")).value_or(QStringList{"unreadable"});
}

} // namespace

// The autostart entry of a start at login, in a configuration folder of the test's own.
class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<test_support::HomeDir>();
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }

    void cleanup()
    {
        // Must come before the variable is unset: config is shared by all tests, and an entry left
        // in it would be seen by the next one.
        set_start_at_login(false, home_folder());
        qunsetenv("XDG_CONFIG_HOME");
        home.reset();
    }

    void oddProgramPathsSurviveExecAndTryExec_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/brenx";
        QTest::newRow("blank") << "/opt/my apps/brenx";
        QTest::newRow("quotes") << "/opt/\"q\"/it's/brenx";
        QTest::newRow("dollar and backtick") << "/opt/$HOME/`id`/brenx";
        // The path holds one, two and one backslashes. Each takes four in a quoted Exec value: the
        // string escapes halve them to two, the quoting to one.
        QTest::newRow("backslashes") << "/opt/a\\b\\\\c\\/brenx";
        // Exec has to carry this as 100%%/%%f%%%%u, since exec_arguments() halves each pair and
        // takes a bare %f for an error.
        QTest::newRow("percent") << "/opt/100%/%f%%u/brenx";
        QTest::newRow("shell words") << "/opt/a;b|c&d>e<f~g*h?i#j(k)/brenx";
        QTest::newRow("tab and newline") << "/opt/a\tb\nc/brenx";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/jiří/Programy/brenx");
    }

    void oddProgramPathsSurviveExecAndTryExec()
    {
        QFETCH(QString, program);
        const QByteArray entry = autostart_entry(program, {});
        QCOMPARE(started_arguments(entry), (QStringList{program, MINIMIZED_ARGUMENT}));
        // TryExec is a plain string without quoting or field codes, so only the escapes are
        // undone. Quotes or doubled percent signs written there would fail this comparison.
        QCOMPARE(unescaped(raw_value(entry, "TryExec")), program);
        QCOMPARE(entry.count('\n'), 6); // one line a key: no value breaks its line
        QVERIFY(autostart_enabled(entry));
    }

    void turningOnWritesTheWholeEntry()
    {
        QVERIFY(!starts_at_login(home_folder()));
        const CommandResult result = set_start_at_login(true, home_folder());
        QVERIFY2(result.ok, qPrintable(result.description));
        QVERIFY(starts_at_login(home_folder()));
        const QByteArray entry = read_entry();
        // Valid as a desktop reads it: its group, the keys every application entry needs, their values.
        QProcess validate;
        validate.start("/usr/bin/desktop-file-validate", {entry_path(config.path())});
        // Also false when the validator cannot be started, so a system without it fails this test.
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
        // The validator can print a warning and still exit with 0, so it has to be silent as well.
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());
        // The entry names the running executable, which here is the test itself.
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(started_arguments(entry), (QStringList{program, MINIMIZED_ARGUMENT}));
        QCOMPARE(unescaped(raw_value(entry, "TryExec")), program);
    }

    void theIconIsNamedWhenItIsInstalled_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("not installed") << false;
    }

    void theIconIsNamedWhenItIsInstalled()
    {
        QFETCH(bool, installed);
        const QTemporaryDir data;
        const QString icons = data.path() + "/icons/hicolor/scalable/apps/";
        if (installed) {
            QVERIFY(QDir().mkpath(icons));
            QFile icon(icons + QString::fromUtf8(product::APP_ID) + ".svg");
            QVERIFY(icon.open(QIODevice::WriteOnly));
        }
        // Both variables point at the temporary folder, so an icon installed on the machine cannot
        // be found in the "not installed" row.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", data.path().toUtf8());
        // The result is kept and checked only after the variables are unset: a failing QVERIFY
        // returns at once and would leave them set for later tests.
        const bool written = set_start_at_login(true, home_folder()).ok;
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
        QVERIFY(written);
        QCOMPARE(raw_value(read_entry(), "Icon"), installed ? QString::fromUtf8(product::APP_ID) : QString());
    }

    void anEntryDisabledByAnotherToolIsOffUntilTurnedOnAgain_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("Hidden=true") << QByteArray("Type=Application\n") << QByteArray("Type=Application\nHidden=true\n");
        QTest::newRow("Hidden=1") << QByteArray("Type=Application\n") << QByteArray("Type=Application\nHidden=1\n");
        QTest::newRow("autostart disabled") << QByteArray("X-GNOME-Autostart-enabled=true")
                                            << QByteArray("X-GNOME-Autostart-enabled = false");
        QTest::newRow("autostart disabled as 0") << QByteArray("X-GNOME-Autostart-enabled=true")
                                                 << QByteArray("X-GNOME-Autostart-enabled=0");
        // Renaming the group leaves every key in place, but none of them belongs to [Desktop
        // Entry] any more.
        QTest::newRow("no [Desktop Entry] group") << QByteArray("[Desktop Entry]") << QByteArray("[Desktop Action x]");
        QTest::newRow("a line that is no key") << QByteArray("Type=Application\n") << QByteArray("Type=Application\nbroken\n");
        QTest::newRow("a key twice") << QByteArray("Name=BRENX\n") << QByteArray("Name=BRENX\nName=Other\n");
    }

    void anEntryDisabledByAnotherToolIsOffUntilTurnedOnAgain()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QVERIFY(set_start_at_login(true, home_folder()).ok);
        QByteArray entry = read_entry();
        // Without this, a change in what the program writes would make the replacement do nothing,
        // and the next check would fail for a misleading reason.
        QVERIFY(entry.contains(from));
        write_entry(entry.replace(from, to));
        QVERIFY(!starts_at_login(home_folder()));

        QVERIFY(set_start_at_login(true, home_folder()).ok);
        QVERIFY(starts_at_login(home_folder()));
        // Turning on has to replace the altered text, not just report success over it.
        QVERIFY(!read_entry().contains(to));
    }

    // Read as off without waiting: a pipe in the entry's place would hold a reader until a writer came.
    void aPipeOrAnOversizedFileInItsPlaceIsOff_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("pipe") << true;
        QTest::newRow("oversized entry") << false;
    }

    void aPipeOrAnOversizedFileInItsPlaceIsOff()
    {
        QFETCH(bool, pipe);
        const QString path = entry_path(config.path());
        // Nothing has been turned on in this test, so the autostart folder may be missing, and
        // neither mkfifo nor write_entry() creates it.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // Whole, it would read as on: the first 64 KiB end in a comment.
            const QByteArray padding = QByteArray("# padding\n").repeated(7000);
            // The padding alone is 7000 lines of 10 bytes, 70,000 bytes against the 65,536 of 64
            // KiB.
            write_entry(autostart_entry("/usr/bin/brenx", {}) + padding);
        }
        const QString home_path = home_folder();
        std::promise<bool> answer;
        std::future<bool> read = answer.get_future();
        // The read runs on a thread of its own, so that one stuck on the pipe becomes a failed
        // test after ten seconds and not a hung run.
        std::thread reader([&answer, &home_path] { answer.set_value(starts_at_login(home_path)); });
        const bool answered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Opening and closing the writing end gives a stuck reader its end of file. O_NONBLOCK
        // keeps this open from waiting in turn when no reader is there.
        if (!answered) {
            ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK)); // lets the reader go
        }
        // Joined before any check: a QVERIFY that returned earlier would destroy a running thread,
        // which ends the whole program.
        reader.join();
        QVERIFY2(answered, "the entry was waited on");
        QVERIFY(!read.get());
    }

    void keysOfOtherGroupsDoNotCount()
    {
        QVERIFY(set_start_at_login(true, home_folder()).ok);
        // Hidden=true would turn the entry off, and the second Name would be a repeated key, if
        // groups were not told apart.
        write_entry(read_entry() + "\n[Desktop Action other]\nName=Other\nHidden=true\n");
        QVERIFY(starts_at_login(home_folder()));
    }

    void turningOffRemovesTheEntry()
    {
        QVERIFY(set_start_at_login(true, home_folder()).ok);
        QVERIFY(set_start_at_login(false, home_folder()).ok);
        QVERIFY(!QFile::exists(entry_path(config.path())));
        QVERIFY(!starts_at_login(home_folder()));
        // Turning off what is already off also succeeds.
        QVERIFY(set_start_at_login(false, home_folder()).ok);
    }

    void theConfigurationFolderIsXdgConfigHomeWhenAbsolute_data()
    {
        QTest::addColumn<QByteArray>("xdg_config_home");
        QTest::addColumn<bool>("in_home");
        // "absolute" and "unset" are markers for the test body, not values of the variable: the
        // first keeps the folder set by init(), the second removes the variable.
        QTest::newRow("absolute") << QByteArray("absolute") << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("relative") << QByteArray("relative/config") << true;
        QTest::newRow("unset") << QByteArray("unset") << true;
    }

    void theConfigurationFolderIsXdgConfigHomeWhenAbsolute()
    {
        QFETCH(QByteArray, xdg_config_home);
        QFETCH(bool, in_home);
        if (xdg_config_home == "unset") {
            qunsetenv("XDG_CONFIG_HOME");
        } else if (xdg_config_home != "absolute") {
            qputenv("XDG_CONFIG_HOME", xdg_config_home);
        }
        const QString folder = in_home ? home->path() + "/.config" : config.path();
        QVERIFY(set_start_at_login(true, home_folder()).ok);
        QVERIFY(QFile::exists(entry_path(folder)));
        QVERIFY(starts_at_login(home_folder()));
        QVERIFY(set_start_at_login(false, home_folder()).ok);
        QVERIFY(!QFile::exists(entry_path(folder)));
        // A relative value must not create a folder under the working directory either.
        QVERIFY(!QFile::exists("relative"));
    }

private:
    static QString entry_path(const QString& config_folder)
    {
        return config_folder + "/autostart/" + QString::fromUtf8(product::APP_ID) + ".desktop";
    }

    // An entry that cannot be opened reads as empty, so the caller's check of its content fails.
    QByteArray read_entry() const
    {
        QFile file(entry_path(config.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The autostart folder must exist already. A QVERIFY that fails here leaves only this helper:
    // the calling test is marked as failed but runs on.
    void write_entry(const QByteArray& text) const
    {
        QFile file(entry_path(config.path()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Made anew for every data row, unlike config, which lasts as long as the test object.
    std::unique_ptr<test_support::HomeDir> home;
    QTemporaryDir config;
};

QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
