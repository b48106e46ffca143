// The picture loaders on a real catalog: a lookup by key must see hidden rows and leave the
// filter and the current row of the catalog exactly as a dialog set them.

#include "BmpBuilder.h"
#include "drawings/ImageTools/ImageTools.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

namespace {

// Runs the picture loaders against a five-row table on a real server. Each test body builds its
// own Catalog, which inserts the rows, remembers their keys and opens a dataset over them.
// filterLikeADialog then hides two rows and moves the cursor, a loader is called, verifyPicture
// checks what it returned and verifyUntouched checks that filter, cursor and state are as before.
// verifyUntouched holds only after filterLikeADialog, since it compares with the exact values set
// there.
const QString Schema = QStringLiteral(
    "CREATE TABLE picture (PictureId INT AUTO_INCREMENT PRIMARY KEY, Kind INT NOT NULL,"
    " Image LONGBLOB NULL);\n"
    "CREATE PROCEDURE GetPicture() SELECT PictureId, Kind, Image FROM picture ORDER BY "
    "PictureId;\n");

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(220, 10, 10);
const QRgb Blue = qRgb(10, 10, 220);
const QRgb Green = qRgb(10, 200, 10);

QByteArray plainFile(int w, int h, QRgb color)
{
    bmp::Layout s;
    // qRgb sets the alpha byte to 255; the mask drops it and leaves the 24 colour bits.
    return bmp::make(s, w, h, [color](int, int) { return quint32(color & 0xffffff); });
}

QByteArray paletteFile(int w, int h, QRgb color)
{
    bmp::Layout s;
    s.bitCount = 8;
    s.palette = {White, color};
    // Each pixel is index 1, so the colour can only come out right through the palette; index 0
    // would show as white.
    return bmp::make(s, w, h, [](int, int) { return 1u; });
}

db::FieldDef field(const QString &name, db::FieldType type)
{
    db::FieldDef def;
    def.name = name;
    def.type = type;
    return def;
}

// Rows in key order: the keys are the server's, whatever they are.
struct Catalog
{
    // Members are destroyed in reverse order: source, dataset and connection go before the
    // database they depend on. Keep this order when adding members.
    testsupport::SharedDatabase database {Schema};
    db::Connection connection;
    std::unique_ptr<db::Dataset> dataset;
    std::unique_ptr<db::DataSource> source;
    QList<qint64> keys; // red 3 x 2 (kind 1), blue 2 x 2 in the 8-byte block (kind 2),
                        // null (kind 2), garbage (kind 1), green 4 x 1 palette (kind 2)
    int scrolls = 0;

    Catalog()
    {
        connection.settings() = database.settings();
        connection.open();
        // The position in this list is the index into keys that the tests use. An invalid QVariant
        // is stored as NULL.
        const QList<QPair<int, QVariant>> rows {
            {1, plainFile(3, 2, Red)},
            {2, bmp::wrap(plainFile(2, 2, Blue))},
            {2, QVariant()},
            {1, QByteArray("garbage, not a picture")},
            {2, paletteFile(4, 1, Green)},
        };
        for (const auto &row : rows) {
            const db::Result r = connection.execute(
                QStringLiteral("INSERT INTO picture (Kind, Image) VALUES (:Kind, :Image)"),
                {{QStringLiteral("Kind"), row.first}, {QStringLiteral("Image"), row.second}});
            // Each row is inserted by its own statement so that its generated key can be read back
            // here.
            keys << qint64(r.insertId);
        }
        dataset = std::make_unique<db::Dataset>(&connection, QStringLiteral("qPicture"));
        dataset->setReadSql(QStringLiteral("call GetPicture();"));
        dataset->addField(field(QStringLiteral("PictureId"), db::FieldType::Integer));
        dataset->addField(field(QStringLiteral("Kind"), db::FieldType::Integer));
        dataset->addField(field(QStringLiteral("Image"), db::FieldType::Blob));
        dataset->open();
        source = std::make_unique<db::DataSource>(dataset.get());
        // Installed after the open, so the scrolling of the open itself is not counted. The
        // handler captures this, so a Catalog must stay where it was built.
        dataset->setAfterScroll([this](db::Dataset &) { ++scrolls; });
    }

