/*
 * Decodes JPEG bytes with libjpeg into a QImage. libjpeg's fatal-error exit is replaced by a
 * longjmp back to DecodeJpeg, which frees the decoder and the partial image and returns a null
 * image. DecodeJpegFile reads the whole file first.
 */
#include "platform/jpegdecoder.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace orvo {
namespace {

// base must be the first member, so the jpeg_error_mgr pointer libjpeg hands back can be cast to
// ErrorManager in onError.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

void onError(j_common_ptr info) {
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    // Jumps back to the setjmp in DecodeJpeg instead of letting libjpeg's default handler end the
    // process.
    std::longjmp(manager->escape, 1);
}

void onMessage(j_common_ptr) {} // warnings are not worth a console line

} // namespace

QImage DecodeJpeg(const QByteArray &data) {
    // Fewer than four bytes cannot hold a JPEG header.
    if (data.size() < 4)
        return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    // Everything that must survive a longjmp lives outside this frame's
    // registers: the image is only returned once decoding finished.
    QImage *image = new QImage;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // RGBX yields four bytes per pixel, the row layout of Format_RGBX8888, so rows are decoded
    // straight into the image.
    info.out_color_space = JCS_EXT_RGBX;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGBX8888);
    // Null when an image of the decoded size cannot be allocated.
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = image->convertToFormat(QImage::Format_RGB32);
    delete image;
    return result;
}

QImage DecodeJpegFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeJpeg(file.readAll());
}

} // namespace orvo
