/*
 * Loads a named application resource image into a shared Picture.
 */
#include "picture.h"

PicturePtr Picture::OpenFromApp(const QString& name)
{
    QImage image(QStringLiteral(":/") + name);
    if (image.isNull())
        return nullptr;
    return std::make_shared<Picture>(std::move(image));
}
