#pragma once
// Drawing controls: a Canvas showing a backdrop picture, and a RoundRectangle (which can hold
// other controls, such as a label placed on it).

#include "control.h"
#include "picture.h"

class Canvas : public RectControl {
public:
    explicit Canvas(QWidget* parent);

    // The picture drawn at the canvas's top-left corner, under anything else.
    PicturePtr Backdrop() const { return m_backdrop; }
    void SetBackdrop(PicturePtr picture);
    void SetTransparent(bool transparent);
    void SetAcceptFocus(bool accept);

private:
    PicturePtr m_backdrop;
};

class RoundRectangle : public RectControl {
public:
    explicit RoundRectangle(QWidget* parent);

    void SetOvalWidth(int width);
    void SetOvalHeight(int height);
    void SetBorderWidth(int width);
    void SetBorderColor(const QColor& color);
    void SetFillColor(const QColor& color);
    int OvalWidth() const { return m_ovalWidth; }
    int OvalHeight() const { return m_ovalHeight; }
    int BorderWidth() const { return m_borderWidth; }
    QColor BorderColor() const { return m_borderColor; }
    QColor FillColor() const { return m_fillColor; }

private:
    friend class RoundRectangleWidget;
    int m_ovalWidth = 8;
    int m_ovalHeight = 8;
    int m_borderWidth = 1;
    QColor m_borderColor{Qt::black};
    QColor m_fillColor{Qt::white};
};
