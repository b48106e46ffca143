#pragma once

#include "drawings/ImageTools/Bitmap.h"

#include <QString>
#include <stdexcept>

// Picture files the catalogs take in: Windows bitmaps as they are, and PNG and JPEG files
// turned into bitmaps, so that every picture the database keeps stays a bitmap file.

// What a pixel that a PNG leaves transparent becomes: white as on paper, or the fuchsia key
// of the pictures that are drawn transparently onto others (options).
enum class TransparentPixels { White, Key };

// Largest picture the catalogs store, in either direction.
constexpr int MaxPictureSide = 4000;

// A picture larger than MaxPictureSide; its message names the file and the sizes.
class PictureTooLargeError : public std::runtime_error
{
public:
    PictureTooLargeError(const QString &path, int width, int height);
};

// Reads a BMP, PNG or JPEG file (told apart by their contents, not their names). Throws
// BitmapError "Bitmap image is not valid" for anything else or a damaged file,
// PictureTooLargeError, and std::runtime_error for a file that cannot be read.
Bitmap LoadPictureFile(const QString &path,
                       TransparentPixels transparent = TransparentPixels::White);

// The file-chooser filter of the picture dialogs.
QString PictureFileFilter();
