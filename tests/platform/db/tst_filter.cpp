/*
 * Checks how a filter text such as a=3 is split into a field name, a literal and the literal's
 * kind, and how the result is then compared with a field value, all without a server. Qt Test
 * calls each test once for every row that the slot of the same name plus _data has filled in. The
 * two are tied by name only, so a renamed slot or column must change in both. Matching parses its
 * text first, so a parsing fault can show up there as well.
 */
#include "platform/db/Error.h"
#include "platform/db/Filter.h"

#include <QDate>
#include <QtTest>

using db::FieldType;
using db::FilterExpression;
using Kind = db::FilterExpression::LiteralKind;

// Lets QVariant carry the enum, which addColumn and QFETCH need; the macro has to stand outside
// any namespace and class.
Q_DECLARE_METATYPE(db::FieldType)
Q_DECLARE_METATYPE(db::FilterExpression::LiteralKind)

class tst_DbFilter : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void matches_data();
    void matches();
};

void tst_DbFilter::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("literal");

    QTest::newRow("number") << "WindowGroupId=3"
                            << "WindowGroupId" << Kind::Number << QVariant(3.0);
    QTest::newRow("blanks") << "SizePositionId = 12"
                            << "SizePositionId" << Kind::Number << QVariant(12.0);
    QTest::newRow("true") << "IsSelected = True"
                          << "IsSelected" << Kind::Boolean << QVariant(true);
    // The words True and False are read in any case, but only unquoted: the quoted 'TRUE' below
    // stays text.
    QTest::newRow("false any case") << "IsSelected=fALSE"
                                    << "IsSelected" << Kind::Boolean << QVariant(false);
    QTest::newRow("quoted") << "name='TRUE'"
                            << "name" << Kind::Text << QVariant("TRUE");
    QTest::newRow("doubled quote") << "name = 'It''s'"
                                   << "name" << Kind::Text << QVariant("It's");
    QTest::newRow("rest as typed") << "number=A-17"
                                   << "number" << Kind::Text << QVariant("A-17");
    // Only the first equals sign splits the text. What follows is a number only if the whole of it
    // is one, so "1 OR 1=1" is kept as plain text, not as 1 plus a condition.
    QTest::newRow("rest keeps inner blanks and ops")
        << "number=1 OR 1=1"
        << "number" << Kind::Text << QVariant("1 OR 1=1");
    // A quote counts only at the start of the literal; here it ends an unquoted one and is kept.
    QTest::newRow("rest cyrillic") << "number=Д-5'"
                                   << "number" << Kind::Text << QVariant("Д-5'");
    QTest::newRow("empty rest") << "number="
                                << "number" << Kind::Text << QVariant("");
}

void tst_DbFilter::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(Kind, kind);
    QFETCH(QVariant, literal);
    const FilterExpression e = FilterExpression::parse(text);
    QCOMPARE(e.field, field);
    QCOMPARE(e.kind, kind);
    QCOMPARE(e.literal, literal);
}

void tst_DbFilter::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no equals") << "WindowGroupId";
    QTest::newRow("no field") << "=3";
    // Blanks around the name are dropped, as in "SizePositionId = 12", but one inside it is
    // refused.
    QTest::newRow("field with blank") << "a b=3";
    QTest::newRow("unterminated quote") << "name='abc";
    QTest::newRow("junk after quote") << "name='a' or 1";
    QTest::newRow("empty") << "";
}

void tst_DbFilter::refused()
{
    QFETCH(QString, text);
    try {
        FilterExpression::parse(text);
        // Reached only if nothing was thrown; QFAIL then ends this row.
        QFAIL("parsed");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
}

void tst_DbFilter::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<bool>("expected");

    QTest::newRow("int equal") << "a=3" << QVariant(3) << FieldType::Integer << true;
    QTest::newRow("int other") << "a=3" << QVariant(4) << FieldType::Integer << false;
    // A null converts to 0, so it has to be ruled out before the numbers are compared; the null
    // Boolean row guards the same for False.
    QTest::newRow("int null") << "a=0" << QVariant() << FieldType::Integer << false;
    QTest::newRow("int vs 3.0") << "a=3.0" << QVariant(3) << FieldType::Integer << true;
    QTest::newRow("float") << "a=2.5" << QVariant(2.5) << FieldType::Float << true;
    QTest::newRow("largeint") << "a=9007199254740993" << QVariant(qlonglong(9007199254740993LL))
                              << FieldType::LargeInt << true;
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992. Compared as doubles
    // the two would be equal, so large integers must be compared as integers.
    QTest::newRow("largeint near")
        << "a=9007199254740993" << QVariant(qlonglong(9007199254740992LL)) << FieldType::LargeInt
        << false;
    // Against a text field the characters typed count, not the value: 007 finds "007" but not "7",
    // so the number alone is not enough to match by.
    QTest::newRow("number vs text as typed")
        << "a=007" << QVariant("007") << FieldType::String << true;
    QTest::newRow("number vs text not numeric")
        << "a=007" << QVariant("7") << FieldType::String << false;
    QTest::newRow("bool true") << "a=True" << QVariant(true) << FieldType::Boolean << true;
    QTest::newRow("bool false vs true")
        << "a=False" << QVariant(true) << FieldType::Boolean << false;
    QTest::newRow("bool null") << "a=False" << QVariant() << FieldType::Boolean << false;
    QTest::newRow("text case-sensitive")
        << "a='TRUE'" << QVariant("True") << FieldType::String << false;
    QTest::newRow("text exact") << "a='TRUE'" << QVariant("TRUE") << FieldType::String << true;
    QTest::newRow("text no trimming") << "a='x'" << QVariant("x ") << FieldType::String << false;
    QTest::newRow("rest text") << "a=A-17" << QVariant("A-17") << FieldType::String << true;
    QTest::newRow("rest text prefix only")
        << "a=A-1" << QVariant("A-17") << FieldType::String << false;
    // A date is matched by its text, day first: 1 March 2024 is 01.03.2024.
    QTest::newRow("date as shown")
        << "a='01.03.2024'" << QVariant(QDate(2024, 3, 1)) << FieldType::Date << true;
}

void tst_DbFilter::matches()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(FieldType, type);
    QFETCH(bool, expected);
    QCOMPARE(FilterExpression::parse(text).matches(value, type), expected);
}

QTEST_GUILESS_MAIN(tst_DbFilter)
#include "tst_filter.moc"
