#pragma once

// Customers with phones written every way, on contracts across several months and years;
// the register started over them showing March 2024.

#include "platform/report/Engine.h"
#include "tests/agreements/RegisterFixture.h"

#include <QProcess>

namespace followuptest {

//   client 1 Иванов Иван Иванович, Ленина 5 kv 12, +7 912 345-67-89 / 22-33-44
//   client 2 Пётров Олег, Мира 15а, "8(912)111-22-33, 8 900 000 00 00"
//   client 3 O'Brien 50% a_b, Ленина 7
//   client 4 Иваненко Анна, Садовая 5, 89123450000
// contracts: 1 "15" 2024-03-01 c1 1000 paid 400; 2 "A-77" 2023-01-02 c2 500;
//            3 "100" 2025-01-01 c3 10; 4 "15-2" 2024-03-20 c4 700 paid 700;
//            5 "16" 2024-05-05 c1 300 (deleted)
inline QString seed()
{
    return apptest::catalogSeed() + QStringLiteral(R"sql(
INSERT INTO apartment_planning(name) VALUES ('Хрущёвка');
INSERT INTO client(FirstName, SecondName, LastName, Street, Home, Apartment, PhoneMobile, PhoneHome) VALUES
  ('Иванов', 'Иван', 'Иванович', 'Ленина', '5', '12', '+7 912 345-67-89', '22-33-44'),
  ('Пётров', 'Олег', NULL, 'Мира', '15а', '3', '8(912)111-22-33, 8 900 000 00 00', NULL),
  ('O''Brien', '50%', 'a_b', 'Ленина', '7', NULL, NULL, NULL),
  ('Иваненко', 'Анна', NULL, 'Садовая', '5', '1', '89123450000', NULL);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES
  (1, 1, 1, '15', 1000, '2024-03-01'), (2, 1, 1, 'A-77', 500, '2023-01-02'),
  (3, 2, 1, '100', 10, '2025-01-01'), (4, 1, 1, '15-2', 700, '2024-03-20'),
  (1, 1, 1, '16', 300, '2024-05-05');
UPDATE agreement SET IsDeleted = 1 WHERE AgreementId = 5;
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES
  (1, 400, '2024-03-01'), (4, 700, '2024-03-21');
)sql");
}

// The text of the pages the engine prepared, through a PDF read back, blanks folded.
inline QString preparedText(report::Engine &engine, const QString &pdf)
{
    if (!engine.exportTo(pdf))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace followuptest
