#include "brenx/platform/logon_task_windows.h"
#include "brenx/platform/login_start.h"

#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

using namespace brenx;

namespace {

const QString TASK_NAMESPACE = "http://schemas.microsoft.com/windows/2004/02/mit/task";

// A value that repeats is one the Task Scheduler would refuse, or read as the test does not.
void record(QMap<QString, QString>& values, const QString& key, const QString& value)
{
    values.insert(values.contains(key) ? "repeated " + key : key, value);
}

// Every element's text by its path (Task/Actions/Exec/Command), every attribute as path/@name, and what
// is wrong with the document ("foreign" for an element outside the task namespace, "error").
QMap<QString, QString> read_back(const QString& xml)
{
    QMap<QString, QString> values;
    QXmlStreamReader reader(xml);
    QStringList path;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.namespaceUri() != TASK_NAMESPACE) {
                values.insert("foreign", reader.name().toString());
            }
            path.append(reader.name().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                record(values, path.join('/') + "/@" + attribute.name().toString(), attribute.value().toString());
            }
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            record(values, path.join('/'), reader.text().toString());
        } else if (reader.isEndElement()) {
            path.removeLast();
        }
    }
    if (reader.hasError()) {
        values.insert("error", reader.errorString());
    }
    return values;
}

} // namespace

// The scheduled task of a start at login, read back as the Task Scheduler would.
class TestLogonTask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTaskXmlCarriesEveryValueIntact_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("folder");
        QTest::newRow("installed") << "S-1-5-21-1004336348-1177238915-682003330-512"
                                   << "C:\\Program Files\\BRENX\\brenx.exe" << "C:\\Program Files\\BRENX";
        QTest::newRow("ampersand and angle brackets") << "S-1-5-21-1-2-3-1001" << "C:\\A&B <x>\\brenx.exe" << "C:\\A&B <x>";
        QTest::newRow("quotes") << "S-1-5-21-1-2-3-1001" << "C:\\\"q\" 'a'\\brenx.exe" << "C:\\\"q\" 'a'";
        QTest::newRow("markup") << "DOMAIN\\J&J" << "C:\\]]>&amp;<!--\\brenx.exe" << "C:\\]]>&amp;<!--";
        QTest::newRow("non-ASCII") << "S-1-5-21-1-2-3-1001" << QString::fromUtf8("C:\\Programy\\Jiří\\brenx.exe")
                                   << QString::fromUtf8("C:\\Programy\\Jiří");
    }

    void theTaskXmlCarriesEveryValueIntact()
    {
        QFETCH(QString, user);
        QFETCH(QString, program);
        QFETCH(QString, folder);
        const QMap<QString, QString> task = read_back(logon_task_xml({user, program, folder}));

        const QMap<QString, QString> expected{
            {"Task/@version", "1.2"},
            {"Task/Triggers/LogonTrigger/Enabled", "true"},
            {"Task/Triggers/LogonTrigger/UserId", user},
            {"Task/Principals/Principal/@id", "Author"},
            {"Task/Principals/Principal/UserId", user},
            {"Task/Principals/Principal/LogonType", "InteractiveToken"},
            {"Task/Principals/Principal/RunLevel", "HighestAvailable"},
            {"Task/Settings/MultipleInstancesPolicy", "IgnoreNew"},
            {"Task/Settings/DisallowStartIfOnBatteries", "false"},
            {"Task/Settings/StopIfGoingOnBatteries", "false"},
            {"Task/Settings/ExecutionTimeLimit", "PT0S"},
            {"Task/Settings/Priority", "5"},
            {"Task/Settings/Enabled", "true"},
            {"Task/Actions/@Context", "Author"},
            {"Task/Actions/Exec/Command", program},
            {"Task/Actions/Exec/Arguments", MINIMIZED_ARGUMENT},
            {"Task/Actions/Exec/WorkingDirectory", folder},
        };
        QCOMPARE(task, expected);
    }
};

QTEST_MAIN(TestLogonTask)
#include "tst_logon_task.moc"
