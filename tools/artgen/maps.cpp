// Map tiles: a shaded relief with contour lines, symmetric in the way the
// map's player count suggests, with the start positions marked, a badge
// with the player count and the map's title on a dark band. Colour and
// terrain come from a hash of the lower-case map name, so every tile is
// different and regenerates identically.

#include "artgen.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: small, fast and good enough for terrain.
class Rng
{
public:
    explicit Rng(quint64 seed) : state(seed) {}
    // Steps the state by a fixed constant and scrambles a copy of it. The arithmetic is unsigned
    // and wraps at 64 bits by design. Equal seeds give equal sequences, so the number and order of
    // calls are part of what a tile looks like.
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // can be 0 but never reaches 1.
    double unit() { return double(next() >> 11) / double(1ull << 53); }

private:
    quint64 state;
};

// Value noise over the square [-0.25, 1.25]^2, several octaves.
class Terrain
{
public:
    // Fills the lattices from coarse to fine out of one generator. Changing the cell counts or
    // their order shifts the numbers later lattices receive and so redraws every map. Each side
    // has one point more than it has cells, so that the last cell has a far edge: 3 cells need 4 x
    // 4 = 16 values.
    explicit Terrain(quint64 seed)
    {
        Rng rng(seed);
        for (int cells : {3, 6, 12, 24, 48}) {
            Octave o;
            o.cells = cells;
            o.values.resize((cells + 1) * (cells + 1));
            for (double &v : o.values)
                v = rng.unit();
            octaves.append(o);
        }
    }

    // Each finer octave counts half as much as the one before: 1, 0.5, 0.25, 0.125 and 0.0625,
    // together 1.9375. Dividing by that sum keeps the result between 0 and 1. The margin around
    // the unit square is there for heightField(), whose rotated tile corners lie up to 0.71 from
    // the centre and so reach from about -0.21 to 1.21.
    double at(double x, double y) const
    {
        // Map the domain onto [0, 1] for the lattice.
        const double u = (x + 0.25) / 1.5;
        const double v = (y + 0.25) / 1.5;
        double sum = 0, amp = 1, norm = 0;
        for (const Octave &o : octaves) {
            sum += amp * o.sample(u, v);
            norm += amp;
            amp *= 0.5;
        }
        return sum / norm;
    }

private:
    struct Octave
    {
        int cells = 0;
        // Lattice heights row by row, cells + 1 to a row.
        QVector<double> values;
        // Blends the four lattice points around the position, first along x on the upper and lower
        // edge of the cell, then along y between the two.
        double sample(double u, double v) const
        {
            const double fx = std::clamp(u, 0.0, 1.0) * cells;
            const double fy = std::clamp(v, 0.0, 1.0) * cells;
            // At u = 1 the position falls on the last lattice point, and the cell index would be
            // one too high. With 3 cells, fx = 3 is capped to cell 2 with a remainder of 1, which
            // reads the far edge and keeps ix + 1 inside the row.
            const int ix = std::min(int(fx), cells - 1);
            const int iy = std::min(int(fy), cells - 1);
            const double tx = smooth(fx - ix), ty = smooth(fy - iy);
            const auto val = [this](int i, int j) { return values[j * (cells + 1) + i]; };
            const double a = val(ix, iy) + (val(ix + 1, iy) - val(ix, iy)) * tx;
            const double b = val(ix, iy + 1) + (val(ix + 1, iy + 1) - val(ix, iy + 1)) * tx;
            return a + (b - a) * ty;
        }
        // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with a flat slope at both ends, so neighbouring cells
        // meet without a visible crease.
        static double smooth(double t) { return t * t * (3 - 2 * t); }
    };
    QVector<Octave> octaves;
};

