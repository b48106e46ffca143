/*
 * Builds a small database on the test server and wires it to the widgets: one connection, two
 * datasets (persons and the trades they look up) and a data source over each. create() runs once
 * and leaves the datasets closed; reload() then empties the tables, stores the same three trades
 * and three persons and opens the datasets. stored() and storedCount() query the server directly,
 * past the datasets, so a test can tell a posted value from one still held in the row. The free
 * functions at the end send keys to the widget that has the focus.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QTest>
#include <memory>

// A small schema of the widgets' own: trades, and persons with a trade (a lookup), a flag,
// a date and a sum that the server refuses when negative.
inline const char *widgetSchema()
{
    // The constraint is named so that a test can find salary_ok in the server's error text. NULL
    // passes the check, 0 passes, -5 is refused.
    return "CREATE TABLE trade (TradeId INT AUTO_INCREMENT PRIMARY KEY,"
           " name VARCHAR(30) NOT NULL);\n"
           "CREATE TABLE person (PersonId INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30),"
           " TradeId INT NULL, IsActive TINYINT(1) NULL, born DATE NULL, salary DOUBLE NULL,"
           " CONSTRAINT salary_ok CHECK (salary IS NULL OR salary >= 0));\n";
}

// The key fields pass visible as false, which keeps them out of a grid's default columns while
// code can still read them by name.
inline db::FieldDef fieldDef(const QString &name, db::FieldType type, int size = 0,
                             const QString &label = QString(), bool visible = true)
{
    db::FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.label = label;
    d.visible = visible;
    return d;
}

// The server's rows, the datasets over them and their data sources, reloaded per test.
struct Fixture
{
    // Declaration order matters: members are destroyed from last to first, so the data sources go
    // before their datasets, person before the trade dataset it points to, and the connection
    // after both.
    std::unique_ptr<testsupport::SharedDatabase> database;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Dataset> trade;
    std::unique_ptr<db::Dataset> person;
    std::unique_ptr<db::DataSource> dTrade;
    std::unique_ptr<db::DataSource> dPerson;

    void create()
    {
        database = std::make_unique<testsupport::SharedDatabase>(QString::fromLatin1(widgetSchema()));
        connection = std::make_unique<db::Connection>();
        connection->settings() = database->settings();
        connection->open();

        trade = std::make_unique<db::Dataset>(connection.get(), QStringLiteral("qTrade"));
        // Ordering by the key fixes the positions: record 0 is id 1, record 2 is id 3. The tests
        // rely on this when they pair a grid row with a stored id.
        trade->setReadSql(QStringLiteral("select TradeId, name from trade order by TradeId"));
        trade->addField(
            fieldDef(QStringLiteral("TradeId"), db::FieldType::Integer, 0, QString(), false));
        trade->addField(fieldDef(QStringLiteral("name"), db::FieldType::String, 30,
                                 QStringLiteral("Профессия")));
        trade->setKeyFieldName(QStringLiteral("TradeId"));

        person = std::make_unique<db::Dataset>(connection.get(), QStringLiteral("qPerson"));
        person->setReadSql(QStringLiteral("select PersonId, name, TradeId, IsActive, born, salary "
                                          "from person order by PersonId"));
        person->setDeleteSql(QStringLiteral("delete from person where PersonId = :PersonId"));
        person->addField(
            fieldDef(QStringLiteral("PersonId"), db::FieldType::Integer, 0, QString(), false));
        person->addField(
            fieldDef(QStringLiteral("name"), db::FieldType::String, 30, QStringLiteral("Имя")));
        person->addField(
            fieldDef(QStringLiteral("TradeId"), db::FieldType::Integer, 0, QString(), false));
        // TradeName is not in the select. It is found through the row's TradeId: 2 matches TradeId
        // 2 in trade and gives 'Маляр'.
        db::FieldDef tradeName = fieldDef(QStringLiteral("TradeName"), db::FieldType::String, 30,
                                          QStringLiteral("Профессия"));
        tradeName.lookup = true;
        tradeName.keyField = QStringLiteral("TradeId");
        tradeName.lookupDataset = trade.get();
        tradeName.lookupKeyField = QStringLiteral("TradeId");
        tradeName.lookupResultField = QStringLiteral("name");
        person->addField(tradeName);
        person->addField(fieldDef(QStringLiteral("IsActive"), db::FieldType::Boolean, 0,
                                  QStringLiteral("Активен")));
        person->addField(
            fieldDef(QStringLiteral("born"), db::FieldType::Date, 0, QStringLiteral("Родился")));
        person->addField(
            fieldDef(QStringLiteral("salary"), db::FieldType::Float, 0, QStringLiteral("Оклад")));
        person->setKeyFieldName(QStringLiteral("PersonId"));

        dTrade = std::make_unique<db::DataSource>(trade.get());
        dPerson = std::make_unique<db::DataSource>(person.get());
    }

    // Fresh rows on the server, datasets reopened on their first rows.
    void reload()
    {
        // A test may leave a rule here that ends edits as they start; the datasets outlive the
        // test, so it is cleared first.
        person->setAfterEdit({});
        person->close();
        trade->close();
        // Deleting rows does not restart AUTO_INCREMENT, so the inserts below name their ids. A
        // row a test adds later gets some id above 3, not necessarily 4.
        connection->execute(QStringLiteral("delete from person"));
        connection->execute(QStringLiteral("delete from trade"));
        connection->execute(QStringLiteral("insert into trade (TradeId, name) values (1, "
                                           "'Плотник'), (2, 'Маляр'), (3, 'Монтажник')"));
        connection->execute(QStringLiteral(
            "insert into person (PersonId, name, TradeId, IsActive, born, salary) values"
            " (1, 'Иванов', 1, 1, '1980-05-01', 1000),"
            " (2, 'Петров', 2, 0, NULL, 2500.5),"
            " (3, 'Сидоров', NULL, NULL, NULL, NULL)"));
        trade->open();
        person->open();
    }

    // One value as the server has it now.
    QVariant stored(const QString &column, int personId) const
    {
        // A column name cannot be a bound parameter, so it goes into the text; the id is bound. A
        // missing row gives a null QVariant, just as a NULL column does.
        const db::Result r = connection->execute(
            QStringLiteral("select %1 from person where PersonId = :id").arg(column),
            {{QStringLiteral("id"), personId}});
        return r.rows.empty() ? QVariant() : r.rows.front().front();
    }

    int storedCount() const
    {
        const db::Result r = connection->execute(QStringLiteral("select count(*) from person"));
        return r.rows.front().front().toInt();
    }
};

// Types into whatever has the focus, as the user does (the first key opens a cell editor,
// which then has the focus).
inline void typeText(QWidget *fallback, const QString &text)
{
    for (const QChar ch : text) {
        // Looked up again for each character, because the focus may move to a new cell editor
        // after the first one.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = fallback;
        // keyClicks handles ASCII only. Other characters, Cyrillic or the no-break space (160), go
        // as a key event whose text carries the character; Key_A is just a placeholder.
        if (ch.unicode() < 128)
            QTest::keyClicks(target, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
}

inline void pressKey(QWidget *fallback, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : fallback, key, mods);
}
