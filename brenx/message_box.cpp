/*
 * Shows the program's modal boxes through Qt or, in test mode, answers them without opening a
 * window. Each box function first looks at the one shared TestState: when enabled, it records the
 * request and takes the front of the matching queue; otherwise it runs the Qt dialog and blocks
 * until the user answers. Enabling test mode resets that state, so answers must be queued after
 * it, not before.
 */
#include "brenx/message_box.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace brenx::MessageBox {

namespace {

struct TestState {
    bool enabled = false;
    QList<Answer> next_answers;
    QList<QString> next_texts;
    QList<QStringList> next_files;
    QList<Asked> asked;
};

TestState& test_state()
{
    static TestState state;
    return state;
}

// All three message kinds draw on one answer queue, in order. With a single Yes queued, an
// information box raised first uses it up, and the question after it gets No.
Answer answer_for_test(Kind kind, QWidget* parent, const QString& title, const QString& text)
{
    TestState& state = test_state();
    state.asked.append(Asked{kind, title, text, parent});
    if (!state.next_answers.isEmpty()) {
        return state.next_answers.takeFirst();
    }
    return kind == Kind::Question ? Answer::No : Answer::Ok;
}

void show_with_ok(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                  Qt::TextFormat format)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // Set explicitly, because QMessageBox otherwise guesses from the text whether it is markup.
    box.setTextFormat(format);
    box.exec();
}

} // namespace

void information(QWidget* parent, const QString& title, const QString& text)
{
    if (test_state().enabled) {
        answer_for_test(Kind::Information, parent, title, text);
        return;
    }
    show_with_ok(QMessageBox::Information, parent, title, text, Qt::RichText);
}

void critical(QWidget* parent, const QString& title, const QString& text)
{
    if (test_state().enabled) {
        answer_for_test(Kind::Critical, parent, title, text);
        return;
    }
    show_with_ok(QMessageBox::Critical, parent, title, text, Qt::PlainText);
}

bool question(QWidget* parent, const QString& title, const QString& text)
{
    if (test_state().enabled) {
        return answer_for_test(Kind::Question, parent, title, text) == Answer::Yes;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label, const QString& proposed)
{
    if (TestState& state = test_state(); state.enabled) {
        // The label is not recorded, only the title and the proposal.
        state.asked.append(Asked{Kind::TextInput, title, proposed, parent});
        return state.next_texts.isEmpty() ? std::nullopt : std::optional<QString>(state.next_texts.takeFirst());
    }
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, proposed, &accepted);
    // An empty line confirmed with OK comes back as an empty string, distinct from the nullopt of
    // a cancel.
    return accepted ? std::optional<QString>(text) : std::nullopt;
}

QStringList choose_files(QWidget* parent, const QString& title, const QString& filter)
{
    if (TestState& state = test_state(); state.enabled) {
        state.asked.append(Asked{Kind::FileChoice, title, filter, parent});
        return state.next_files.isEmpty() ? QStringList() : state.next_files.takeFirst();
    }
    return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
}

void enable_test_answers(bool enabled)
{
    // Drops queued answers and the record too, whether test mode goes on or off.
    test_state() = TestState{};
    test_state().enabled = enabled;
}

void set_next_answer(Answer answer)
{
    test_state().next_answers.append(answer);
}

void set_next_text(const QString& text)
{
    test_state().next_texts.append(text);
}

void set_next_files(const QStringList& files)
{
    test_state().next_files.append(files);
}

// A reference to the live list: later boxes add to it and clear_asked empties it.
const QList<Asked>& asked()
{
    return test_state().asked;
}

// Leaves `enabled` as it is, so boxes stay answered by the test hooks.
void clear_asked()
{
    test_state().asked.clear();
    test_state().next_answers.clear();
    test_state().next_texts.clear();
    test_state().next_files.clear();
}

} // namespace brenx::MessageBox
