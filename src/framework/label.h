#pragma once
// A static text.

#include "control.h"

#include <QLabel>

class Label : public RectControl {
public:
    explicit Label(QWidget* parent);

    QString Text() const;
    void SetText(const QString& text);
    // 0 left, 1 centre, 2 right.
    int TextAlign() const { return m_align; }
    void SetTextAlign(int align);
    // A transparent label shows what lies behind it; an opaque one fills its background.
    bool Transparent() const;
    void SetTransparent(bool transparent);
    void SetTextColor(const QColor& color);
    void SetMultiline(bool multiline);
    void SetSelectable(bool selectable);

    QLabel* label() const { return static_cast<QLabel*>(widget()); }

private:
    int m_align = 0;
};
