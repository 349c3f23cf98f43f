#pragma once

// While it lives, user input reaches only one widget (a Cancel button): the program takes no other input
// until the operation it guards has ended, as with every client command.

#include <QObject>

class QWidget;

namespace brenx {

class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* allowed);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* allowed_;
};

} // namespace brenx
