#pragma once

// Every modal box of the program is raised here, so each is built the same way (kind, title, text,
// buttons, default button, parent) and tests can answer it without a window blocking them.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace brenx::MessageBox {

enum class Kind { Information, Critical, Question, TextInput, FileChoice };
enum class Answer { Ok, Yes, No };

// An information box with one OK button; the text is rich text, written by the program itself.
void information(QWidget* parent, const QString& title, const QString& text);
// A critical box with one OK button. The text is shown as plain text: it carries what the system, a
// client program or a file name says, which must never turn into markup or links.
void critical(QWidget* parent, const QString& title, const QString& text);
// A question with Yes and No, No being the default; closing the box counts as No. True for Yes. Plain
// text, as above.
bool question(QWidget* parent, const QString& title, const QString& text);

// A line of text, offered with `proposed` to edit; nothing when cancelled.
std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label, const QString& proposed);
// Existing files chosen in the system's dialog; empty when cancelled.
QStringList choose_files(QWidget* parent, const QString& title, const QString& filter);

// What a box asked, as tests read it back (a text input's proposal stands in `text`).
struct Asked {
    Kind kind;
    QString title;
    QString text;
    QPointer<QWidget> parent;
};

// Test hooks. Once enabled, no box is shown: each takes the next queued answer, or No (OK for boxes
// without a choice) when none is queued, and is recorded. A text input takes the next queued text and a
// file dialog the next queued files; without one they count as cancelled.
void enable_test_answers(bool enabled);
void set_next_answer(Answer answer);
void set_next_text(const QString& text);
void set_next_files(const QStringList& files);
const QList<Asked>& asked();
void clear_asked();

} // namespace brenx::MessageBox
