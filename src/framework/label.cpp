/*
 * Sets up a QLabel as plain, top-aligned static text and forwards text, alignment, background
 * fill, colour, wrapping and selection settings to it.
 */
#include "label.h"

Label::Label(QWidget* parent)
    : RectControl(new QLabel(parent))
{
    // The label starts opaque; SetTransparent turns the fill off.
    label()->setAutoFillBackground(true);
    // Plain text keeps markup in the text from being rendered as rich text.
    label()->setTextFormat(Qt::PlainText);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString Label::Text() const { return label()->text(); }
void Label::SetText(const QString& text) { label()->setText(text); }

void Label::SetTextAlign(int align)
{
    m_align = align;
    // Any value other than 1 or 2 aligns left, while m_align keeps the value given, so
    // SetTextAlign(5) aligns left and TextAlign returns 5.
    const Qt::Alignment horizontal = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    label()->setAlignment(horizontal | Qt::AlignTop);
}

bool Label::Transparent() const { return !label()->autoFillBackground(); }
void Label::SetTransparent(bool transparent) { label()->setAutoFillBackground(!transparent); }

void Label::SetTextColor(const QColor& color)
{
    QPalette palette = label()->palette();
    palette.setColor(QPalette::WindowText, color);
    label()->setPalette(palette);
}

void Label::SetMultiline(bool multiline) { label()->setWordWrap(multiline); }

void Label::SetSelectable(bool selectable)
{
    label()->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}
