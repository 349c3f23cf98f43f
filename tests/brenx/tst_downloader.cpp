/*
 * Drives the Downloader window through its fields and buttons against a local TLS server, then
 * checks the status line, the files in the data folder and the number of requests that arrived.
 * Every test and every data row gets a new home folder, server and window from init(), so counts
 * start at zero and no file is left from the row before. Tests add routes to the server and queue
 * an answer for the overwrite question before they call download(), which comes back when the
 * request has ended. Routes carry the ending "brenx" because the window adds it to the typed
 * address: "/ok" is asked for as "/okbrenx".
 */
#include "brenx/box_prompts.h"
#include "brenx/conf_manager.h"
#include "brenx/core/tunnels.h"
#include "brenx/core/data_folder.h"
#include "brenx/downloader.h"
#include "brenx/message_box.h"
#include "support/fake_tunnel_client.h"
#include "support/downloader_fields.h"
#include "support/home_dir.h"
#include "support/test_certificates.h"
#include "support/test_http_server.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace brenx;
using test_support::HomeDir;
using test_support::Route;
using test_support::TestHttpServer;

namespace {

// A configuration as the service sends it, with bytes that must be stored exactly as they came.
constexpr char CONFIG_TEXT[] = "# M\xC5\xAFj VPN \x00\xFF\r\n[Interface]\r\n"
                               "PrivateKey = yAup8SN+mJEFao15oed8vzBId+xv2aVTQvLJtJ7mBbs=\r\n\r\n[Peer]\r\n"
                               "PublicKey = xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=\n";
// The length is given because the text holds a zero byte, where a plain C string would end. The
// minus one drops the terminator that the compiler adds.
const QByteArray CONFIG_BYTES(CONFIG_TEXT, sizeof CONFIG_TEXT - 1);
// The gzip compression of GZIPPED_TEXT.
const QByteArray GZIPPED_TEXT = "[Interface]\nPrivateKey = yAup8SN+mJEFao15oed8vzBId+xv2aVTQvLJtJ7mBbs=\n\n[Peer]\n"
                                "PublicKey = xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=\n";
constexpr char GZIPPED_BYTES[] =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x8b\xf6\xcc\x2b\x49\x2d\x4a\x4b\x4c\x4e\x8d\xe5\x0a\x28\xca\x2c"
    "\x4b\x2c\x49\xf5\x4e\xad\x54\xb0\x55\xa8\x74\xcc\xab\x32\x0d\x71\xd3\xce\x89\x88\xf0\x2a\x49\x35\x34\x29"
    "\xc9\xca\x34\xae\xca\xf1\xf5\x2b\xd4\xce\x48\x31\x2a\x8a\x0c\xf5\x4c\xf7\x72\x4a\x77\x32\x4e\x73\xca\xcd"
    "\xb6\xe5\xe2\x8a\x0e\x48\x4d\x2d\x02\x9a\x50\x9a\x94\x93\x99\x0c\x31\xa0\x22\xc4\xd3\xc9\xd1\xb4\x28\x29"
    "\x3f\xb4\x2c\xcf\xc3\x24\xa3\x24\x3f\x25\x2b\xc9\x2c\xd5\xcc\xd2\x3c\x30\xcb\xc7\x35\xa8\xc4\xd0\xcf\xd1"
    "\xc9\x24\x37\xaa\xb0\xc0\xc2\x25\xdd\x96\x0b\x00\x83\x10\x66\x93\x87\x00\x00\x00";
// Compressed data holds zero bytes too, so the length comes from the array and not from a search
// for the terminator.
const QByteArray GZIPPED(GZIPPED_BYTES, sizeof GZIPPED_BYTES - 1);

QString name_message()
{
    return QString::fromUtf8("Name VPN musí obsahovat maximálně 12 znaků bez mezer a speciálních znaků.");
}

// A file that cannot be opened reads as empty, so comparing the result with expected text fails as
// it should. An expected empty file could not be told from a missing one this way.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestDownloader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(certificates.make());
        // Kept before init() changes the process-wide default, so that cleanup() and the test of
        // an untrusted certificate can go back to it.
        default_tls = QSslConfiguration::defaultConfiguration();
    }

    void init()
    {
        home = std::make_unique<HomeDir>();
        // Questions are answered by set_next_answer() and recorded in asked(), so no test waits
        // for a person.
        MessageBox::enable_test_answers(true);
        server = std::make_unique<TestHttpServer>();
        QVERIFY(server->start());
        server->use_tls(certificates.server_certificate, certificates.server_key);
        // This makes the test's own certificate acceptable to requests of the whole process; with
        // default_tls in its place the handshake fails, as untrustedCertificateIsRefused() shows.
        QSslConfiguration::setDefaultConfiguration(certificates.trusting(default_tls));
        server->routes["/okbrenx"] = Route{200, CONFIG_BYTES, {}, false};
        downloader = std::make_unique<Downloader>();
    }

    void cleanup()
    {
        // The process-wide TLS default goes back first. Then the window is destroyed before the
        // server it talks to and the home folder it writes to.
        QSslConfiguration::setDefaultConfiguration(default_tls);
        downloader.reset();
        server.reset();
        home.reset();
    }

    void filtersTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("czech") << QString::fromUtf8("Můj VPN #1") << "MujVPN1";
        // The field holds twelve characters, and the cut comes before the filter: of the 18 typed,
        // "Žluťoučký ků" stays, and without its space that is the 11 letters "Zlutouckyku", not
        // twelve.
        QTest::newRow("field cuts what it takes") << QString::fromUtf8("Žluťoučký kůň úpěl") << "Zlutouckyku";
        // Six characters fit the field but become the 21 letters of "beijing" three times, so a
        // second cut to twelve is needed after the transliteration.
        QTest::newRow("cut to twelve after transliteration") << QString::fromUtf8("北京北京北京") << "beijingbeiji";
        QTest::newRow("cyrillic") << QString::fromUtf8("Привет") << "Privet";
        QTest::newRow("vanishing characters") << QString::fromUtf8("a😀-_.b") << "ab";
        QTest::newRow("plain and long") << "abcdefghijklmnop" << "abcdefghijkl";
    }

    void filtersTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        test_support::name_input(*downloader)->setText(typed);
        QCOMPARE(test_support::name_input(*downloader)->text(), kept);
        // Replacing the text while it is being edited could leave the cursor in the middle; it
        // must stand after the last kept character.
        QCOMPARE(test_support::name_input(*downloader)->cursorPosition(), kept.size());
    }

    void checksTheNameBeforeTheUrl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        // With both fields wrong the message about the name wins, which fixes the order of the two
        // checks.
        QTest::newRow("both empty") << "" << "" << name_message();
        QTest::newRow("empty url") << "home" << "" << QString::fromUtf8("URL token je prázdný!");
    }

    void checksTheNameBeforeTheUrl()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, message);
        test_support::name_input(*downloader)->setText(name);
        test_support::url_input(*downloader)->setText(url);
        test_support::download_button(*downloader)->click();
        QCOMPARE(test_support::status_label(*downloader)->text(), message);
        QCOMPARE(server->requests, 0);
    }

    void existingFileAnsweredNoIsNotFetched()
    {
        home->write("home.conf", "old");
        MessageBox::set_next_answer(MessageBox::Answer::No);
        download("home", server->base() + "/ok");
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().title, QString::fromUtf8("Přepsat soubor"));
        QCOMPARE(MessageBox::asked().first().text, QString::fromUtf8("Soubor již existuje. Přejete si ho přepsat?"));
        QCOMPARE(test_support::status_label(*downloader)->text(), QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
        // The question comes before the request: a No must not cost a download or use the address.
        QCOMPARE(server->requests, 0);
        QCOMPARE(read_all(home->config("home.conf")), QByteArray("old"));
    }

    void existingFileAnsweredYesIsReplaced()
    {
        home->write("home.conf", "old");
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        download("home", server->base() + "/ok");
        QCOMPARE(read_all(home->config("home.conf")), CONFIG_BYTES);
        // The replacement holds a private key, so it must be readable and writable by the owner
        // alone, just like a file stored under a new name.
        QCOMPARE(file_mode(home->config("home.conf")), 0600u);
    }

    // Another download (another copy of the program, say) stores the same new name while this one runs:
    // it is not replaced silently, but asked about as an existing file is.
    void newNameTakenDuringTheDownloadIsAskedAbout_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("No keeps the other file") << false;
        QTest::newRow("Yes replaces it") << true;
    }

    void newNameTakenDuringTheDownloadIsAskedAbout()
    {
        QFETCH(bool, replace);
        // The 5 is a delay in milliseconds that spreads the answer out, so that the file written
        // by the timer at 50 ms appears while the download is still running. The timer can fire
        // because the request runs an event loop inside the click.
        server->routes["/slowbrenx"] = Route{200, CONFIG_BYTES, {}, false, 5};
        QTimer::singleShot(50, this, [this] { home->write("home.conf", "other"); });
        MessageBox::set_next_answer(replace ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        download("home", server->base() + "/slow");

        // There was no file when the download began, so the single question must have come at the
        // time of storing.
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().title, QString::fromUtf8("Přepsat soubor"));
        QCOMPARE(read_all(home->config("home.conf")), replace ? CONFIG_BYTES : QByteArray("other"));
        QCOMPARE(test_support::status_label(*downloader)->text(), replace ? "Soubor byl uložen: " + home->config("home.conf")
                                                           : QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
        // Hidden files are listed as well, so a temporary file left behind by either answer would
        // show up here.
        QCOMPARE(QDir(TMP_DIR()).entryList(QDir::Files | QDir::Hidden), QStringList{"home.conf"});
    }

    void dataFolderRemovedWhileRunningIsMadeAgainOwnerOnly()
    {
        // The folder existed when the window was made, so this shows that it is made again at the
        // time of storing, with mode 0700 and not with what the umask would give.
        QVERIFY(QDir(TMP_DIR()).removeRecursively());
        download("home", server->base() + "/ok");
        QCOMPARE(read_all(home->config("home.conf")), CONFIG_BYTES);
        QCOMPARE(file_mode(TMP_DIR()), 0700u);
    }

    void linkInTheDataFolderIsReplacedNotFollowed()
    {
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("system.conf");
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        // The link has the very name of the configuration. Writing through it would overwrite a
        // file outside the data folder; the link itself must give way to a regular file instead.
        QVERIFY(QFile::link(outside, home->config("home.conf")));
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        download("home", server->base() + "/ok");
        QCOMPARE(read_all(outside), QByteArray("precious"));
        QVERIFY(!QFileInfo(home->config("home.conf")).isSymLink());
        QCOMPARE(read_all(home->config("home.conf")), CONFIG_BYTES);
        QCOMPARE(file_mode(home->config("home.conf")), 0600u);
    }

    void successStoresTheBytesAndRebuildsTheList()
    {
        // The panel has its own Downloader, so the one from init() stays idle here. Client,
        // prompts and tunnels are declared before the panel because each is handed to what
        // follows, and locals are destroyed in reverse order.
        test_support::FakeTunnelClient client;
        BoxPrompts prompts(nullptr);
        Tunnels tunnels(client, prompts);
        ConfManager panel(tunnels);
        Downloader& window = panel.downloader();
        QSignalSpy downloaded(&window, &Downloader::downloaded);
        panel.open_downloader();
        QVERIFY(window.isVisible());
        test_support::name_input(window)->setText("home");
        test_support::url_input(window)->setText(server->base() + "/ok");
        test_support::download_button(window)->click();

        const QString target = home->config("home.conf");
        QCOMPARE(test_support::status_label(window)->text(), "Soubor byl uložen: " + target);
        QCOMPARE(read_all(target), CONFIG_BYTES);
        QCOMPARE(file_mode(target), 0600u);
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(panel.config_names(), QStringList{"home.conf"});
        // A success closes the window, yet the fields and the status line keep their contents for
        // the next opening, as the lines below check.
        QVERIFY(!window.isVisible());

        panel.open_downloader();
        QCOMPARE(test_support::name_input(window)->text(), QString("home"));
        QCOMPARE(test_support::url_input(window)->text(), server->base() + "/ok");
        QCOMPARE(test_support::status_label(window)->text(), "Soubor byl uložen: " + target);
        // Storing a configuration only adds it to the list; no command for a tunnel is sent.
        QVERIFY(client.commands.isEmpty());
    }

    // `requests`: how many requests reached the server (none where the address is refused up front).
    void failuresAreReportedAndWriteNothing_data()
    {
        // The table is built before init() runs, when there is no server yet, so addresses on the
        // test server are written as paths and completed in the test itself.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("requests");
        QTest::newRow("404") << "/missing" << "server replied: Not Found" << 1;
        QTest::newRow("500") << "/error" << "server replied: Internal Server Error" << 1;
        QTest::newRow("too large") << "/big" << "the answer is larger than 65536 bytes" << 1;
        // Stopped as the bytes pass the limit: this answer would otherwise end only at the stall limit.
        QTest::newRow("too large, never ending") << "/bigopen" << "the answer is larger than 65536 bytes" << 1;
        QTest::newRow("no answer") << "/silent" << "no progress for 0.5 seconds" << 1;
        QTest::newRow("http") << "http://127.0.0.1:1/ok" << "only https addresses are accepted" << 0;
        QTest::newRow("file scheme") << "file:///etc/passwd" << "only https addresses are accepted" << 0;
        QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x" << "only https addresses are accepted" << 0;
        QTest::newRow("malformed") << "https://[::1" << "only https addresses are accepted" << 0;
        // One request for both redirect rows: the first answer arrives, but its target is refused
        // before anything is sent there.
        QTest::newRow("redirect to http") << "/tohttp" << "Insecure redirect" << 1;
        QTest::newRow("redirect to another scheme") << "/toftp" << "Unknown protocol" << 1;
        QTest::newRow("trickling past the overall limit") << "/trickle" << "no complete answer within 1.5 seconds" << 1;
    }

    void failuresAreReportedAndWriteNothing()
    {
        QFETCH(QString, token);
        QFETCH(QString, reason);
        QFETCH(int, requests);
        server->routes["/errorbrenx"] = Route{500, "boom", {}, false};
        // One byte over the limit, 65537, is enough to be refused;
        // answerOfTheLimitsSizeIsReadWhole() covers the other side of the boundary.
        server->routes["/bigbrenx"] = Route{200, QByteArray(DownloadRequest::MAX_BODY_BYTES + 1, 'x'), {}, false};
        server->routes["/bigopenbrenx"] = Route{200, QByteArray(DownloadRequest::MAX_BODY_BYTES * 4, 'x'), {}, false, 0, true};
        server->routes["/silentbrenx"] = Route{200, {}, {}, true};
        server->routes["/tohttpbrenx"] = Route{302, {}, {{"Location", server->base("http").toUtf8() + "/okbrenx"}}, false};
        server->routes["/toftpbrenx"] = Route{302, {}, {{"Location", "ftp://127.0.0.1/okbrenx"}}, false};
        // Pieces come 200 ms apart, under the stall limit of 500 ms, so the stall timer keeps
        // starting again and the overall limit of 1500 ms has to end the request.
        server->routes["/tricklebrenx"] = Route{200, CONFIG_BYTES, {}, false, 200};
        // The first number is the longest time without progress, the second the longest time for
        // the whole answer, both in milliseconds. The reasons in the table, "0.5 seconds" and "1.5
        // seconds", depend on them.
        downloader->set_limits({500, 1500});
        downloader->show();
        const QString url = token.startsWith('/') ? server->base() + token : token;
        download("home", url);
        expect_download_failure(reason);
        QCOMPARE(server->requests, requests);
        // After a failure the fields keep what was typed, so the user can correct it or try again.
        QCOMPARE(test_support::name_input(*downloader)->text(), QString("home"));
        QCOMPARE(test_support::url_input(*downloader)->text(), url);
    }

    // The limits a request gets unless told otherwise (the tests above shorten the two times).
    void defaultLimits()
    {
        QCOMPARE(DownloadLimits{}.stall_ms, 30000);
        QCOMPARE(DownloadLimits{}.total_ms, 60000);
        QCOMPARE(DownloadRequest::MAX_BODY_BYTES, qint64{64 * 1024});
    }

    // A configuration of exactly the largest size is read whole and stored as it came.
    void answerOfTheLimitsSizeIsReadWhole()
    {
        QByteArray body = CONFIG_BYTES;
        // Newlines fill the 154 bytes of the configuration up to exactly 65536, which leaves it a
        // valid configuration.
        body += QByteArray(DownloadRequest::MAX_BODY_BYTES - body.size(), '\n');
        server->routes["/limitbrenx"] = Route{200, body, {}, false};
        download("home", server->base() + "/limit");
        const QString target = home->config("home.conf");
        QCOMPARE(test_support::status_label(*downloader)->text(), "Soubor byl uložen: " + target);
        QCOMPARE(read_all(target), body);
        QCOMPARE(server->requests, 1);
    }

    // Qt may send a request again on a new connection when the server closed the old one: more requests
    // than redirects allowed reach the server, never fewer.
    void redirectLoopEndsAtTheLimit()
    {
        server->routes["/loopbrenx"] = Route{302, {}, {{"Location", "/loopbrenx"}}, false};
        download("home", server->base() + "/loop");
        expect_download_failure("Too many redirects");
        // The first request and one for each redirect allowed make MAX_REDIRECTS + 1, hence
        // "greater than".
        QVERIFY2(server->requests > DownloadRequest::MAX_REDIRECTS, qPrintable(QString::number(server->requests)));
    }

    void refusedConnectionIsReported()
    {
        const QString url = server->base() + "/ok";
        server->close();
        download("home", url);
        expect_download_failure("Connection refused");
    }

    void redirectIsFollowed()
    {
        // The target is the full route name: the ending is added to the typed address, not to the
        // address of a redirect.
        server->routes["/movedbrenx"] = Route{302, {}, {{"Location", "/okbrenx"}}, false};
        download("home", server->base() + "/moved");
        QCOMPARE(read_all(home->config("home.conf")), CONFIG_BYTES);
    }

    void gzipBodyIsStoredDecoded()
    {
        server->routes["/gzbrenx"] = Route{200, GZIPPED, {{"Content-Encoding", "gzip"}}, false};
        download("home", server->base() + "/gz");
        // The file must hold the decoded text; the compressed bytes would be useless as a
        // configuration.
        QCOMPARE(read_all(home->config("home.conf")), GZIPPED_TEXT);
    }

    void untrustedCertificateIsRefused()
    {
        // The window already exists at this point, so the TLS default has to be read when a
        // request starts, not when the window is made. The failed handshake comes before any HTTP,
        // so the server counts no request.
        QSslConfiguration::setDefaultConfiguration(default_tls);
        download("home", server->base() + "/ok");
        expect_download_failure("SSL handshake failed");
        QCOMPARE(server->requests, 0);
    }

    // An error page answered with success, or an empty answer, never replaces a working configuration.
    void answerThatIsNoConfigurationIsNotStored_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("existing");
        QTest::newRow("HTML page") << QByteArray("<html><body>Service unavailable</body></html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("HTML page over a configuration") << QByteArray("<!DOCTYPE html>\n<p>Login</p>") << true;
        // Well-formed and with both keys, but PostUp names a shell command that wg-quick would run
        // with the rights it has itself, so such a configuration is refused like a page of HTML.
        QTest::newRow("commands to run as root") << QByteArray("[Interface]\nPrivateKey = yAhx1OS+wQETht10xiw4zgDWz+tn7i"
                                                               "YUIgJBgB3fBmk=\nPostUp = rm -rf /\n[Peer]\nPublicKey = "
                                                               "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=\n")
                                                 << false;
    }

    void answerThatIsNoConfigurationIsNotStored()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, existing);
        if (existing) {
            home->write("home.conf", CONFIG_BYTES);
            // The user has agreed to the overwrite, and still the old file must survive: the
            // answer is checked before anything is replaced.
            MessageBox::set_next_answer(MessageBox::Answer::Yes);
        }
        server->routes["/pagebrenx"] = Route{200, body, {}, false};
        download("home", server->base() + "/page");
        const QString text = test_support::status_label(*downloader)->text();
        QVERIFY2(text.startsWith(QString::fromUtf8("Chyba stahování: odpověď není konfigurace, kterou lze použít (")),
                 qPrintable(text));
        if (existing) {
            QCOMPARE(read_all(home->config("home.conf")), CONFIG_BYTES);
        } else {
            QVERIFY(!QFile::exists(home->config("home.conf")));
        }
    }

    void reservedNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        // These are device names on Windows, whatever their case. Their characters pass the filter
        // of the field, so they are refused on the click, with the same message as an empty name
        // and before any request.
        QTest::newRow("con") << "con";
        QTest::newRow("NUL") << "NUL";
        QTest::newRow("Com1") << "Com1";
        QTest::newRow("lpt9") << "lpt9";
    }

    void reservedNamesAreRefused()
    {
        QFETCH(QString, name);
        download(name, server->base() + "/ok");
        QCOMPARE(test_support::status_label(*downloader)->text(), name_message());
        QCOMPARE(server->requests, 0);
    }

    // Qt's own descriptions quote the address: the error line shows its place, never the token.
    void errorTextsNeverShowTheAddress()
    {
        download("home", server->base() + "/token-SECRET42/missing");
        // The whole text is compared, not just searched for the token, so no other part of the
        // address can slip in. "the address" stands where Qt puts the URL.
        QCOMPARE(test_support::status_label(*downloader)->text(),
                 QString::fromUtf8("Chyba stahování: Error transferring the address - server replied: Not Found"));
        server->close();
        download("home", server->base() + "/token-SECRET42/ok");
        QCOMPARE(test_support::status_label(*downloader)->text(), QString::fromUtf8("Chyba stahování: Connection refused"));
    }

    void noCookieIsKeptBetweenDownloads()
    {
        server->routes["/setbrenx"] = Route{200, CONFIG_BYTES, {{"Set-Cookie", "session=abc; Path=/"}}, false};
        download("first", server->base() + "/set");
        // The second name differs so that no overwrite question comes up. The cookie's path is
        // "/", so a cookie that had been kept would go out with this request.
        download("second", server->base() + "/set");
        QCOMPARE(server->request_heads.size(), 2);
        QVERIFY2(!server->request_heads.at(1).toLower().contains("cookie"), server->request_heads.at(1).constData());
    }

    // While a request runs only Cancel takes input, and has the focus: a click, Escape, or Space after a Tab
    // or a Shift+Tab (which keep the focus there) ends the request, nothing is written, and the focus comes back.
    void cancelEndsTheRequest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Tab, then Space") << "Tab, then Space";
        QTest::newRow("Shift+Tab, then Space") << "Shift+Tab, then Space";
    }

    void cancelEndsTheRequest()
    {
        QFETCH(QString, how);
        server->routes["/silentbrenx"] = Route{200, {}, {}, true};
        downloader->show();
        downloader->activateWindow();
        // Without an active window QApplication::focusWidget() would be null, and the key presses
        // below need a target.
        QVERIFY(QTest::qWaitForWindowActive(downloader.get()));
        QPushButton* cancel = test_support::cancel_button(*downloader);
        QPushButton* start = test_support::download_button(*downloader);
        // The focus starts on the download button so that its return there can be checked after
        // the request.
        start->setFocus();
        QWidget* focus_while_running = nullptr;
        // This runs inside the event loop of the request that the Space key below starts. The
        // locals it holds by reference are still alive, because keyClick() does not return before
        // the request has ended.
        QTimer::singleShot(300, downloader.get(), [&] {
            focus_while_running = QApplication::focusWidget();
            if (how == "click") {
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else if (how == "Escape") {
                // Keys go to whatever has the focus, not to the Cancel button by name, so they
                // also prove that the focus is there. It is looked up again after Tab, which could
                // have moved it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (how == "Tab, then Space") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            }
        });
        test_support::name_input(*downloader)->setText("home");
        test_support::url_input(*downloader)->setText(server->base() + "/silent");
        QTest::keyClick(start, Qt::Key_Space);
        // The widget was noted while the request ran, since by now the focus has gone back.
        QCOMPARE(focus_while_running, cancel);
        QCOMPARE(test_support::status_label(*downloader)->text(), QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
        QCOMPARE(server->requests, 1);
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(QApplication::focusWidget(), start);
        QCOMPARE(QDir(TMP_DIR()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void failedWriteKeepsTheOldFile()
    {
        home->write("home.conf", "old");
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the size limit raises SIGXFSZ, which would end the process. When it is
        // ignored, the write fails with an error that the program can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Eight bytes are fewer than the 154 of the configuration, so the write must fail. Only
        // the soft limit is lowered, which lets the process raise it again afterwards.
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        download("home", server->base() + "/ok");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and signal are put back before the first check, because a failing check leaves the
        // function at once and later tests would run with the tiny limit.
        std::signal(SIGXFSZ, previous);

        QVERIFY2(test_support::status_label(*downloader)->text().startsWith(QString::fromUtf8("Chyba při ukládání souboru: ")),
                 qPrintable(test_support::status_label(*downloader)->text()));
        QCOMPARE(read_all(home->config("home.conf")), QByteArray("old"));
        // Neither a part of the new file nor a temporary one may remain beside the old
        // configuration.
        QCOMPARE(QDir(TMP_DIR()).entryList(QDir::Files | QDir::Hidden), QStringList{"home.conf"});
    }

    // Last: once the application has been told to quit, no later event loop of this process runs.
    void applicationQuittingInsideARequestWritesNothing()
    {
        // The server stays silent, so the exit at 300 ms is what ends the request. Test functions
        // run in the order of their declaration: new ones belong above this one.
        server->routes["/silentbrenx"] = Route{200, {}, {}, true};
        QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(0); });
        download("home", server->base() + "/silent");
        expect_download_failure("did not finish");
    }

private:
    // The click runs the whole download in an event loop of its own, so the result can be checked
    // on the next line. Timers that act during the request must be started before this call.
    void download(const QString& name, const QString& url)
    {
        test_support::name_input(*downloader)->setText(name);
        test_support::url_input(*downloader)->setText(url);
        test_support::download_button(*downloader)->click();
    }

    // For tests that begin with an empty data folder, as it must be empty at the end too. A
    // failing check here is recorded but leaves just this helper; the calling test goes on.
    void expect_download_failure(const QString& reason)
    {
        const QString text = test_support::status_label(*downloader)->text();
        QVERIFY2(text.startsWith(QString::fromUtf8("Chyba stahování: ")), qPrintable(text));
        QVERIFY2(text.size() > QString::fromUtf8("Chyba stahování: ").size(), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(!QFile::exists(home->config("home.conf")));
        QCOMPARE(QDir(TMP_DIR()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    static unsigned file_mode(const QString& path)
    {
        // Zeroed so that a failed stat() gives mode 0, which matches no expected value. stat()
        // follows links, so a test about a link has to check for the link itself separately.
        struct stat st {};
        ::stat(path.toLocal8Bit().constData(), &st);
        return st.st_mode & 0777;
    }

    test_support::TestCertificates certificates;
    QSslConfiguration default_tls;
    // Declared in this order so that destruction, which runs backwards, takes the window first and
    // the folder last, as in cleanup().
    std::unique_ptr<HomeDir> home;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<Downloader> downloader;
};

QTEST_MAIN(TestDownloader)
#include "tst_downloader.moc"
