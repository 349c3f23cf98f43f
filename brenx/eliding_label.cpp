/*
 * A minimum width of zero lets layouts squeeze the label, and painting shortens the text to the
 * width left while text() keeps it whole.
 */
#include "brenx/eliding_label.h"

#include <QPainter>

namespace brenx {

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace brenx
