#pragma once

// The questions the program's policy puts to its user. The window asks them in modal boxes; the policy
// never sees a widget, and tests answer them.

#include <QString>

namespace brenx {

class Prompts {
public:
    virtual ~Prompts() = default;

    // A failure, with one OK button. The text may carry what a system or client said: shown as plain text.
    virtual void critical(const QString& title, const QString& text) = 0;
    // A question with Yes and No, No being the default; true for Yes.
    virtual bool question(const QString& title, const QString& text) = 0;
};

} // namespace brenx
