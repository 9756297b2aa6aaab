// Flat icons for the tool bar and the menus, the two language flags, the
// About window's background and the application emblem.

#include "artgen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kBlue(0x2E, 0x86, 0xDE);
const QColor kGreen(0x27, 0xAE, 0x60);
const QColor kRed(0xE7, 0x4C, 0x3C);
const QColor kSlate(0x4A, 0x5A, 0x6A);
const QColor kGold(0xD9, 0xAE, 0x4A);

// A new QImage holds uninitialised memory, so the fill is what makes unpainted pixels transparent.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Starts painting on img, which must stay alive until finish() ends the painter. The painter is
// passed in so that the caller keeps it between the two calls.
void begin(QPainter &p, QImage &img)
{
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
}

// Ends the painter before the image is read, then returns a copy with straight instead of
// premultiplied alpha. Nothing can be drawn with p after this call.
QImage finish(QPainter &p, QImage &img)
{
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// An arc of the circle around c, drawn from startDeg over spanDeg (degrees,
// counter-clockwise positive as in QPainter::drawArc), ending in an arrow head.
void arrowArc(QPainter &p, const QPointF &c, double r, double startDeg, double spanDeg,
              double width, const QColor &color)
{
    // With width 7 and r 20 the head length is 10.5, which spans about 30 degrees of the circle.
    // headDeg takes the sign of spanDeg, so subtracting it below shortens the arc in either
    // direction.
    const double headLength = width * 1.5;
    // Leave room for the head at the end of the arc.
    const double headDeg = headLength / r * 180 / kPi * (spanDeg < 0 ? -1 : 1);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // The flat cap ends the stroke exactly at the base of the head; a round or square cap would
    // run on underneath it.
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree. A start of 165 and a span of -135 with the
    // 30-degree head give 2640 and about -2015, so the stroke stops near 39 degrees instead of 30.
    p.drawArc(box, int(startDeg * 16), int((spanDeg - headDeg * 0.3) * 16));

    const double a = (startDeg + spanDeg - headDeg * 0.3) * kPi / 180;
    // The y axis points down, hence the negated sine. The tangent is the derivative of this vector
    // and so points counter-clockwise; a negative span needs it reversed, or the head would point
    // back along the arc.
    const QPointF radial(std::cos(a), -std::sin(a));
    QPointF tangent(-std::sin(a), -std::cos(a));
    if (spanDeg < 0)
        tangent = -tangent;
    const QPointF base = c + radial * r;
    // The head is 2.3 stroke widths across at its base, so it stands out on both sides of the
    // line, and its tip lies 1.25 head lengths ahead along the tangent.
    const QPolygonF head{base + radial * (width * 1.15), base + tangent * headLength * 1.25,
                         base - radial * (width * 1.15)};
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

// Sets up line drawing with rounded ends and corners. It also clears the brush, so a caller that
// fills a shape afterwards has to set one again.
void roundStroke(QPainter &p, const QColor &color, double width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}


// Draws a flag of the given aspect into the middle of a transparent 128 square,
// with a hairline so that white stripes stay visible on a white menu.
template <typename Paint>
QImage flagIcon(double aspect, Paint paint)
{
    QImage img = canvas(128, 128);
    QPainter p;
    begin(p, img);
    // The width is fixed and the height follows from the aspect, rounded to whole pixels: 2.0
    // gives 62, 1.5 gives 83.
    const double w = 124, h = std::round(w / aspect);
    const QRectF field((128 - w) / 2, (128 - h) / 2, w, h);
    // The callback may move, scale and clip the painter as it likes; restoring afterwards keeps
    // that away from the border, which is drawn in pixel coordinates.
    p.save();
    p.setClipRect(field);
    paint(p, field);
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so insetting by half its width keeps the whole hairline inside
    // the field.
    p.drawRect(field.adjusted(0.5, 0.5, -0.5, -0.5));
    return finish(p, img);
}

// Draws upright hexagons, with a corner at the top, so that they tile: neighbours are sqrt(3) * r
// apart, rows 1.5 * r, and odd rows shift by half a hexagon. For r = 18 that is about 31.2 and 27.
// Starting one step to the left and running past the right and bottom edges leaves no bare margin
// there.
void hexGrid(QPainter &p, const QRectF &area, double r, const QColor &color)
{
    const double dx = r * std::sqrt(3.0), dy = r * 1.5;
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    int row = 0;
    for (double y = area.top(); y < area.bottom() + r; y += dy, ++row) {
        const double shift = (row % 2) ? dx / 2 : 0;
        for (double x = area.left() - dx + shift; x < area.right() + dx; x += dx) {
            QPolygonF hex;
            for (int k = 0; k < 6; ++k) {
                const double a = kPi / 6 + k * kPi / 3;
                hex << QPointF(x + r * std::cos(a), y + r * std::sin(a));
            }
            p.drawPolygon(hex);
        }
    }
}

} // namespace

QImage drawBadge(bool check)
{
    const QColor disc = check ? kGreen : kRed;
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    p.setPen(Qt::NoPen);
    // The darker disc sits 1.5 pixels lower and is painted first, so only a thin crescent of it
    // shows below the coloured one as a shaded edge.
    p.setBrush(disc.darker(130));
    p.drawEllipse(QPointF(32, 33.5), 28, 28);
    p.setBrush(disc);
    p.drawEllipse(QPointF(32, 32), 28, 28);
    roundStroke(p, Qt::white, 7.5);
    if (check) {
        p.drawPolyline(QPolygonF{{18, 33}, {28, 43}, {46, 23}});
    } else {
        p.drawLine(QPointF(22, 22), QPointF(42, 42));
        p.drawLine(QPointF(42, 22), QPointF(22, 42));
    }
    return finish(p, img);
}

QImage drawCheckBox(bool checked)
{
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    const QRectF box(9, 9, 46, 46);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(box, 9, 9);
        roundStroke(p, Qt::white, 7);
        p.drawPolyline(QPolygonF{{19, 33}, {28, 42}, {45, 23}});
    } else {
        p.setPen(QPen(QColor(0x7F, 0x8C, 0x8D), 4.5));
        p.setBrush(Qt::white);
        // The 4.5 wide outline reaches 2.25 beyond its path. Insetting by 2 therefore keeps the
        // empty box almost exactly as large as the checked one, and the icon does not appear to
        // jump when toggled.
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 7, 7);
    }
    return finish(p, img);
}