    // The state a dialog leaves: filtered by kind 2, standing on the second visible row.
    void filterLikeADialog()
    {
        // Kind 2 leaves the rows of keys[1], keys[2] and keys[4] visible. Row 1 of those is
        // keys[2], the one with the null picture.
        dataset->setFilterText(QStringLiteral("Kind=2"));
        dataset->setFiltered(true);
        dataset->moveTo(1);
        // Filtering and moving may have scrolled, so the count starts again here and later shows
        // only what a loader caused.
        scrolls = 0;
    }
    // A failed QCOMPARE returns from this helper only; the failure is recorded, but the calling
    // test goes on.
    void verifyUntouched() const
    {
        QCOMPARE(dataset->filterText(), QStringLiteral("Kind=2"));
        QVERIFY(dataset->isFiltered());
        // Three of the five rows: the count covers visible rows only, so a filter that was lifted
        // and not put back would show here.
        QCOMPARE(dataset->recordCount(), 3);
        QCOMPARE(dataset->recNo(), 1);
        QCOMPARE(dataset->fieldByName(QStringLiteral("PictureId")).asLargeInt(), keys[2]);
        QCOMPARE(dataset->state(), db::Dataset::State::Browse);
        // Moving away and back would leave recNo right but would still be noticed by a dialog; a
        // count of zero rules that out.
        QCOMPARE(scrolls, 0);
    }
};

void verifyPicture(const Bitmap &b, QSize size, QRgb color)
{
    // A wrong size returns here, so the loops below do not read outside the bitmap.
    QCOMPARE(b.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(b.pixel(x, y), color);
}

} // namespace

class TestPictureLookup : public QObject
{
    Q_OBJECT
private slots:
    void lookupByKeyLeavesFilterAndCursor_data();
    void lookupByKeyLeavesFilterAndCursor();
    void failuresLeaveFilterAndCursor();
    void currentRow();
    void rowOfAGridCell();
};

void TestPictureLookup::lookupByKeyLeavesFilterAndCursor_data()
{
    QTest::addColumn<int>("row"); // index into the keys; -1 for keyText as it stands
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("color");
    const QString id = QStringLiteral("PictureId");
    // Row 0 has kind 1 and is not visible under the filter, yet its picture must be found.
    QTest::newRow("row hidden by the filter") << 0 << QString() << id << QSize(3, 2) << Red;
    QTest::newRow("visible row, not current, 8-byte block")
        << 1 << QString() << id << QSize(2, 2) << Blue;
    QTest::newRow("8-bit picture") << 4 << QString() << id << QSize(4, 1) << Green;
    QTest::newRow("null picture") << 2 << QString() << id << QSize(1, 1) << White;
    QTest::newRow("no such key") << -1 << QStringLiteral("987654") << id << QSize(1, 1) << White;
    // A key has to be a plain number. Read as a condition, this text would hold for every row and
    // some stored picture would come back, not the single white pixel.
    QTest::newRow("key that is no number")
        << -1 << QStringLiteral("1 or 1=1") << id << QSize(1, 1) << White;
    QTest::newRow("empty key") << -1 << QString() << id << QSize(1, 1) << White;
    // The key itself is valid here; a missing field name alone gives the white pixel, while a
    // wrong name is an error, as failuresLeaveFilterAndCursor checks.
    QTest::newRow("empty key field") << 0 << QString() << QString() << QSize(1, 1) << White;
    QTest::newRow("key field in other case")
        << 0 << QString() << QStringLiteral("pictureid") << QSize(3, 2) << Red;
}

void TestPictureLookup::lookupByKeyLeavesFilterAndCursor()
{
    // Stands before the Catalog, whose constructor already connects to the server.
    KORVANA_REQUIRE_SERVER();
    QFETCH(int, row);
    QFETCH(QString, keyText);
    QFETCH(QString, keyField);
    QFETCH(QSize, size);
    QFETCH(QRgb, color);
    Catalog c;
    c.filterLikeADialog();
    // The data function runs before any Catalog exists, so it can name a row only by index; the
    // real key is looked up here.
    const QString key = row >= 0 ? QString::number(c.keys[row]) : keyText;
    const Bitmap b = PictureFromRowByKey(*c.source, keyField, key, QStringLiteral("Image"));
    verifyPicture(b, size, color);
    c.verifyUntouched();
}

void TestPictureLookup::failuresLeaveFilterAndCursor()
{
    KORVANA_REQUIRE_SERVER();
    Catalog c;
    c.filterLikeADialog();
    // The garbage row has kind 1 and so is hidden: the error shows that the lookup reached it and
    // failed on its bytes.
    const QString garbage = QString::number(c.keys[3]);
    QVERIFY_THROWS_EXCEPTION(BitmapError,
                             PictureFromRowByKey(*c.source, QStringLiteral("PictureId"), garbage,
                                                 QStringLiteral("Image")));
    c.verifyUntouched();
    try {
        PictureFromRowByKey(*c.source, QStringLiteral("Nope"), garbage, QStringLiteral("Image"));
        QFAIL("an unknown key field was accepted");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Nope' not found"));
    }
    try {
        // The key matches the garbage row, but the missing field must be reported before its bytes
        // are read as a picture, hence db::Error and not BitmapError.
        PictureFromRowByKey(*c.source, QStringLiteral("PictureId"), garbage, QStringLiteral("Pic"));
        QFAIL("an unknown picture field was accepted");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Pic' not found"));
    }
    c.verifyUntouched();
}

void TestPictureLookup::currentRow()
{
    KORVANA_REQUIRE_SERVER();
    Catalog c;
    const QString image = QStringLiteral("Image");
    // No filter yet: the dataset stands on the first row after opening.
    verifyPicture(PictureFromCurrentRow(*c.source, image), QSize(3, 2), Red);
    c.filterLikeADialog();
    verifyPicture(PictureFromCurrentRow(*c.source, image), QSize(1, 1), White); // null
    // Row 0 of the filtered rows is keys[1], the blue picture.
    c.dataset->moveTo(0);
    verifyPicture(PictureFromCurrentRow(*c.source, image), QSize(2, 2), Blue);
    QCOMPARE(c.dataset->recNo(), 0);

    // Filtering is still on, so the new text takes effect at once and leaves the garbage row as
    // the only and current one.
    c.dataset->setFilterText(QStringLiteral("PictureId=") + QString::number(c.keys[3]));
    QVERIFY_THROWS_EXCEPTION(BitmapError, PictureFromCurrentRow(*c.source, image));
    QVERIFY_THROWS_EXCEPTION(db::Error, PictureFromCurrentRow(*c.source, QStringLiteral("Pic")));

    // Nothing visible: one white pixel, and no field is even looked at.
    c.dataset->setFilterText(QStringLiteral("Kind=7"));
    QVERIFY(c.dataset->isEmpty());
    // The same unknown field raised an error above; with no row it must not.
    verifyPicture(PictureFromCurrentRow(*c.source, QStringLiteral("Pic")), QSize(1, 1), White);
}

void TestPictureLookup::rowOfAGridCell()
{
    KORVANA_REQUIRE_SERVER();
    Catalog c;
    c.filterLikeADialog();
    const QString image = QStringLiteral("Image");
    // Row numbers count visible rows from 0: 0 is keys[1], 1 is keys[2] and 2 is keys[4]. The
    // cursor stays on row 1 throughout.
    verifyPicture(PictureFromRow(*c.source, 0, image), QSize(2, 2), Blue);
    verifyPicture(PictureFromRow(*c.source, 2, image), QSize(4, 1), Green);
    verifyPicture(PictureFromRow(*c.source, 1, image), QSize(1, 1), White); // null
    // With three visible rows the last is 2, so 3 is the first number past the end.
    verifyPicture(PictureFromRow(*c.source, 3, image), QSize(1, 1), White); // no such row
    QVERIFY_THROWS_EXCEPTION(db::Error, PictureFromRow(*c.source, 0, QStringLiteral("Pic")));
    c.verifyUntouched();
}

QTEST_MAIN(TestPictureLookup)
#include "tst_picturelookup.moc"
