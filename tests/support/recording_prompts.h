#pragma once

// The policy's questions answered by the test, without a widget: each is recorded, and a question takes
// the next queued answer, or No when none is queued.

#include "brenx/core/prompts.h"

#include <QList>
#include <QString>

namespace test_support {

class RecordingPrompts final : public brenx::Prompts {
public:
    struct Asked {
        bool question; // a question; otherwise a failure
        QString title;
        QString text;
    };

    QList<Asked> asked;
    QList<bool> answers;

    void critical(const QString& title, const QString& text) override { asked.append({false, title, text}); }

    bool question(const QString& title, const QString& text) override
    {
        asked.append({true, title, text});
        return !answers.isEmpty() && answers.takeFirst();
    }
};

} // namespace test_support