// The parts are painted from back to front, so their order matters: the rear, the sheet, then the
// flap that covers the sheet's lower part.
QImage drawOpenDir()
{
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    const QColor back(0xC9, 0x82, 0x2A), front(0xF2, 0xB4, 0x41);
    QPainterPath rear;
    rear.addRoundedRect(QRectF(5, 11, 22, 10), 3, 3);
    rear.addRoundedRect(QRectF(5, 16, 50, 39), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawPath(rear.simplified());
    // A sheet sticking out of the open folder.
    p.setBrush(QColor(0xFB, 0xFB, 0xF8));
    p.drawRect(QRectF(11, 20, 38, 26));
    p.setPen(QPen(QColor(0xC8, 0xCD, 0xD2), 2));
    p.drawLine(QPointF(16, 27), QPointF(44, 27));
    p.drawLine(QPointF(16, 33), QPointF(38, 33));
    // Front flap, tilted open.
    QPainterPath flap;
    flap.moveTo(14, 29);
    flap.lineTo(61, 29);
    flap.lineTo(54, 55);
    flap.lineTo(5, 55);
    flap.closeSubpath();
    // The outline has the colour of the fill: it widens the flap by 1.5 pixels on each side and
    // its round joins soften the corners.
    p.setPen(QPen(front, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(front);
    p.drawPath(flap);
    p.setPen(QPen(front.lighter(115), 2));
    p.drawLine(QPointF(15, 31.5), QPointF(59, 31.5));
    return finish(p, img);
}

QImage drawUpdate()
{
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    const QPointF c(32, 32);
    // Two clockwise arrows start half a turn apart. Each stroke covers about 126 degrees and its
    // head reaches further, leaving a gap before the tail of the other arrow.
    arrowArc(p, c, 20, 165, -135, 7, kBlue);
    arrowArc(p, c, 20, 345, -135, 7, kBlue);
    return finish(p, img);
}

QImage drawUpdateVariant()
{
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    const QPointF c(32, 32);
    arrowArc(p, c, 20, 110, -290, 7, kGreen);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(c, 5, 5);
    return finish(p, img);
}

QImage drawRemove()
{
    QImage img = canvas(64, 64);
    QPainter p;
    begin(p, img);
    const QColor lid = kSlate.darker(125);
    // Handle and lid.
    p.setPen(QPen(lid, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(25, 6, 14, 9), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(lid);
    p.drawRoundedRect(QRectF(9, 12, 46, 8), 3, 3);
    // Body, narrowing towards the bottom.
    QPainterPath body;
    body.moveTo(13, 23);
    body.lineTo(51, 23);
    body.lineTo(47.5, 56);
    body.quadTo(47, 59, 44, 59);
    body.lineTo(20, 59);
    body.quadTo(17, 59, 16.5, 56);
    body.closeSubpath();
    p.setBrush(kSlate);
    p.drawPath(body);
    roundStroke(p, QColor(0xC5, 0xCE, 0xD6), 3.2);
    for (double x : {23.5, 32.0, 40.5})
        p.drawLine(QPointF(x, 29), QPointF(x + (x - 32) * 0.05, 52));
    return finish(p, img);
}

QImage drawInformation()
{
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 15, 15);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9), 2.4, 2.4);
    // The stem and the two serifs overlap; being opaque white, they merge into one letter.
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.2, 1.2);
    p.drawRoundedRect(QRectF(12, 13.5, 5, 2.5), 0.8, 0.8);
    p.drawRoundedRect(QRectF(12, 23, 8, 2.5), 0.8, 0.8);
    return finish(p, img);
}

QImage drawUnionFlag()
{
    // Proportions 1:2 on a grid of 60 x 30 units: white saltire 6 units,
    // red saltire 2 units counterchanged, white cross 10 units, red cross 6.
    return flagIcon(2.0, [](QPainter &p, const QRectF &f) {
        const QColor blue(0x01, 0x21, 0x69), red(0xC8, 0x10, 0x2E);
        const double u = f.width() / 60;
        p.translate(f.topLeft());
        // The field is 124 x 62 pixels, so one factor of about 2.07 fits the 60 x 30 grid in both
        // directions. Pen widths scale with it and can be given in flag units.
        p.scale(u, u);
        p.fillRect(QRectF(0, 0, 60, 30), blue);
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, 0), QPointF(60, 30));
        p.drawLine(QPointF(60, 0), QPointF(0, 30));
        // Each arm of the red saltire sits beside the centre line of its white
        // arm: below it on the hoist side, above it on the fly side.
        const QPointF centre(30, 15);
        const QPointF corners[4] = {{0, 0}, {60, 0}, {60, 30}, {0, 30}};
        const QRectF quarters[4] = {{0, 0, 30, 15}, {30, 0, 30, 15}, {30, 15, 30, 15}, {0, 15, 30, 15}};
        p.setPen(QPen(red, 2, Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < 4; ++i) {
            const QPointF d = corners[i] - centre;
            const double len = std::hypot(d.x(), d.y());
            // A unit vector across the arm. For the top-left corner it is about (-0.45, 0.89),
            // which points down, and for the top-right one (-0.45, -0.89), which points up. The
            // red pen is 2 units wide, so moving it by 1 puts its edge on the centre line.
            const QPointF n(d.y() / len, -d.x() / len);
            p.save();
            // Keeps each arm in its own quarter, since the shifted lines would otherwise cross
            // into the next one at the centre. Intersecting leaves the field's clip in force.
            p.setClipRect(quarters[i], Qt::IntersectClip);
            // Drawing a tenth past the corner puts the flat line end outside the clip, so the arm
            // fills the corner.
            p.drawLine(centre + n, corners[i] + n + (corners[i] - centre) * 0.1);
            p.restore();
        }
        // The crosses come last because they cover the middle of the saltires. The white one
        // leaves 2 units on either side of the red.
        p.fillRect(QRectF(25, 0, 10, 30), Qt::white);
        p.fillRect(QRectF(0, 10, 60, 10), Qt::white);
        p.fillRect(QRectF(27, 0, 6, 30), red);
        p.fillRect(QRectF(0, 12, 60, 6), red);
    });
}

