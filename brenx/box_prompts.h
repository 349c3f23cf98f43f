#pragma once

// The policy's questions as the window asks them: modal boxes over `parent`.

#include "brenx/core/prompts.h"

#include <QPointer>
#include <QWidget>

namespace brenx {

class BoxPrompts final : public Prompts {
public:
    explicit BoxPrompts(QWidget* parent) : parent_(parent) {}

    void critical(const QString& title, const QString& text) override;
    bool question(const QString& title, const QString& text) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace brenx
