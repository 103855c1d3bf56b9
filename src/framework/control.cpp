/*
 * Maps each visual control's program-set geometry onto its Qt widget and forwards visibility,
 * enabled state, font and help tag settings to that widget. Geometry setters store the rectangle,
 * in window content coordinates, in m_design and then call placeWidget. placeWidget applies the
 * resize locks using the latest delta given to followResize, then shifts the result into the
 * parent widget's coordinates. The widget is held through a QPointer, so geometry, visibility and
 * enabled calls pass over it once it is gone, while the font and help tag setters need a live
 * widget.
 */
#include "control.h"

#include <QApplication>

#include <cmath>

RectControl::RectControl(QWidget* widget)
    : m_widget(widget)
    , m_design(widget->geometry())
{
}

// A QPointer already cleared by Qt yields null here, and deleting null does nothing.
RectControl::~RectControl()
{
    delete m_widget.data();
}

// Sums the positions of the parents between the widget and the content area (the parent marked by
// the zerifexContent property) or a top-level window. For example, a label designed at (50,40) on
// a RoundRectangle at (20,10) gets origin (20,10), so its widget lands at (30,30) inside the
// rectangle.
QPoint RectControl::originInContent() const
{
    // A control placed on another control is positioned in window coordinates all the same.
    QWidget* parent = m_widget ? m_widget->parentWidget() : nullptr;
    QPoint origin;
    while (parent && parent->property("zerifexContent").toBool() == false && !parent->isWindow()) {
        origin += parent->pos();
        parent = parent->parentWidget();
    }
    return origin;
}

int RectControl::Left() const { return m_design.left(); }
int RectControl::Top() const { return m_design.top(); }
int RectControl::Width() const { return m_design.width(); }
int RectControl::Height() const { return m_design.height(); }

void RectControl::SetLeft(int left) { m_design.moveLeft(left); placeWidget(); }
void RectControl::SetTop(int top) { m_design.moveTop(top); placeWidget(); }
void RectControl::SetWidth(int width) { m_design.setWidth(width); placeWidget(); }
void RectControl::SetHeight(int height) { m_design.setHeight(height); placeWidget(); }

void RectControl::followResize(QSize delta)
{
    m_delta = delta;
    placeWidget();
}

// A right lock alone moves the control with the right edge, and left plus right stretches it;
// bottom and top work the same way. For example, with width 100, both locks and a delta width of
// -150, the width is max(0,-50) = 0.
void RectControl::placeWidget()
{
    if (!m_widget)
        return;
    // Starting from m_design each time, not from the widget's current geometry, keeps successive
    // resizes from adding up.
    QRect place = m_design;
    if (m_lockRight) {
        if (m_lockLeft)
            place.setWidth(std::max(0, place.width() + m_delta.width()));
        else
            place.moveLeft(place.left() + m_delta.width());
    }
    if (m_lockBottom) {
        if (m_lockTop)
            place.setHeight(std::max(0, place.height() + m_delta.height()));
        else
            place.moveTop(place.top() + m_delta.height());
    }
    place.translate(-originInContent());
    m_widget->setGeometry(place);
}

void RectControl::SetVisible(bool visible)
{
    // Kept apart from the widget, so Visible reports the program's setting even while a hidden
    // parent makes the widget's isVisible false.
    m_visible = visible;
    if (m_widget)
        m_widget->setVisible(visible);
}

bool RectControl::Enabled() const { return m_widget && m_widget->isEnabled(); }

void RectControl::SetEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void RectControl::SetTextFont(const QString& family)
{
    QFont font = m_widget->font();
    if (family.isEmpty() || family == QLatin1String("System") || family == QLatin1String("SmallSystem"))
        font.setFamily(QApplication::font().family());
    else
        font.setFamily(family);
    m_widget->setFont(font);
}

void RectControl::SetTextSize(double points)
{
    m_textSize = points;
    // Layout sizes count in the units of the window's coordinates (72 per inch), so a size is
    // taken in pixels to keep text in proportion to the controls laid out around it.
    QFont font = m_widget->font();
    // 12.5 becomes a 13-pixel font (lround rounds halves away from zero), while TextSize still
    // reports 12.5. Zero or a negative size restores the application's default point size.
    if (points > 0)
        font.setPixelSize(static_cast<int>(std::lround(points)));
    else
        font.setPointSizeF(QApplication::font().pointSizeF());
    m_widget->setFont(font);
}

void RectControl::SetBold(bool bold)
{
    QFont font = m_widget->font();
    font.setBold(bold);
    m_widget->setFont(font);
}

bool RectControl::Bold() const { return m_widget && m_widget->font().bold(); }

void RectControl::SetItalic(bool italic)
{
    QFont font = m_widget->font();
    font.setItalic(italic);
    m_widget->setFont(font);
}

void RectControl::SetUnderline(bool underline)
{
    QFont font = m_widget->font();
    font.setUnderline(underline);
    m_widget->setFont(font);
}

void RectControl::SetHelpTag(const QString& tag)
{
    m_widget->setToolTip(tag);
}