// Accepts any hue in degrees, since callers add and subtract offsets freely. fmod() keeps the
// sign, so -18 stays -18 and needs the extra turn to become 342.
QColor hsv(double hue, double sat, double val)
{
    double h = std::fmod(hue, 360.0);
    if (h < 0)
        h += 360.0;
    return QColor::fromHsvF(float(h / 360.0), float(std::clamp(sat, 0.0, 1.0)),
                            float(std::clamp(val, 0.0, 1.0)));
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Relief of the whole tile, heights normalised to [0, 1]. The map's layout is
// made fair the way real maps are: the height field is averaged over the
// rotations that carry one start position onto the next.
QVector<double> heightField(const Terrain &terrain, int size, int symmetry)
{
    QVector<double> h(size * size);
    double lo = 1e9, hi = -1e9;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from the tile centre to the pixel centre as a fraction of the tile. A 256
            // tile therefore shows the same terrain as a 128 one, only sampled more finely.
            const double px = (x + 0.5) / size - 0.5, py = (y + 0.5) / size - 0.5;
            double sum = 0;
            // symmetry must be at least 1, or the division below has no samples; drawMapTile()
            // guarantees that. With 2, each point is averaged with the one opposite; with 4, with
            // the points a quarter, half and three quarters of a turn away.
            for (int k = 0; k < symmetry; ++k) {
                const double a = 2 * kPi * k / symmetry;
                const double rx = px * std::cos(a) - py * std::sin(a);
                const double ry = px * std::sin(a) + py * std::cos(a);
                sum += terrain.at(rx + 0.5, ry + 0.5);
            }
            const double v = sum / symmetry;
            h[y * size + x] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // The lower limit avoids dividing by zero should all heights be equal. Otherwise the lowest
    // point becomes 0 and the highest 1, so the water level is a share of this tile's own height
    // range.
    const double span = std::max(hi - lo, 1e-9);
    for (double &v : h)
        v = (v - lo) / span;
    return h;
}

// Expects the size x size heights from heightField(). waterLevel must lie strictly between 0 and 1
// because the colour ramps divide by it and by 1 - waterLevel.
QImage reliefImage(const QVector<double> &h, int size, double hue, double waterLevel)
{
    const QColor deep = hsv(hue + 25, 0.55, 0.22);
    const QColor shallow = hsv(hue + 15, 0.50, 0.36);
    const QColor low = hsv(hue, 0.55, 0.50);
    const QColor mid = hsv(hue - 8, 0.42, 0.68);
    const QColor high = hsv(hue - 18, 0.22, 0.88);
    const int bands = 9;

    QImage img(size, size, QImage::Format_RGB32);
    // Coordinates outside the tile repeat the edge pixel, so the neighbour lookups below need no
    // special case at the border.
    const auto at = [&](int x, int y) {
        return h[std::clamp(y, 0, size - 1) * size + std::clamp(x, 0, size - 1)];
    };
    for (int y = 0; y < size; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double v = at(x, y);
            QColor c;
            if (v < waterLevel) {
                c = mix(deep, shallow, v / waterLevel);
            } else {
                // Rescales land so that the shoreline is 0 and the summit 1, then runs through two
                // ramps that meet at mid. A value of 0.25 lies halfway from low to mid.
                const double t = (v - waterLevel) / (1 - waterLevel);
                c = t < 0.5 ? mix(low, mid, t * 2) : mix(mid, high, (t - 0.5) * 2);
                // Light from the upper left.
                const double dx = (at(x + 1, y) - at(x - 1, y)) * size;
                // Multiplying by the size turns a difference between pixels into a slope across
                // the tile, so both tile sizes are shaded with the same strength.
                const double dy = (at(x, y + 1) - at(x, y - 1)) * size;
                const double shade = std::clamp(1.0 - 0.09 * (dx + dy), 0.6, 1.3);
                // The shade factor can be as high as 1.3, so each channel is capped at 1, the top
                // of the range fromRgbF() takes for ordinary colours.
                c = QColor::fromRgbF(float(std::min(1.0, c.redF() * shade)),
                                     float(std::min(1.0, c.greenF() * shade)),
                                     float(std::min(1.0, c.blueF() * shade)));
                // A contour is drawn where the pixel to the right or below falls into another
                // height band. Heights of 0.34 and 0.33 give 3.06 and 2.97, hence bands 3 and 2,
                // and a line between them. Looking only right and down keeps the line from being
                // drawn on both sides of the step.
                const int band = int(v * bands);
                if (band != int(at(x + 1, y) * bands) || band != int(at(x, y + 1) * bands))
                    c = c.darker(135);
            }
            line[x] = c.rgb();
        }
    }
    return img;
}

struct TitleLayout
{
    QFont font;
    QStringList lines;
    // In tile units, like the font's pixel size; drawMapTile() uses it both for the height of the
    // band and for the step between baselines.
    double lineHeight = 0;
};

