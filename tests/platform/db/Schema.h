/*
 * Sets up the fixture for the database tests: the script text that creates the tables and
 * procedures, a function that puts back a known set of rows, and helpers that describe those rows
 * to a Dataset. A test first builds a database from testSchema(), then calls seedTestData() on an
 * open connection before each case. Dataset tests go on to defineItem() or defineOffice() before
 * opening the dataset. The field names declared there have to match the column aliases the
 * procedures return, such as ItemCode for item.Code.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QString>

// A small shop of the tests' own: offices and items, read through procedures the way the
// program reads its tables. `item.Code` comes out as `ItemCode` and the office name is
// joined in, so that posting can be checked against both.
inline QString testSchema()
{
    // DELIMITER is a directive of the mysql client and not a server statement, so the script needs
    // a runner that understands it. In GetItemByOffice the operator <=> compares NULL as equal:
    // passing NULL lists the items without an office, where a plain = would return no rows.
    return QStringLiteral(R"sql(
CREATE TABLE office (
  OfficeId INT AUTO_INCREMENT PRIMARY KEY,
  Name VARCHAR(50) NOT NULL,
  IsDeleted TINYINT(1) NOT NULL DEFAULT 0
);
CREATE TABLE item (
  ItemId INT AUTO_INCREMENT PRIMARY KEY,
  OfficeId INT NULL,
  Title VARCHAR(50) NULL,
  Qty INT NULL CHECK (Qty >= 0),
  Price DOUBLE NULL,
  Made DATE NULL,
  Flag TINYINT(1) NOT NULL DEFAULT 0,
  Note TEXT NULL,
  Pic LONGBLOB NULL,
  Code VARCHAR(10) NOT NULL DEFAULT 'dflt',
  IsDeleted TINYINT(1) NOT NULL DEFAULT 0
);
DELIMITER $$
CREATE PROCEDURE GetOffice()
BEGIN
  SELECT OfficeId, Name, IsDeleted FROM office WHERE IsDeleted = 0 ORDER BY OfficeId;
END$$
CREATE PROCEDURE GetItem()
BEGIN
  SELECT i.ItemId, i.OfficeId, i.Title, i.Qty, i.Price, i.Made, i.Flag, i.Note, i.Pic,
         i.Code AS ItemCode, o.Name AS JoinedName, i.IsDeleted
    FROM item i LEFT JOIN office o ON o.OfficeId = i.OfficeId
   WHERE i.IsDeleted = 0 ORDER BY i.ItemId;
END$$
CREATE PROCEDURE GetItemByOffice(IN IDOffice INT)
BEGIN
  SELECT i.ItemId, i.OfficeId, i.Title, i.Qty, i.Price, i.Made, i.Flag, i.Note, i.Pic,
         i.Code AS ItemCode, o.Name AS JoinedName, i.IsDeleted
    FROM item i LEFT JOIN office o ON o.OfficeId = i.OfficeId
   WHERE i.IsDeleted = 0 AND i.OfficeId <=> IDOffice ORDER BY i.ItemId;
END$$
CREATE PROCEDURE DelItem(IN pItemId INT)
BEGIN
  UPDATE item SET IsDeleted = 1 WHERE ItemId = pItemId;
END$$
CREATE PROCEDURE AddItem(IN pTitle VARCHAR(50), IN pQty INT)
BEGIN
  INSERT INTO item (Title, Qty) VALUES (pTitle, pQty);
END$$
CREATE PROCEDURE GetTwoResults()
BEGIN
  SELECT 1 AS a;
  SELECT 2 AS b, 3 AS c;
END$$
CREATE PROCEDURE GetOfficesAndItems(IN IDOffice INT)
BEGIN
  SELECT IDOffice AS ItemsOf;
  CALL GetOffice();
  CALL GetItemByOffice(IDOffice);
END$$
DELIMITER ;
)sql");
}

// The rows every test starts from.
inline void seedTestData(db::Connection &c)
{
    // TRUNCATE also resets AUTO_INCREMENT, which DELETE would not do. The tests rely on this, as
    // they address rows by fixed keys: offices 1 to 3 and items 1 to 4.
    c.execute(QStringLiteral("TRUNCATE TABLE item"));
    c.execute(QStringLiteral("TRUNCATE TABLE office"));
    c.execute(QStringLiteral("INSERT INTO office (Name) VALUES ('Центр'), ('Север'), ('Юг')"));
    // Values are picked for edge cases: '007' and '7' differ as text but not as numbers, the third
    // row is mostly NULL and has an apostrophe in its title, and the last has Qty 0, the lowest
    // the CHECK allows.
    c.execute(QStringLiteral(
        "INSERT INTO item (OfficeId, Title, Qty, Price, Made, Flag, Note, Code) VALUES "
        "(1, 'Рама', 2, 10.5, '2024-03-01', 1, 'первая', '007'),"
        "(2, 'Стекло', 5, 3.25, '2024-03-02', 0, NULL, '7'),"
        "(NULL, 'It''s', 2, NULL, NULL, 1, NULL, 'x'),"
        "(3, 'рама', 0, 1, '2024-03-04', 0, NULL, 'y')"));
}

namespace testschema {

using db::Dataset;
using db::FieldDef;
using db::FieldType;

// The name is read as Latin-1, so it must be plain ASCII like the column names. A size of 0 is
// passed on for types that are given no length.
inline FieldDef def(const char *name, FieldType type, int size = 0)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.size = size;
    return d;
}

// The item list as a data module would declare it, with the office name by lookup.
inline void defineItem(Dataset &ds, Dataset *offices, const QString &read = "call GetItem();")
{
    // Only the read and delete texts are set here; no insert or update text is given.
    ds.setReadSql(read);
    ds.setDeleteSql(QStringLiteral("call DelItem(:ItemId);"));
    ds.addField(def("ItemId", FieldType::Integer));
    ds.addField(def("OfficeId", FieldType::Integer));
    ds.addField(def("Title", FieldType::String, 50));
    ds.addField(def("Qty", FieldType::Integer));
    ds.addField(def("Price", FieldType::Float));
    ds.addField(def("Made", FieldType::Date));
    ds.addField(def("Flag", FieldType::Boolean));
    ds.addField(def("Note", FieldType::Memo));
    ds.addField(def("Pic", FieldType::Blob));
    ds.addField(def("ItemCode", FieldType::String, 10));
    ds.addField(def("JoinedName", FieldType::String, 50));
    // OfficeName is not returned by the procedure. For an item with OfficeId 2 it is found by
    // matching OfficeId in `offices` and taking Name, which gives 'Север'. The dataset is passed
    // as a raw pointer, so the caller keeps ownership, and it may be null.
    FieldDef lookup = def("OfficeName", FieldType::String, 50);
    lookup.lookup = true;
    lookup.keyField = QStringLiteral("OfficeId");
    lookup.lookupDataset = offices;
    lookup.lookupKeyField = QStringLiteral("OfficeId");
    lookup.lookupResultField = QStringLiteral("Name");
    ds.addField(lookup);
}

inline void defineOffice(Dataset &ds)
{
    ds.setReadSql(QStringLiteral("call GetOffice();"));
    ds.addField(def("OfficeId", FieldType::Integer));
    ds.addField(def("Name", FieldType::String, 50));
}

} // namespace testschema
