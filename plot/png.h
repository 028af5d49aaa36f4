// PNG encoding of pictures.
#pragma once

#include <QByteArray>
#include <QImage>

namespace orvane {

// The picture as PNG file bytes; raises Exception when Qt cannot encode it.
QByteArray EncodePng(const QImage& image);

}  // namespace orvane
