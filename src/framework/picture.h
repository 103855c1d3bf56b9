#pragma once
// A picture, shared by reference (a window's canvas and a cache may hold the same one).

#include <QImage>
#include <QString>

#include <memory>

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
public:
    explicit Picture(QImage image) : m_image(std::move(image)) {}

    // The picture 'name' among the application's resources (":/name"), or null when there is
    // none or it cannot be decoded.
    static PicturePtr OpenFromApp(const QString& name);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};