// The largest condensed bold font (in 128-pixel tile units) at which the
// title, wrapped at spaces and after hyphens, fits the band.
TitleLayout layoutTitle(const QString &title)
{
    // Pieces of the title that may end a line, each with the text that joins
    // it to the piece before (a space, or nothing after a hyphen).
    struct Piece
    {
        QString joiner, text;
    };
    QVector<Piece> pieces;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString joiner = pieces.isEmpty() ? QString() : QStringLiteral(" ");
        // Splits behind each hyphen and leaves the hyphen on the left part: "Clooth-na-bare"
        // becomes "Clooth-", "na-" and "bare". Only the first part keeps the space as joiner, so
        // the parts close up again when they share a line.
        for (const QString &part : word.split(QRegularExpression(QStringLiteral("(?<=-)")),
                                              Qt::SkipEmptyParts)) {
            pieces.append({joiner, part});
            joiner.clear();
        }
    }

    const double maxWidth = 120, maxHeight = 62;
    TitleLayout best;
    // Goes from large to small, so the first size that fits is the largest. If none does, the
    // attempt at 11 is returned as it stands.
    for (int px = 24; px >= 11; --px) {
        QFont font(condensedBoldFamily());
        font.setPixelSize(px);
        font.setBold(true);
        const QFontMetricsF fm(font);
        QStringList lines;
        bool fits = true;
        for (const Piece &piece : pieces) {
            // A piece cannot be broken further, so one that is too wide rules out this font size
            // at once.
            if (fm.horizontalAdvance(piece.text) > maxWidth) {
                fits = false;
                break;
            }
            // Fills each line as far as it will go. The joiner counts towards the width and is
            // dropped when the piece starts a new line.
            if (!lines.isEmpty()
                && fm.horizontalAdvance(lines.last() + piece.joiner + piece.text) <= maxWidth)
                lines.last() += piece.joiner + piece.text;
            else
                lines.append(piece.text);
        }
        // At 24 pixels a line takes 25.92, so two lines (51.84) fit the band but three do not;
        // three lines need 19 pixels or less (61.56).
        const double lineHeight = px * 1.08;
        best = {font, lines, lineHeight};
        if (fits && lines.size() * lineHeight <= maxHeight)
            break;
    }
    return best;
}

// Strokes the outline first and fills over it, which hides the inner half of the stroke: a width
// of 2.2 shows as about 1.1 around the letters. The painter's pen and brush are left changed, so
// callers set their own before drawing on.
void drawOutlinedText(QPainter &p, const QPointF &baseline, const QString &text,
                      const QFont &font, const QColor &fill, const QColor &outline,
                      double outlineWidth)
{
    QPainterPath path;
    path.addText(baseline, font, text);
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

} // namespace