QImage drawRussianFlag()
{
    return flagIcon(1.5, [](QPainter &p, const QRectF &f) {
        const double third = f.height() / 3;
        p.fillRect(QRectF(f.left(), f.top(), f.width(), third), Qt::white);
        p.fillRect(QRectF(f.left(), f.top() + third, f.width(), third), QColor(0x00, 0x39, 0xA6));
        // The last stripe takes whatever height remains, so rounding cannot leave a gap at the
        // bottom.
        p.fillRect(QRectF(f.left(), f.top() + 2 * third, f.width(), f.height() - 2 * third),
                   QColor(0xD5, 0x2B, 0x1E));
    });
}

QImage drawCreditsBackground()
{
    // The About window shows the top-left 350 x 300 of this picture and puts
    // black text into x 110..341, y 80..231, so that area is a light panel.
    QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    begin(p, img);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(0x25, 0x2F, 0x3D));
    sky.setColorAt(0.65, QColor(0x12, 0x17, 0x1F));
    sky.setColorAt(1, QColor(0x0C, 0x0F, 0x14));
    // The gradient is opaque and covers the whole picture, which is why this image needs no
    // transparent fill beforehand.
    p.fillRect(img.rect(), sky);
    hexGrid(p, QRectF(0, 0, 640, 480), 18, QColor(255, 255, 255, 13));

    QRadialGradient glow(QPointF(220, 150), 260);
    glow.setColorAt(0, QColor(0xD9, 0xAE, 0x4A, 40));
    glow.setColorAt(1, QColor(0xD9, 0xAE, 0x4A, 0));
    p.fillRect(img.rect(), glow);

    // Header rule and footer rule in gold.
    p.setPen(QPen(QColor(0xD9, 0xAE, 0x4A, 200), 1.5));
    p.drawLine(QPointF(16, 52), QPointF(334, 52));
    p.setPen(QPen(QColor(0xD9, 0xAE, 0x4A, 120), 1));
    p.drawLine(QPointF(16, 56), QPointF(334, 56));

    QFont mark(boldFamily());
    // A size in pixels keeps the lettering independent of the screen's resolution, so it stays
    // clear of the rule at y 52.
    mark.setPixelSize(22);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(mark);
    p.setPen(QColor(0xE8, 0xC8, 0x7A));
    p.drawText(QPointF(18, 40), QStringLiteral("VELKARO"));

    paintEmblem(p, QRectF(14, 86, 78, 78), true);

    const QRectF panel(101, 70, 246, 172);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // A shadow: the same shape 3 pixels lower, painted before the panel that hides the rest of it.
    p.drawRoundedRect(panel.translated(0, 3), 9, 9);
    p.setBrush(QColor(0xF5, 0xF1, 0xE8));
    p.setPen(QPen(kGold, 1.5));
    p.drawRoundedRect(panel, 9, 9);
    return finish(p, img);
}

