#include "drawings/ImageTools/ImageTools.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Types.h"

Bitmap PictureFromCurrentRow(const db::DataSource &source, const QString &fieldName)
{
    Bitmap bitmap;
    const db::Dataset *dataset = source.dataset();
    if (dataset && !dataset->isEmpty())
        bitmap = ReadBitmapBlob(dataset->fieldByName(fieldName).asBytes());
    return EnsureBitmapNotEmpty(std::move(bitmap));
}

Bitmap PictureFromRow(const db::DataSource &source, int visibleRow, const QString &fieldName)
{
    Bitmap bitmap;
    const db::Dataset *dataset = source.dataset();
    if (dataset && dataset->isActive()) {
        const int field = dataset->fieldByName(fieldName).index();
        if (visibleRow >= 0 && visibleRow < dataset->recordCount())
            bitmap = ReadBitmapBlob(dataset->valueAt(visibleRow, field).toByteArray());
    }
    return EnsureBitmapNotEmpty(std::move(bitmap));
}

Bitmap PictureFromRowByKey(const db::DataSource &source, const QString &keyField,
                           const QString &keyValue, const QString &blobField)
{
    Bitmap bitmap;
    const db::Dataset *dataset = source.dataset();
    // The catalog may be filtered by a dialog that shows it meanwhile: the row is looked up
    // among all cached rows, and neither the filter nor the current row is touched.
    if (dataset && dataset->isActive() && dataset->rawRowCount() > 0 && !keyField.isEmpty()
        && !keyValue.isEmpty() && !blobField.isEmpty()) {
        const db::Field &key = dataset->fieldByName(keyField);
        const int blobIndex = dataset->fieldByName(blobField).index();
        // The key comes as text; a text that is no value of the key's type matches no row.
        QVariant value;
        if (db::convertValue(keyValue, key.type(), &value) && value.isValid()) {
            const int row = dataset->findRow(key.name(), value);
            if (row >= 0)
                bitmap = ReadBitmapBlob(dataset->rowValue(row, blobIndex).toByteArray());
        }
    }
    return EnsureBitmapNotEmpty(std::move(bitmap));
}
