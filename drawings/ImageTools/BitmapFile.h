#pragma once

#include "drawings/ImageTools/Bitmap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

// The picture blobs of the database are Windows bitmap files. Reading is our own, so that
// a damaged or forged blob can only ever fail with BitmapError: every offset is checked
// against the blob, and no header can make us allocate more pixels than its bytes can
// describe.

class BitmapError : public std::runtime_error
{
public:
    BitmapError(); // "Bitmap image is not valid"
    static const char *const Message;
};

// A blob as the database keeps it: an empty blob gives an empty bitmap; an 8-byte block in
// front (word 1, word 0x0100, then the length of the rest) is skipped; the rest must be a
// bitmap file. Throws BitmapError.
Bitmap ReadBitmapBlob(QByteArrayView blob);

// One bitmap file from its first byte: 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or
// top-down rows, RLE-compressed 4 and 8 bits, bit fields for 16 and 32 bits. Throws
// BitmapError.
Bitmap ReadBitmapFile(QByteArrayView file);

// The pixels of a 32-bit bitmap file with their alpha (ARGB32): the fourth byte of a plain
// one when any pixel sets it, or the alpha mask of the newer headers. A null image for a
// bitmap that carries none. Throws BitmapError.
QImage ReadBitmapFileWithAlpha(QByteArrayView file);

// A 24-bit bottom-up bitmap file of the pixels (the transparency switch is not part of a
// picture: transparency is by colour, and 24 bits keep every colour exactly). A bitmap
// without pixels gives an empty byte array, which reads back as an empty bitmap.
QByteArray WriteBitmapFile(const Bitmap &bitmap);
