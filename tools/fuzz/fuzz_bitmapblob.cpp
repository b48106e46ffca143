// Feeds arbitrary bytes to the picture-blob reader. A blob may only ever read or fail with
// BitmapError; whatever reads must write out and read back to the same pixels.

#include "drawings/ImageTools/BitmapFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView blob(reinterpret_cast<const char *>(data), qsizetype(size));
    Bitmap bitmap;
    try {
        bitmap = ReadBitmapBlob(blob);
    } catch (const BitmapError &) {
        return 0;
    }
    if (bitmap.width() <= 0 || bitmap.height() <= 0) {
        if (!size) // only an empty blob, or an empty one behind the 8-byte block, has none
            return 0;
        if (size != 8)
            __builtin_trap();
        return 0;
    }
    const QByteArray written = WriteBitmapFile(bitmap);
    if (ReadBitmapBlob(written) != bitmap)
        __builtin_trap();
    return 0;
}
