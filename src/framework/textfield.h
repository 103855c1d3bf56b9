/*
 * Declares the QLineEdit-backed control; its properties forward to the edit and TextChange follows
 * textChanged.
 */
#pragma once
// A single-line text field.

#include "control.h"

#include <QLineEdit>

class TextField : public RectControl {
public:
    explicit TextField(QWidget* parent);

    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetPassword(bool password);
    void SetCueText(const QString& cue);
    // 0 default, 1 left, 2 centre, 3 right.
    void SetAlignment(int alignment);

    Event<TextField*> TextChange;

    // The cast holds because the constructor builds the control on a QLineEdit.
    QLineEdit* lineEdit() const { return static_cast<QLineEdit*>(widget()); }
};
