/*
 * Gathers the texts the program shows and checks them in three ways: none from the other language,
 * none that bypassed the translator, and a translation for each Czech text that has a differing
 * one. everything_shown() drives the window, tray, notices, download window and boxes; the tests
 * set the language or install a translator before calling it, because texts are made as the
 * surfaces are built. The translation file supplies the lists of Czech and English texts to look
 * for. The language holds for the whole process, so cleanup() puts Czech back.
 */
#include "brenx/conf_manager.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/ui_language.h"
#include "brenx/downloader.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/product.h"
#include "brenx/title_bar.h"
#include "brenx/toggle_button.h"
#include "brenx/tray.h"
#include "support/downloader_fields.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

using namespace brenx;

namespace {

// Every text comes back bracketed, so a text shown without brackets never went through the translator.
class PseudoTranslator : public QTranslator {
public:
    // A QTranslator with no file loaded calls itself empty. This one makes its texts on the spot,
    // so it has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* /*context*/, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        // A translated text put into another one as an argument leaves brackets inside brackets,
        // which the test peels off from the inside.
        return QString::fromUtf8("\u27e6") + QString::fromUtf8(source) + QString::fromUtf8("\u27e7");
    }
};

// The English translation's pairs whose two sides differ: the Czech source texts and their English.
struct Differing {
    // The two lists are not parallel: an English text that is also a source text is left out of
    // the second, so it can be the shorter one.
    QStringList czech;
    QStringList english;
};

Differing differing_texts()
{
    QFile file(QStringLiteral(BRENX_TS_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        // The lists stay empty when the file cannot be read. Both callers check for that, as their
        // loops would otherwise pass without comparing anything.
        return {};
    }
    QXmlStreamReader xml(&file);
    QStringList sources;
    QList<QPair<QString, QString>> pairs;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("source")) {
            // Remembered until the translation element that follows it in the same message.
            // readElementText() also moves the reader past the closing tag.
            source = xml.readElementText();
            sources.append(source);
        } else if (xml.name() == QLatin1String("translation")) {
            pairs.append({source, xml.readElementText()});
        }
    }
    Differing differing;
    // A second pass, because the check against the sources needs the complete list, including
    // those that come later in the file.
    for (const auto& [czech, english] : pairs) {
        if (czech != english) {
            differing.czech.append(czech);
            if (!sources.contains(english)) { // an English text the program also writes itself stays
                differing.english.append(english);
            }
        }
    }
    return differing;
}

// The pieces of a text that do not depend on its arguments.
QStringList fixed_pieces(const QStringList& texts)
{
    QStringList pieces;
    for (const QString& text : texts) {
        // "Replace %1 with %2?" falls into "Replace", "with" and "?". The last is under three
        // characters and is dropped, since so short a piece would turn up in unrelated texts.
        for (const QString& piece : text.split(QRegularExpression("%\\d"))) {
            if (piece.trimmed().size() >= 3) {
                pieces.append(piece.trimmed());
            }
        }
    }
    return pieces;
}

QStringList texts_of(const QWidget& top)
{
    // findChildren() does not return the widget it starts from, so the top widget's own texts are
    // taken first.
    QStringList texts{top.windowTitle(), top.toolTip(), top.accessibleName(), top.accessibleDescription()};
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        texts << widget->windowTitle() << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        }
        for (const QAction* action : widget->actions()) {
            texts << action->text();
        }
    }
    // Most widgets leave some of these unset, and an empty text says nothing about a language.
    texts.removeAll(QString());
    return texts;
}

// Names and messages that everything_shown() puts in as test data. They reach the texts
// untranslated, so a new name used there has to be added here too.
const QStringList NAMES = {"alpha", "beta", "broken", "dir1", "new1", "fake failure"};

// A text without the vendor's details, which are product settings rather than the program's words.
QString without_vendor(QString text)
{
    // The VAT number holds the identification number: it goes first.
    for (const char* detail : {product::VENDOR_NAME, product::VENDOR_ADDRESS, product::VENDOR_DIC, product::VENDOR_ICO,
                               product::VENDOR_EMAIL, product::VENDOR_WEBSITE}) {
        text.remove(QString::fromUtf8(detail));
    }
    // Texts may show the site without its scheme. The host goes last: removed earlier, it would
    // break up the full address, which would then no longer be found.
    return text.remove(QUrl(QString::fromUtf8(product::VENDOR_WEBSITE)).host());
}

} // namespace

