// The program's start-up translations: the platform's texts and Qt's own dialogs read
// Russian once they are loaded, from the data folder the build lays out.
#include "app/Translations.h"
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/ui/Values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const LoadedTranslations loaded = loadTranslations(*qApp);
        QVERIFY2(!loaded.program.isEmpty(), "the program's translation was not found");
        QVERIFY2(!loaded.qt.isEmpty(), "Qt's own translation was not found");
    }

    void designerReadsRussian()
    {
        report::Engine engine;
        report::DesignerWindow designer(engine);
        QStringList menus;
        for (QAction *a : designer.findChild<QMenuBar *>()->actions())
            menus << a->text();
        QCOMPARE(menus.value(0), QStringLiteral("&Файл"));
        QVERIFY2(menus.contains(QStringLiteral("&Правка")), qPrintable(menus.join(',')));
        QVERIFY(designer.windowTitle().startsWith(QStringLiteral("Дизайнер отчетов")));
    }

    // What the staff meet in a grid and from the data layer reads Russian too.
    void gridAndDataLayerMessagesReadRussian()
    {
        QVERIFY(ui::misfitMessage(QStringLiteral("Сумма"), QStringLiteral("abc"),
                                  db::FieldType::Float)
                    .startsWith(QStringLiteral("В колонке «Сумма» должно быть число")));
        QCOMPARE(QCoreApplication::translate("db::Dataset",
                                             "The row has been changed by another user"),
                 QStringLiteral("Запись изменена другим пользователем"));
    }

    void questionBoxButtonsReadRussian()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Удалить"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
        const QString no = box.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        QCOMPARE(yes, QStringLiteral("Да"));
        QCOMPARE(no, QStringLiteral("Нет"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
