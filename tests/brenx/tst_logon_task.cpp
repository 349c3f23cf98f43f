/*
 * Reads the XML made by logon_task_xml() back into a tree of elements and checks it twice: against
 * rules taken from the Task Scheduler's schema, then value by value against what was put in. The
 * helpers do not stop at the first fault but append a line to a shared list of problems, so one
 * run reports as many as it can. An empty list means the document is valid. The value checks
 * follow that step and rely on it for the elements they reach into. No task is registered, so the
 * test does not need the Task Scheduler itself.
 */
#include "brenx/platform/logon_task_windows.h"
#include "brenx/platform/login_start.h"

#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

using namespace brenx;

namespace {

const QString TASK_NAMESPACE = "http://schemas.microsoft.com/windows/2004/02/mit/task";

// One element with its attributes, its own text and the children it owns, in document order.
// Freeing the root frees the tree.
struct Element {
    QString name;
    QMap<QString, QString> attributes;
    QString text;
    std::vector<std::unique_ptr<Element>> children;

    // The first direct child of that name, or null; it does not look deeper. The pointer is good
    // for as long as the tree lives.
    const Element* child(const QString& wanted) const
    {
        for (const auto& element : children) {
            if (element->name == wanted) {
                return element.get();
            }
        }
        return nullptr;
    }
    // A missing child and an empty one both give an empty string. Where the difference matters,
    // child() has to be asked.
    QString text_of(const QString& wanted) const
    {
        const Element* element = child(wanted);
        return element != nullptr ? element->text : QString();
    }
};

// The document as a tree; "foreign" or the reader's error in `problems`.
std::unique_ptr<Element> read_tree(const QString& xml, QStringList& problems)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<Element> root;
    // The elements begun but not yet ended, outermost first. These are plain pointers: each
    // element is owned by its parent or by the root, and it stays at its address when a list of
    // children grows.
    std::vector<Element*> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Noted as a problem, but the element still joins the tree, so the checks by name go
            // on.
            if (reader.namespaceUri() != TASK_NAMESPACE) {
                problems.append("foreign element " + reader.name().toString());
            }
            auto element = std::make_unique<Element>();
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                element->attributes.insert(attribute.name().toString(), attribute.value().toString());
            }
            // Taken before the move, after which the unique_ptr is empty.
            Element* raw = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
        } else if (reader.isCharacters() && !reader.isWhitespace() && !open.empty()) {
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces. The white space that indents the elements is skipped.
            open.back()->text += reader.text().toString();
        } else if (reader.isEndElement()) {
            // The reader reports an end only for an element it has started, so the stack cannot be
            // empty here.
            open.pop_back();
        }
    }
    // Broken XML ends the loop as well. What was read up to there is still returned, and it is
    // null when not even a root was found.
    if (reader.hasError()) {
        problems.append(reader.errorString());
    }
    return root;
}

// Children drawn from `allowed` (the schema's xs:all, or its xs:sequence when `in_order`), each at most
// once, with every one of `required`.
void check_children(const Element& element, const QStringList& allowed, const QStringList& required, bool in_order,
                    QStringList& problems)
{
    // The furthest place in the allowed list reached so far. With StartBoundary, EndBoundary,
    // Enabled allowed in order, Enabled at 2 followed by StartBoundary at 0 is out of order, as 0
    // < 2.
    qsizetype last = -1;
    QStringList seen;
    for (const auto& child : element.children) {
        const qsizetype position = allowed.indexOf(child->name);
        if (position < 0) {
            problems.append(element.name + " may not hold " + child->name);
        } else if (seen.contains(child->name)) {
            problems.append(element.name + " holds " + child->name + " twice");
        } else if (in_order && position < last) {
            problems.append(element.name + ": " + child->name + " out of order");
        }
        // An unknown child has position -1; taking the larger value keeps it from setting the
        // order back.
        last = qMax(last, position);
        seen.append(child->name);
    }
    for (const QString& name : required) {
        if (!seen.contains(name)) {
            problems.append(element.name + " lacks " + name);
        }
    }
}

