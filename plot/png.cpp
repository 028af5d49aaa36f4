#include "plot/png.h"

#include <QBuffer>

#include "platform/exceptions.h"

namespace orvane {

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        throw Exception("the picture could not be encoded as PNG");
    return bytes;
}

}  // namespace orvane
