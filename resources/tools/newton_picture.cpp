// Draws resources/Newton.jpg: Newton's method at work on f(x) = 0.35 x^3 - 1. From x0 = 2.8 each tangent
// meets the axis at the next estimate, a dotted line climbs back to the curve, and the steps close
// in on the root (1/0.35)^(1/3). Not part of the build; run once by hand:
//   g++ -std=c++20 -fPIC newton_picture.cpp $(pkg-config --cflags --libs Qt6Gui) -o newton_picture
//   QT_QPA_PLATFORM=offscreen ./newton_picture ../Newton.jpg

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kSize = 128;
constexpr double kXMin = 0.0, kXMax = 3.1, kYMin = -2.0, kYMax = 7.6;

double f(double x) { return 0.35 * x * x * x - 1; }
double df(double x) { return 1.05 * x * x; }
const double kRoot = std::cbrt(1 / 0.35);

QPointF toPixel(double x, double y)
{
    const double px = 8 + (x - kXMin) / (kXMax - kXMin) * (kSize - 16);
    const double py = kSize - 10 - (y - kYMin) / (kYMax - kYMin) * (kSize - 20);
    return {px, py};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Newton.jpg");

    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Axes.
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.drawLine(toPixel(kXMin, 0), toPixel(kXMax, 0));
    p.drawLine(toPixel(0.1, kYMin), toPixel(0.1, kYMax));

    // The curve.
    QPainterPath curve;
    const double xTop = std::cbrt((kYMax + 1) / 0.35); // the curve leaves the picture there
    for (int i = 0; i <= 200; ++i) {
        const double x = 0.1 + (xTop - 0.1) * i / 200.0;
        const double y = f(x);
        i == 0 ? curve.moveTo(toPixel(x, y)) : curve.lineTo(toPixel(x, y));
    }
    p.setPen(QPen(QColor(0x12, 0x29, 0xFF), 2.2));
    p.drawPath(curve);

    // Newton steps: tangent down to the axis, then up to the curve again.
    double x = 2.8;
    p.setPen(QPen(QColor(0x30, 0x90, 0x30), 1, Qt::DotLine));
    p.drawLine(toPixel(x, 0), toPixel(x, f(x)));
    for (int step = 0; step < 4; ++step) {
        const double next = x - f(x) / df(x);
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 1.4));
        p.drawLine(toPixel(x, f(x)), toPixel(next, 0));
        p.setPen(QPen(QColor(0x30, 0x90, 0x30), 1, Qt::DotLine));
        p.drawLine(toPixel(next, 0), toPixel(next, f(next)));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        p.drawEllipse(toPixel(x, f(x)), 2.3, 2.3);
        x = next;
    }
    // The root.
    p.setBrush(QColor(0x00, 0x00, 0x00));
    p.drawEllipse(toPixel(kRoot, 0), 2.6, 2.6);

    // x0, x1, x2 under the axis.
    QFont font = p.font();
    font.setPixelSize(9);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    double label = 2.8;
    for (int i = 0; i < 3; ++i) {
        const QPointF at = toPixel(label, 0);
        p.drawText(QRectF(at.x() - 8, at.y() + 1, 16, 10), Qt::AlignCenter, QStringLiteral("x%1").arg(i));
        label = label - f(label) / df(label);
    }
    p.end();
    return image.save(out, "JPG", 95) ? 0 : 1;
}