// A child that is absent is no problem here, since the schema has a default for it; whether it
// must be there is for check_children() to say. The comparison minds case, so "False" is not
// "false".
void check_value(const Element& element, const QString& name, const QStringList& allowed, QStringList& problems)
{
    if (element.child(name) != nullptr && !allowed.contains(element.text_of(name))) {
        problems.append(name + " " + element.text_of(name) + " is not one of " + allowed.join(", "));
    }
}

// XML Schema would also take 1 and 0 as booleans; this check holds the task to the two words.
const QStringList BOOLEAN = {"true", "false"};

void check_settings(const Element& settings, QStringList& problems)
{
    check_children(settings,
                   {"AllowStartOnDemand", "RestartOnFailure", "MultipleInstancesPolicy", "DisallowStartIfOnBatteries",
                    "StopIfGoingOnBatteries", "AllowHardTerminate", "StartWhenAvailable", "NetworkProfileName",
                    "RunOnlyIfNetworkAvailable", "WakeToRun", "Enabled", "Hidden", "DeleteExpiredTaskAfter",
                    "IdleSettings", "NetworkSettings", "ExecutionTimeLimit", "Priority", "RunOnlyIfIdle",
                    "UseUnifiedSchedulingEngine", "DisallowStartOnRemoteAppSession"},
                   {}, false, problems);
    check_value(settings, "MultipleInstancesPolicy", {"Parallel", "Queue", "IgnoreNew", "StopExisting"}, problems);
    for (const QString& flag : QStringList{"DisallowStartIfOnBatteries", "StopIfGoingOnBatteries", "Enabled"}) {
        check_value(settings, flag, BOOLEAN, problems);
    }
    // Compared as text, so a number written another way, such as "07", is reported.
    check_value(settings, "Priority", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, problems);
}

