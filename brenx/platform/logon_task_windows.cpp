/*
 * Writes a scheduled task's definition as XML text. logon_task_xml opens the root element and
 * passes one stream writer to the helpers in turn; each closes every element it opens, so the next
 * section starts directly below the root again.
 */
#include "brenx/platform/logon_task_windows.h"

#include "brenx/platform/login_start.h"

#include <QXmlStreamWriter>

namespace brenx {

namespace {

void write_trigger(QXmlStreamWriter& xml, const LogonTask& task)
{
    xml.writeStartElement("Triggers");
    xml.writeStartElement("LogonTrigger");
    xml.writeTextElement("Enabled", "true");
    // Without a user the trigger would fire at anybody's logon.
    xml.writeTextElement("UserId", task.user);
    xml.writeEndElement();
    xml.writeEndElement();
}

void write_principal(QXmlStreamWriter& xml, const LogonTask& task)
{
    xml.writeStartElement("Principals");
    xml.writeStartElement("Principal");
    // The Context attribute of the actions refers to this id, so the two must stay the same.
    xml.writeAttribute("id", "Author");
    xml.writeTextElement("UserId", task.user);
    // Runs in the session the user has logged on to, with no password stored.
    xml.writeTextElement("LogonType", "InteractiveToken");
    // Elevated for an administrator, the ordinary rights for a user who has no higher ones.
    xml.writeTextElement("RunLevel", "HighestAvailable");
    xml.writeEndElement();
    xml.writeEndElement();
}

// The program lives as long as the session: no time limit, and a laptop on batteries starts it too.
void write_settings(QXmlStreamWriter& xml)
{
    xml.writeStartElement("Settings");
    // A start requested while the task still runs is dropped, neither queued nor run beside it.
    xml.writeTextElement("MultipleInstancesPolicy", "IgnoreNew");
    xml.writeTextElement("DisallowStartIfOnBatteries", "false");
    xml.writeTextElement("StopIfGoingOnBatteries", "false");
    // A duration of zero means no limit; if the element were left out, Task Scheduler would end
    // the program after its default of three days.
    xml.writeTextElement("ExecutionTimeLimit", "PT0S");
    // Tasks get 7 by default, which is below normal priority; 5 lies in the normal range.
    xml.writeTextElement("Priority", "5");
    xml.writeTextElement("Enabled", "true");
    xml.writeEndElement();
}

void write_action(QXmlStreamWriter& xml, const LogonTask& task)
{
    xml.writeStartElement("Actions");
    xml.writeAttribute("Context", "Author");
    xml.writeStartElement("Exec");
    xml.writeTextElement("Command", task.program);
    xml.writeTextElement("Arguments", MINIMIZED_ARGUMENT);
    xml.writeTextElement("WorkingDirectory", task.install_folder);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QString logon_task_xml(const LogonTask& task)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("Task");
    xml.writeDefaultNamespace("http://schemas.microsoft.com/windows/2004/02/mit/task");
    xml.writeAttribute("version", "1.2");
    write_trigger(xml, task);
    write_principal(xml, task);
    write_settings(xml);
    write_action(xml, task);
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

} // namespace brenx