// The window, the boxes, the tray's menu, the notices and the download window, in each language: no
// text of the other language shows, and every text came through the translator.
class TestLanguages : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void uiLanguage_data()
    {
        QTest::addColumn<QStringList>("ui_languages");
        QTest::addColumn<bool>("czech");
        QTest::newRow("Czech") << QStringList{"cs-CZ"} << true;
        QTest::newRow("Czech, no country") << QStringList{"cs"} << true;
        QTest::newRow("Czech first") << QStringList{"cs_CZ", "en-US"} << true;
        QTest::newRow("English") << QStringList{"en-GB"} << false;
        // Only the first language decides. Czech in second place still gives English, as do Slovak
        // and an empty list.
        QTest::newRow("German, Czech second") << QStringList{"de-DE", "cs-CZ"} << false;
        QTest::newRow("Slovak") << QStringList{"sk-SK"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }

    void uiLanguage()
    {
        QFETCH(QStringList, ui_languages);
        QFETCH(bool, czech);
        QCOMPARE(ui_language(ui_languages) == UiLanguage::czech, czech);
    }

    void englishTranslatesEveryCzechText()
    {
        const Differing differing = differing_texts();
        // Guards against a translation file that was not found or only partly read, with which the
        // loop below would have little or nothing to check.
        QVERIFY(differing.czech.size() >= 15);
        QVERIFY(speak(UiLanguage::english));
        for (const QString& czech : differing.czech) {
            // translate() gives the source text back when it finds no translation, so getting the
            // Czech text again means the English one is missing.
            QVERIFY2(QCoreApplication::translate("texts", czech.toUtf8().constData()) != czech, qPrintable(czech));
        }
        QVERIFY(speak(UiLanguage::czech));
        QCOMPARE(QCoreApplication::translate("texts", "Chyba"), QString("Chyba"));
    }

    void init() { set_up(); }
    void cleanup()
    {
        // Runs after a failed test as well, so a test that stopped while English was set does not
        // pass it on to the next.
        speak(UiLanguage::czech);
        tear_down();
    }

    void oneLanguageAtATime_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Czech") << "czech";
        QTest::newRow("English") << "english";
    }

    void oneLanguageAtATime()
    {
        QFETCH(QString, language);
        const bool czech = language == "czech";
        QVERIFY(speak(czech ? UiLanguage::czech : UiLanguage::english));
        const QStringList shown = everything_shown();
        const Differing differing = differing_texts();
        // The pieces are searched for rather than the whole texts, because what is shown has its
        // arguments already filled in.
        const QStringList foreign = fixed_pieces(czech ? differing.english : differing.czech);
        QVERIFY(!foreign.isEmpty());
        for (const QString& text : shown) {
            for (const QString& piece : foreign) {
                QVERIFY2(!text.contains(piece), qPrintable(text + " shows " + piece));
            }
            if (!czech) {
                // Catches Czech words that are absent from the translation file and so from the
                // pieces above. The vendor's details are taken out first, since they may hold such
                // letters in either language.
                QVERIFY2(!without_vendor(text).contains(QRegularExpression(QString::fromUtf8("[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]"))),
                         qPrintable(text));
            }
        }
        // The Czech window shows the Czech texts themselves, the English one their translation.
        const QString expected_box = czech ? QString::fromUtf8("Konfigurační soubor není validní.")
                                           : QString("The configuration file is not valid.");
        // The list must hold this text as a whole entry. It comes from the box raised by switching
        // on broken.conf.
        QVERIFY2(shown.contains(expected_box), qPrintable(shown.join(" | ")));
    }

    void everyTextIsMarkedForTranslation()
    {
        PseudoTranslator pseudo;
        // Qt asks the translator installed last first, so this one answers ahead of the program's
        // own.
        QCoreApplication::installTranslator(&pseudo);
        const QStringList shown = everything_shown();
        QCoreApplication::removeTranslator(&pseudo);
        // A surface that stayed empty would pass the loop unnoticed; the minimum makes that show.
        QVERIFY(shown.size() > 40);
        // A bracket pair with no bracket between. In "⟦a ⟦b⟧ c⟧" the first round removes "⟦b⟧",
        // and the second the whole remainder.
        const QRegularExpression innermost(QString::fromUtf8("\u27e6[^\u27e6\u27e7]*\u27e7"));
        for (const QString& text : shown) {
            QString rest = without_vendor(text);
            rest.remove(QRegularExpression("<[^>]*>")); // the markup of rich texts
            while (rest.contains(innermost)) {
                rest.remove(innermost);
            }
            // What remains is the data the texts carry: names, paths, the product's name and version.
            rest.remove(TMP_DIR());
            for (const QString& name : NAMES) {
                rest.remove(name);
            }
            rest.remove(QString::fromUtf8(product::NAME));
            rest.remove(QRegularExpression("\\b(conf|KiB|MiB|GiB|TiB|B)\\b"));
            // A letter of any script counts; digits, spaces and punctuation may stay.
            QVERIFY2(!rest.contains(QRegularExpression("\\p{L}")), qPrintable("not translated: " + text));
        }
    }