// What the Task Scheduler's schema (version 1.2) asks of the elements this task uses.
QStringList schema_problems(const QString& xml)
{
    QStringList problems;
    const std::unique_ptr<Element> task = read_tree(xml, problems);
    if (task == nullptr || task->name != "Task") {
        // Without the right root there is nothing to compare the rest with, so the list is
        // returned at once with any error of the reader before this line.
        return problems << "the root is no Task";
    }
    // A missing attribute reads as an empty string, which is in no list, and so is reported too.
    if (!QStringList{"1.1", "1.2", "1.3", "1.4"}.contains(task->attributes.value("version"))) {
        problems.append("version " + task->attributes.value("version") + " is no version of the schema");
    }
    // Actions alone is required; the other parts are looked into below only if they are there.
    check_children(*task, {"RegistrationInfo", "Triggers", "Settings", "Data", "Principals", "Actions"}, {"Actions"},
                   false, problems);
    QStringList principal_ids;
    if (const Element* principals = task->child("Principals")) {
        check_children(*principals, {"Principal"}, {"Principal"}, false, problems);
        if (principals->children.empty()) {
            // The missing child is already in the list. Going on would call front() on an empty
            // vector, which is undefined.
            return problems;
        }
        const Element& principal = *principals->children.front();
        // Kept for the Actions element further down, whose Context has to name it.
        principal_ids.append(principal.attributes.value("id"));
        check_children(principal,
                       {"UserId", "LogonType", "GroupId", "DisplayName", "RunLevel", "ProcessTokenSidType",
                        "RequiredPrivileges"},
                       {}, false, problems);
        check_value(principal, "LogonType", {"S4U", "Password", "InteractiveToken", "InteractiveTokenOrPassword"},
                    problems);
        check_value(principal, "RunLevel", {"LeastPrivilege", "HighestAvailable"}, problems);
    }
    if (const Element* triggers = task->child("Triggers")) {
        check_children(*triggers, {"LogonTrigger"}, {"LogonTrigger"}, false, problems);
        if (triggers->children.empty()) {
            return problems;
        }
        // The trigger base's sequence, then the logon trigger's own.
        check_children(*triggers->children.front(),
                       {"StartBoundary", "EndBoundary", "Enabled", "Repetition", "ExecutionTimeLimit", "UserId", "Delay"},
                       {}, true, problems);
        check_value(*triggers->children.front(), "Enabled", BOOLEAN, problems);
    }
    if (const Element* settings = task->child("Settings")) {
        check_settings(*settings, problems);
    }
    if (const Element* actions = task->child("Actions")) {
        check_children(*actions, {"Exec"}, {"Exec"}, false, problems);
        // Context may be left out. If it is given, it must equal the id read above, so a Context
        // without any principal is a problem as well.
        if (actions->attributes.contains("Context") && !principal_ids.contains(actions->attributes.value("Context"))) {
            problems.append("the actions' Context names no principal");
        }
        if (!actions->children.empty()) {
            const Element& exec = *actions->children.front();
            check_children(exec, {"Command", "Arguments", "WorkingDirectory"}, {"Command"}, false, problems);
            // check_children() sees that Command is there but not what it holds, so an empty one
            // needs its own check.
            if (exec.text_of("Command").isEmpty()) {
                problems.append("the command is empty");
            }
        }
    }
    return problems;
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
        // From here on the paths hold characters that XML treats specially. They need not be
        // possible on Windows; they have to come back unchanged.
        QTest::newRow("ampersand and angle brackets") << "S-1-5-21-1-2-3-1001" << "C:\\A&B <x>\\brenx.exe" << "C:\\A&B <x>";
        QTest::newRow("quotes") << "S-1-5-21-1-2-3-1001" << "C:\\\"q\" 'a'\\brenx.exe" << "C:\\\"q\" 'a'";
        // "]]>" would end a CDATA section and "<!--" would open a comment. "&amp;" must return as
        // those five characters, not as a single "&". The user's name carries an ampersand too.
        QTest::newRow("markup") << "DOMAIN\\J&J" << "C:\\]]>&amp;<!--\\brenx.exe" << "C:\\]]>&amp;<!--";
        QTest::newRow("non-ASCII") << "S-1-5-21-1-2-3-1001" << QString::fromUtf8("C:\\Programy\\Jiří\\brenx.exe")
                                   << QString::fromUtf8("C:\\Programy\\Jiří");
    }

    // Valid for the Task Scheduler, and it starts the program minimized at the user's logon, as that user
    // with their highest privileges in their own session, where the Task Scheduler's defaults would not:
    // those stop a task after three days, on batteries and never start it there.
    void theTaskXmlCarriesEveryValueIntact()
    {
        QFETCH(QString, user);
        QFETCH(QString, program);
        QFETCH(QString, folder);
        const QString xml = logon_task_xml({user, program, folder});
        const QStringList problems = schema_problems(xml);
        // Checked before anything is reached into: with no problems found, Actions and Exec are
        // there, so the pointers to them below are not null.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

        // The same text was just read without a problem, so nothing is expected in this list.
        QStringList ignored;
        const std::unique_ptr<Element> task = read_tree(xml, ignored);
        const Element& exec = *task->child("Actions")->child("Exec");
        // The reader has resolved the escapes, so this compares the path as the Task Scheduler
        // would see it with the path given.
        QCOMPARE(exec.text_of("Command"), program);
        QCOMPARE(exec.text_of("Arguments"), QString(MINIMIZED_ARGUMENT));
        QCOMPARE(exec.text_of("WorkingDirectory"), folder);
        QCOMPARE(task->child("Triggers")->child("LogonTrigger")->text_of("UserId"), user);
        const Element& principal = *task->child("Principals")->child("Principal");
        // The user stands in two places: the trigger says whose logon starts the task, the
        // principal says as whom it runs.
        QCOMPARE(principal.text_of("UserId"), user);
        QCOMPARE(principal.text_of("LogonType"), "InteractiveToken");
        QCOMPARE(principal.text_of("RunLevel"), "HighestAvailable");
        const Element& settings = *task->child("Settings");
        // A duration of zero, which the Task Scheduler takes as no time limit. Leaving the element
        // out would bring back the default limit.
        QCOMPARE(settings.text_of("ExecutionTimeLimit"), "PT0S");
        QCOMPARE(settings.text_of("DisallowStartIfOnBatteries"), "false");
        QCOMPARE(settings.text_of("StopIfGoingOnBatteries"), "false");
    }
};

QTEST_MAIN(TestLogonTask)
#include "tst_logon_task.moc"
