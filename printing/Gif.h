// GIF files of page images (giflib). A picture of at most 256 colours is
// written exactly, pixel for pixel; a richer one (a photo logo) is reduced to
// 256 colours by median cut.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessavo::wydruk {

// The GIF file of the picture; throws BladWydruku when giflib fails or the
// picture is empty.
QByteArray KodujGif(const QImage& obraz);

// Writes the GIF file through a temporary file renamed into place; throws
// BladWydruku naming the file when it cannot be written.
void ZapiszGif(const QImage& obraz, const QString& plik);

}  // namespace tessavo::wydruk