// Draws in a 100 x 100 frame stretched onto box, so pen widths scale too: in a 16 pixel box the
// plain form's outline of 8 becomes about 1.3 pixels, where 5 would give 0.8. The caller's painter
// state is restored. emblemSvg() repeats the detailed form's coordinates and colours, so a change
// here has to be made there as well.
void paintEmblem(QPainter &p, const QRectF &box, bool detailed)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100, box.height() / 100);

    QPainterPath shield;
    shield.moveTo(9, 14);
    shield.quadTo(50, 0, 91, 14);
    shield.lineTo(91, 47);
    shield.cubicTo(91, 72, 72, 88, 50, 98);
    shield.cubicTo(28, 88, 9, 72, 9, 47);
    shield.closeSubpath();

    QLinearGradient fill(0, 0, 0, 100);
    fill.setColorAt(0, QColor(0xB3, 0x2A, 0x30));
    fill.setColorAt(1, QColor(0x6B, 0x12, 0x18));
    p.setPen(QPen(kGold, detailed ? 5 : 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(shield);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (detailed) {
        // A replay: the play sign inside a turning arrow.
        arrowArc(p, QPointF(50, 48), 24, 100, -300, 7, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The triangle's centre of gravity is at about (49.7, 48), nearly the centre of the arrow
        // around it.
        p.drawPolygon(QPolygonF{{43, 36}, {43, 60}, {63, 48}});
    } else {
        p.drawPolygon(QPolygonF{{34, 24}, {34, 72}, {74, 48}});
    }
    p.restore();
}

QImage drawAppIcon(int size)
{
    QImage img = canvas(size, size);
    QPainter p;
    begin(p, img);
    // From 32 pixels up, the emblem gets a margin of 1/32 of the edge: 8 at 256, 1.5 at 48.
    // Smaller icons use the whole canvas and the plain form.
    const double margin = size >= 32 ? size / 32.0 : 0;
    paintEmblem(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size >= 32);
    return finish(p, img);
}

} // namespace artgen

namespace artgen {

QByteArray emblemSvg()
{
    // The emblem of paintEmblem() (detailed form) in its 100 x 100 frame,
    // placed like drawAppIcon(256) places it.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    const QPointF c(50, 48);
    const double r = 24, width = 7, startDeg = 100, spanDeg = -300;
    // The same geometry as arrowArc(), with the signs for a clockwise span written in directly.
    // The head takes about 25 degrees, so the stroke ends near -192.5 instead of -200. Any change
    // to the proportions there must be repeated here.
    const double headLength = width * 1.5;
    const double headDeg = -(headLength / r * 180 / kPi);
    const double endDeg = startDeg + spanDeg - headDeg * 0.3;
    const auto onCircle = [&](double deg) {
        const double a = deg * kPi / 180;
        return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    };
    const QPointF from = onCircle(startDeg), to = onCircle(endDeg);
    const double a = endDeg * kPi / 180;
    const QPointF radial(std::cos(a), -std::sin(a));
    const QPointF tangent = -QPointF(-std::sin(a), -std::cos(a));
    const QPointF base = c + radial * r;
    const QPointF h1 = base + radial * (width * 1.15), h2 = base + tangent * headLength * 1.25,
                  h3 = base - radial * (width * 1.15);
    const auto pt = [&](const QPointF &p) { return n(p.x()) + QLatin1Char(',') + n(p.y()); };

    QString svg;
    svg += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Written by tools/artgen (velkaro_artgen): the Velkaro emblem. -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"100\">\n"
        "      <stop offset=\"0\" stop-color=\"#b32a30\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#6b1218\"/>\n"
        "    </linearGradient>\n"
        "  </defs>\n"
        "  <g transform=\"translate(8 8) scale(2.4)\">\n"
        "    <path d=\"M9,14 Q50,0 91,14 L91,47 C91,72 72,88 50,98 C28,88 9,72 9,47 Z\" fill=\"url(#fill)\"\n"
        "          stroke=\"#d9ae4a\" stroke-width=\"5\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n");
    // The stroke turns about 292 degrees clockwise, hence the flags 1 1: the larger of the two
    // possible arcs, in the direction of growing angles with y pointing down. Passing all the
    // values to one arg() call replaces them in a single pass.
    svg += QStringLiteral("    <path d=\"M%1 A%2,%2 0 1 1 %3\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%4\"/>\n")
               .arg(pt(from), n(r), pt(to), n(width));
    svg += QStringLiteral("    <polygon points=\"%1 %2 %3\" fill=\"#ffffff\"/>\n").arg(pt(h1), pt(h2), pt(h3));
    svg += QStringLiteral("    <polygon points=\"43,36 43,60 63,48\" fill=\"#ffffff\"/>\n"
                          "  </g>\n</svg>\n");
    return svg.toUtf8();
}

} // namespace artgen
