#pragma once

#include <QImage>
#include <QString>

namespace TestSupport {

// The SHA-1, in hex, of the picture's colours (red, green and blue of each
// pixel, row by row): equal for equal pictures whatever their format or
// alpha; "none" for a null picture.
QString imageDigest(const QImage& image);

}  // namespace TestSupport
