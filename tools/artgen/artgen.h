#ifndef VELKARO_ARTGEN_H
#define VELKARO_ARTGEN_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;
class QRectF;

namespace artgen {

// Stable 32-bit hash (FNV-1a) of a text; seeds colours and terrain.
quint32 hashOf(const QString &text);

// Fonts used for every label; loaded from the DejaVu files when present so
// that the output does not depend on the font configuration.
QString boldFamily();          // DejaVu Sans Bold
QString condensedBoldFamily(); // DejaVu Sans Condensed Bold
void loadFonts();

// Map tiles: name is the map name without ".jpg"; size is 128 or 256.
QString mapTitle(const QString &mapName);
int mapPlayerCount(const QString &mapName);
QImage drawMapTile(const QString &mapName, int size);

// Icons of the tool bar, the menus and the About window.
QImage drawOpenDir();
QImage drawUpdate();
QImage drawUpdateVariant();
QImage drawBadge(bool check); // a check mark or a cross on a disc
QImage drawRemove();
QImage drawInformation();
QImage drawCheckBox(bool checked);
QImage drawUnionFlag();
QImage drawRussianFlag();
QImage drawCreditsBackground();

// The application's emblem, drawn for the given edge length (the small
// sizes leave out fine detail).
QImage drawAppIcon(int size);
void paintEmblem(QPainter &p, const QRectF &box, bool detailed);
// The same emblem as SVG, for desktops that scale the icon freely.
QByteArray emblemSvg();
// Edge lengths of the icon in the desktop's icon theme (hicolor), besides
// velkaro.png's 256.
inline const int kThemeIconSizes[] = {48, 64, 128};

// Windows icon container with one 32-bit BMP entry per image.
QByteArray icoFile(const QList<QImage> &images);

} // namespace artgen

#endif