private:
    // Drives every kind of surface once and gathers what it showed.
    QStringList everything_shown()
    {
        MessageBox::clear_asked();
        write_valid_configs({"alpha.conf", "beta.conf"});
        home->write("broken.conf", "not a configuration\n");
        QDir(TMP_DIR()).mkdir("dir1");
        // The fake client looks commands up by their full text, so the installation of beta fails
        // and gives the description as its reason while alpha's does not.
        client->failing.insert("install " + TMP_DIR() + "beta.conf");
        client->descriptions.insert("install " + TMP_DIR() + "beta.conf", "fake failure");

        MainWindow window(*client);
        window.show();
        QStringList shown;
        ConfManager& panel = *window.conf_manager;
        window.title_bar->show_help();
        // One switch for each outcome: a file that is not valid, an installation that fails and
        // one that goes through. The folder given to import_files() below adds a refused import.
        test_support::switch_for(panel, "broken.conf")->click();
        test_support::switch_for(panel, "beta.conf")->click();
        test_support::switch_for(panel, "alpha.conf")->click();
        panel.delete_config("beta.conf");
        panel.import_files({TMP_DIR() + "dir1"});
        // Read after the switches were clicked, so that the texts of the changed state are among
        // them.
        shown << texts_of(window);

        Tray tray(window, panel, window.tunnels(), *window.options);
        tray.fill_menu();
        for (const QAction* action : tray.menu().actions()) {
            shown << action->text();
        }
        shown << tray.icon.toolTip();

        // Takes the place of the desktop's notices: title and body are kept, and true reports them
        // as shown.
        window.tunnels().notifier().desktop = [&shown](const QString& title, const QString& body) {
            shown << title << body;
            return true;
        };
        window.tunnels().notifier().notify("alpha", NoticeKind::server_silent);
        window.tunnels().notifier().notify("alpha", NoticeKind::server_answers);
        window.tunnels().notifier().notify("alpha", NoticeKind::tunnel_stopped, "why");
        window.tunnels().notifier().notify("alpha", NoticeKind::no_authentication_agent);

        shown << download_window_texts(panel);
        window.close();
        // Read last, so that the boxes of all the steps above are in it, the download window's
        // overwrite question included.
        for (const MessageBox::Asked& asked : MessageBox::asked()) {
            shown << asked.title << asked.text;
        }
        shown.removeAll(QString());
        return shown;
    }

    QStringList download_window_texts(ConfManager& panel)
    {
        panel.open_downloader();
        Downloader& downloader = panel.downloader();
        QStringList shown = texts_of(downloader);
        // The status is read straight after the click, so what counts is the text set during the
        // click itself.
        const auto attempt = [&](const QString& name, const QString& url) {
            test_support::name_input(downloader)->setText(name);
            test_support::url_input(downloader)->setText(url);
            test_support::download_button(downloader)->click();
            shown << test_support::status_label(downloader)->text();
        };
        // The attempts differ in what is wrong: no name, no address, http instead of https, and
        // last a name that exists already.
        attempt("", "https://127.0.0.1:1/");
        attempt("new1", "");
        attempt("new1", "http://127.0.0.1:1/");
        attempt("alpha", "https://127.0.0.1:1/"); // the overwrite question, answered No
        downloader.close();
        return shown;
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
