#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

// Which pixels of a clock window take the mouse: the face's silhouette grown
// by one pixel (not while it spins), a disc of discRadius around centre that
// covers everything the hands, marks and turning face reach, and every hole
// enclosed by those. The result is ARGB32 premultiplied, opaque white inside
// and transparent outside.
QImage hitArea(const QImage &maskSource, const QSize &widgetSize, bool spinning,
               const QPointF &centre, double discRadius);

// Makes every transparent pixel that the image border cannot reach through
// transparent pixels (four-neighbour flood) opaque white.
void fillEnclosedHoles(QImage &area);

// Black at alpha 1 where area is opaque, transparent elsewhere: nearly
// invisible, yet it makes transparent artwork take clicks.
QImage hitLayer(const QImage &area);
