#pragma once

#include <QLabel>

namespace brenx {

// A one-line label that never asks for more width than it gets: text that does not fit ends in "…".
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brenx
