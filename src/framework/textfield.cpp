/*
 * Backs TextField with a QLineEdit: every accessor forwards to it, and its textChanged signal
 * becomes TextChange.
 */
#include "textfield.h"

TextField::TextField(QWidget* parent)
    : RectControl(new QLineEdit(parent))
{
    // textChanged fires for SetText calls as well as for typing, so TextChange follows both.
    QObject::connect(lineEdit(), &QLineEdit::textChanged, lineEdit(), [this] { TextChange(this); });
}

QString TextField::Text() const { return lineEdit()->text(); }
void TextField::SetText(const QString& text) { lineEdit()->setText(text); }
bool TextField::ReadOnly() const { return lineEdit()->isReadOnly(); }
void TextField::SetReadOnly(bool readOnly) { lineEdit()->setReadOnly(readOnly); }
void TextField::SetPassword(bool password)
{
    lineEdit()->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}
void TextField::SetCueText(const QString& cue) { lineEdit()->setPlaceholderText(cue); }

void TextField::SetAlignment(int alignment)
{
    // Codes other than 2 and 3, including 0 and 1, align left; vertical centring is always added.
    const Qt::Alignment horizontal = alignment == 2 ? Qt::AlignHCenter
        : alignment == 3                             ? Qt::AlignRight
                                                     : Qt::AlignLeft;
    lineEdit()->setAlignment(horizontal | Qt::AlignVCenter);
}
