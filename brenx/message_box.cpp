#include "brenx/message_box.h"

#include <QMessageBox>

namespace brenx::MessageBox {

namespace {

struct TestState {
    bool enabled = false;
    QList<Answer> next_answers;
    QList<Asked> asked;
};

TestState& test_state()
{
    static TestState state;
    return state;
}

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

void enable_test_answers(bool enabled)
{
    test_state() = TestState{};
    test_state().enabled = enabled;
}

void set_next_answer(Answer answer)
{
    test_state().next_answers.append(answer);
}

const QList<Asked>& asked()
{
    return test_state().asked;
}

void clear_asked()
{
    test_state().asked.clear();
    test_state().next_answers.clear();
}

} // namespace brenx::MessageBox
