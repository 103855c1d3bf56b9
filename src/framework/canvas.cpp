/*
 * Two controls painted by Qt widgets. Canvas draws a backdrop picture, and RoundRectangle draws a
 * filled, bordered rounded rectangle. Each widget reads its control's settings through a pointer
 * at paint time, not from a copy. Each setter stores its value and calls update(), so the change
 * appears on the next paint event.
 */
#include "canvas.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

class CanvasWidget : public QWidget {
public:
    CanvasWidget(QWidget* parent, const PicturePtr* backdrop) : QWidget(parent), m_backdrop(backdrop) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A null backdrop paints nothing, leaving the auto-filled or transparent background.
        if (*m_backdrop) {
            QPainter painter(this);
            // Drawn unscaled at the top-left corner. A larger image is clipped, and a smaller one
            // leaves the rest unpainted.
            painter.drawImage(QPoint(0, 0), (*m_backdrop)->image());
        }
    }

private:
    const PicturePtr* m_backdrop;
};

} // namespace

Canvas::Canvas(QWidget* parent)
    : RectControl(new CanvasWidget(parent, &m_backdrop))
{
}

void Canvas::SetBackdrop(PicturePtr picture)
{
    m_backdrop = std::move(picture);
    widget()->update();
}

void Canvas::SetTransparent(bool transparent)
{
    // Transparent turns auto-fill off, so the parent shows through.
    widget()->setAutoFillBackground(!transparent);
}

void Canvas::SetAcceptFocus(bool accept)
{
    // StrongFocus accepts focus by both Tab and click.
    widget()->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

class RoundRectangleWidget : public QWidget {
public:
    RoundRectangleWidget(QWidget* parent, const RoundRectangle* owner) : QWidget(parent), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int border = m_owner->m_borderWidth;
        // The pen is centred on the path, so insetting by half the border keeps the stroke inside
        // the widget. A border of 4 gives an inset of 2 on each side.
        const qreal inset = border / 2.0;
        QPen pen(m_owner->m_borderColor, border);
        // A border of 0 draws no outline, only the fill.
        painter.setPen(border > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(m_owner->m_fillColor);
        // drawRoundedRect takes radii, so the oval sizes are halved: an oval of 20 by 10 gives
        // radii of 10 and 5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                m_owner->m_ovalWidth / 2.0, m_owner->m_ovalHeight / 2.0);
    }

private:
    const RoundRectangle* m_owner;
};

RoundRectangle::RoundRectangle(QWidget* parent)
    : RectControl(new RoundRectangleWidget(parent, this))
{
}

// Each setter repaints immediately; there is no batching.
void RoundRectangle::SetOvalWidth(int width) { m_ovalWidth = width; widget()->update(); }
void RoundRectangle::SetOvalHeight(int height) { m_ovalHeight = height; widget()->update(); }
void RoundRectangle::SetBorderWidth(int width) { m_borderWidth = width; widget()->update(); }
void RoundRectangle::SetBorderColor(const QColor& color) { m_borderColor = color; widget()->update(); }
void RoundRectangle::SetFillColor(const QColor& color) { m_fillColor = color; widget()->update(); }