// FNV-1a over the UTF-8 bytes, with the multiplication wrapping at 32 bits. Case matters here;
// drawMapTile() lowers the name first. Any change to this function recolours and reshapes all
// tiles.
quint32 hashOf(const QString &text)
{
    quint32 h = 2166136261u;
    for (char c : text.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the hash depend on the platform.
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

// Drops the player prefix and capitalises the words: 6pteam_streets_of_vogen becomes "Streets of
// Vogen", and 4p_Colosseum_Of_Deadman becomes "Colosseum of Deadman". Only the first letter of a
// word is raised; the others stay as they are.
QString mapTitle(const QString &mapName)
{
    static const QStringList minor = {QStringLiteral("of"), QStringLiteral("the"),
                                      QStringLiteral("de"), QStringLiteral("na")};
    // Run-together names read better split.
    if (mapName == QLatin1String("2p_fraziersdemise"))
        return QStringLiteral("Fraziers Demise");
    QString rest = mapName;
    rest.remove(QRegularExpression(QStringLiteral("^[0-9]p(team)?_")));
    // Skipping empty parts also guarantees that every word has a first letter for the loop to
    // change.
    QStringList words = rest.split(QRegularExpression(QStringLiteral("[_ ]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        QString &w = words[i];
        if (i > 0 && minor.contains(w.toLower()))
            w = w.toLower();
        else
            w[0] = w[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

// Reads only the first character. An empty name gives 0 and a name that does not start with a
// digit gives -1; drawMapTile() raises both to 1.
int mapPlayerCount(const QString &mapName)
{
    return mapName.isEmpty() ? 0 : mapName.at(0).digitValue();
}

QImage drawMapTile(const QString &mapName, int size)
{
    const quint32 seed = hashOf(mapName.toLower());
    const double hue = (seed % 360u);
    const int players = std::max(1, mapPlayerCount(mapName));
    Rng rng(seed);
    // The water level lies between 0.18 and 0.38, inside the range reliefImage() needs. It is
    // drawn before turn, and swapping the two or drawing another number first would alter every
    // tile.
    const double waterLevel = 0.18 + 0.2 * rng.unit();
    const double turn = rng.unit() * 2 * kPi;
    const bool team = mapName.contains(QLatin1String("team"));

    // Derived from the same hash but different from the seed of rng, so the lattice does not start
    // with the numbers already used for water level and turn.
    const Terrain terrain(quint64(seed) * 0x100000001B3ull + 7);
    const int symmetry = players;
    QImage img = reliefImage(heightField(terrain, size, symmetry), size, hue, waterLevel);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on everything is placed in units of a 128 tile, whatever the real size. The relief
    // is already in the image at full resolution and is not scaled.
    p.scale(size / 128.0, size / 128.0);

    // Start positions around the centre.
    const double ring = players >= 6 ? 44 : 38;
    // The markers are spaced by the same angle as the rotations in heightField(), so each stands
    // on matching ground whichever way turn points the ring.
    for (int k = 0; k < players; ++k) {
        const double a = turn + 2 * kPi * k / players;
        const QPointF c(64 + ring * std::cos(a), 64 + ring * std::sin(a));
        p.setPen(QPen(QColor(20, 20, 20, 200), 1.5));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(c, 4.2, 4.2);
        p.setPen(Qt::NoPen);
        p.setBrush(hsv(hue + 180, 0.8, 0.85));
        p.drawEllipse(c, 2.0, 2.0);
    }

    // Title band.
    const TitleLayout title = layoutTitle(mapTitle(mapName));
    const QFontMetricsF fm(title.font);
    const double textHeight = title.lines.size() * title.lineHeight;
    // The 9 units are 5 above the text, which include the coloured stripe, and 4 below it. Two
    // lines at 24 pixels give a band 60.84 high that starts at 67.16.
    const double bandTop = 128 - textHeight - 9;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 10, 14, 190));
    p.drawRect(QRectF(0, bandTop, 128, 128 - bandTop));
    p.setBrush(hsv(hue, 0.65, 0.95));
    p.drawRect(QRectF(0, bandTop, 128, 2));
    // Centres the font's own height within the line height, then goes down by the ascent, because
    // text paths are positioned by their baseline.
    double baseline = bandTop + 5 + (title.lineHeight - fm.height()) / 2 + fm.ascent();
    for (const QString &line : title.lines) {
        const double w = fm.horizontalAdvance(line);
        drawOutlinedText(p, QPointF((128 - w) / 2, baseline), line, title.font, Qt::white,
                         QColor(0, 0, 0, 220), 2.2);
        baseline += title.lineHeight;
    }

    // Player-count badge in the upper left corner.
    const QPointF badge(19, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(badge + QPointF(1, 1.5), 16, 16);
    p.setPen(QPen(Qt::white, 2.2));
    p.setBrush(hsv(hue + 180, 0.75, 0.42));
    p.drawEllipse(badge, 15, 15);
    QFont number(boldFamily());
    number.setPixelSize(21);
    number.setBold(true);
    const QString count = QString::number(players);
    const QFontMetricsF nm(number);
    // Digits stand on the baseline and have no descenders, so half the capital height centres the
    // number in the circle.
    drawOutlinedText(p,
                     QPointF(badge.x() - nm.horizontalAdvance(count) / 2,
                             badge.y() + nm.capHeight() / 2),
                     count, number, Qt::white, QColor(0, 0, 0, 120), 1.2);
    if (team) {
        QFont small(condensedBoldFamily());
        small.setPixelSize(10);
        small.setBold(true);
        // Starts at the badge's right edge (19 + 15 = 34) and is centred on the same height of 19.
        // The corner radius of 7 is half the height, which makes the ends round.
        const QRectF tag(34, 12, 34, 14);
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(hsv(hue + 180, 0.75, 0.42));
        p.drawRoundedRect(tag, 7, 7);
        p.setPen(Qt::white);
        p.setFont(small);
        p.drawText(tag, Qt::AlignCenter, QStringLiteral("TEAM"));
    }

    // A thin frame keeps the tile apart from a light list background.
    p.setPen(QPen(QColor(0, 0, 0, 150), 1));
    // Without this the brush left over from the badge or the tag would fill the whole tile.
    p.setBrush(Qt::NoBrush);
    // The half-unit inset puts the pen, one unit wide, exactly on the outermost unit of the tile
    // instead of letting half of it fall outside.
    p.drawRect(QRectF(0.5, 0.5, 127, 127));
    p.end();
    return img;
}

} // namespace artgen
