#pragma once

// The program's raster routines: pictures from the blob columns of the catalogs, turning,
// dimension labels painted onto pictures, and joining drawings for the reports. Free
// functions without state; the bitmaps and data sources passed in stay the caller's, and
// every bitmap a routine creates comes back as a value.

#include "drawings/ImageTools/Bitmap.h"
#include "drawings/ImageTools/BitmapFile.h"

#include <QFont>
#include <QList>
#include <QString>

namespace db {
class DataSource;
}

// One dimension label to paint on a picture.
struct TWindowSize
{
    qint32 Angle = 0; // clockwise turn: 0, 90, 180 or 270; any other value paints nothing
    qint32 XPos = 0; // left edge, in the target's pixels (margin included)
    qint32 YPos = 0; // top edge
    bool OX = false; // carried along from the size position; does not move the label
    bool OY = false;
    QString Value;
};

namespace ImageToolsConst {
constexpr int Margin = 13; // border around a labelled picture
constexpr int CharWidth = 6; // label width per character
constexpr int LabelHeight = 11; // Margin - 2
constexpr int FontPointSize = 8;
constexpr int SizeThreshold = 86; // a smaller target is resized to the picture plus margins
} // namespace ImageToolsConst

// True when the bitmap is 0 pixels wide (whatever its height).
bool IsBitmapEmpty(const Bitmap &bitmap);

// An empty bitmap becomes one white pixel; any other is left alone. Returns the same bitmap.
Bitmap &EnsureBitmapNotEmpty(Bitmap &bitmap);
Bitmap EnsureBitmapNotEmpty(Bitmap &&bitmap);

// The target is resized and receives the source turned clockwise by a quarter, a half or
// three quarters of a turn.
void RotateBitmap90(const Bitmap &source, Bitmap &target);
void RotateBitmap180(const Bitmap &source, Bitmap &target);
void RotateBitmap270(const Bitmap &source, Bitmap &target);

// Paints the picture, with a white margin of 13 pixels, and the labels onto the target.
// With no labels an empty target becomes a copy of the picture and any other is left alone.
void DrawSizeLabels(const Bitmap &picture, Bitmap &target, QList<TWindowSize> sizes);

// Adds the part under / to the right of the whole, top or left edges aligned, no gap.
void AppendBitmapBelow(const Bitmap &part, Bitmap &whole);
void AppendBitmapRight(const Bitmap &part, Bitmap &whole);

// Half of an extent, rounded to the nearest integer with a half going to the even
// neighbour (21 gives 10, 23 gives 12): how option pictures are centred on a point.
int HalfToEven(int extent);

// The picture with its fuchsia pixels left out, to draw it over something else.
QImage KeyedImage(const Bitmap &picture);

// The font of the labels: the closest installed face to "MS Sans Serif", 8 points.
QFont SizeLabelFont();

// A bitmap file on disk (what the picture dialogs offer to store). Throws BitmapError for a
// file that is not a bitmap, and std::runtime_error "Cannot open file "%s"" for one that
// cannot be read.
Bitmap LoadBitmapFile(const QString &path);

// A picture blob turned into a bitmap that is never empty (an empty blob gives one white
// pixel). Throws BitmapError for a blob that is not a bitmap file.
Bitmap PictureFromBlob(const QByteArray &blob);

// The picture in the blob column `fieldName` of the current row of the source's dataset
// (one white pixel when the dataset is empty or the blob is null). Throws BitmapError, and
// db::Error "Field '%s' not found" for a column the dataset lacks.
Bitmap PictureFromCurrentRow(const db::DataSource &source, const QString &fieldName);

// The picture in the blob column `fieldName` of a visible row of the source's dataset, read
// without moving it: what a grid paints in the picture cell of that row. One white pixel
// for a row that does not exist or a null blob. Throws as PictureFromCurrentRow.
Bitmap PictureFromRow(const db::DataSource &source, int visibleRow, const QString &fieldName);

// The picture of the row whose `keyField` equals `keyValue` (one white pixel when any text
// is empty, the dataset has no rows or no row matches). The row is found among all cached
// rows, filtered or not, without touching the dataset's filter or current row. Throws as
// PictureFromCurrentRow.
Bitmap PictureFromRowByKey(const db::DataSource &source, const QString &keyField,
                           const QString &keyValue, const QString &blobField);
