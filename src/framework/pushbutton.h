#pragma once
// A push button. Its Action event runs when it is clicked, when Push() is called, or, for the
// window's Default (Cancel) button, when Return (Escape) reaches the window.

#include "control.h"

#include <QPushButton>

class PushButton : public RectControl {
public:
    explicit PushButton(QWidget* parent);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool isCancel) { m_cancel = isCancel; }

    // Pushes the button as a click does (nothing when it is disabled).
    void Push();

    Event<PushButton*> Action;

    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }

private:
    bool m_default = false;
    bool m_cancel = false;
};
