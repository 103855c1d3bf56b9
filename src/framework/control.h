#pragma once
// Controls of a window. A window keeps every control under its name and owns it; a visual control
// (RectControl) also owns the Qt widget it stands for, which sits on the window's content area or
// on another control. A non-visual control (a script engine, say) derives from Control directly.

#include "event.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class Window;

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // The name the control is registered under, and its window (set when it is registered).
    QString Name() const { return m_name; }
    Window* window() const { return m_window; }

private:
    friend class Window;
    QString m_name;
    Window* m_window = nullptr;
};

class RectControl : public Control {
public:
    ~RectControl() override;

    // Position in the window's content coordinates (also for a control placed on another one).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Edges the control keeps its distance to when the window is resized (left and top by default).
    bool LockLeft() const { return m_lockLeft; }
    bool LockTop() const { return m_lockTop; }
    bool LockRight() const { return m_lockRight; }
    bool LockBottom() const { return m_lockBottom; }
    void SetLockLeft(bool lock) { m_lockLeft = lock; }
    void SetLockTop(bool lock) { m_lockTop = lock; }
    void SetLockRight(bool lock) { m_lockRight = lock; }
    void SetLockBottom(bool lock) { m_lockBottom = lock; }

    // Font: "System" or empty is the default family; a size of 0 is the default size, others are
    // in window units (pixels).
    void SetTextFont(const QString& family);
    void SetTextSize(double points);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);
    bool Bold() const;
    double TextSize() const { return m_textSize; }

    void SetHelpTag(const QString& tag);

    // Place in the window's keyboard focus order (lower first); -1 keeps the creation order.
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index) { m_tabIndex = index; }

    // Raised by the window once it has built all of its controls, before its own Open event.
    Event<RectControl*> Open;

    QWidget* widget() const { return m_widget; }

    // Applies the locks for a content area grown or shrunk from the layout's size by 'delta'.
    void followResize(QSize delta);

protected:
    explicit RectControl(QWidget* widget);

private:
    QPoint originInContent() const;
    void placeWidget();

    QPointer<QWidget> m_widget;
    QRect m_design; // geometry in content coordinates as set by the program
    QSize m_delta;  // how far the content area has been resized from its layout size
    bool m_visible = true;
    bool m_lockLeft = true;
    bool m_lockTop = true;
    bool m_lockRight = false;
    bool m_lockBottom = false;
    double m_textSize = 0;
    int m_tabIndex = -1;
};
