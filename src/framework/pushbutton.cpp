/*
 * Wraps a QPushButton; Qt's clicked signal, emitted by a user click or by Push(), is relayed as
 * the Action event.
 */
#include "pushbutton.h"

PushButton::PushButton(QWidget* parent)
    : RectControl(new QPushButton(parent))
{
    // Keeps keyboard focus from making the button default; only SetDefault does.
    button()->setAutoDefault(false);
    QObject::connect(button(), &QPushButton::clicked, button(), [this] { Action(this); });
}

QString PushButton::Caption() const { return button()->text(); }
void PushButton::SetCaption(const QString& caption) { button()->setText(caption); }

void PushButton::SetDefault(bool isDefault)
{
    m_default = isDefault;
    button()->setDefault(isDefault); // drawn as the default button
}

void PushButton::Push()
{
    if (button()->isEnabled())
        button()->click();
}
