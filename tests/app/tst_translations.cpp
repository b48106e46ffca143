// The program's start-up translations: the platform's texts and Qt's own dialogs read
// Russian once they are loaded, from the data folder the build lays out.
#include "app/Translations.h"
#include "platform/report/Engine.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/ui/Values.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

// The translators are installed once, in initTestCase, and stay installed for the whole run, so
// the later slots just build a window or ask for a text and compare it with Russian. Qt Test calls
// initTestCase before the others and skips them if it fails, so a missing translation file shows
// up there and not as a string mismatch in each slot. The expected texts are literal Russian, so a
// reworded translation has to be changed here as well.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // This runs before any widget is built, because a widget usually takes its texts while it
        // is being constructed and would keep the English ones.
        const LoadedTranslations loaded = loadTranslations(*qApp);
        // The two results are checked apart, so a failure tells which of the two translations is
        // absent from the data folder.
        QVERIFY2(!loaded.program.isEmpty(), "the program's translation was not found");
        QVERIFY2(!loaded.qt.isEmpty(), "Qt's own translation was not found");
    }

    void designerReadsRussian()
    {
        report::Engine engine;
        report::DesignerWindow designer(engine);
        QStringList menus;
        // The menu bar's own actions are the top-level menus, in the order shown. Their texts keep
        // the ampersand that marks the shortcut letter, so the expected strings carry it too.
        for (QAction *a : designer.findChild<QMenuBar *>()->actions())
            menus << a->text();
        // value(0) gives an empty string for an empty list, so a designer without menus fails the
        // comparison instead of reading past the end.
        QCOMPARE(menus.value(0), QStringLiteral("&Файл"));
        QVERIFY2(menus.contains(QStringLiteral("&Правка")), qPrintable(menus.join(',')));
        QVERIFY(designer.windowTitle().startsWith(QStringLiteral("Дизайнер отчетов")));
    }

    // What the staff meet in a grid and from the data layer reads Russian too.
    void gridAndDataLayerMessagesReadRussian()
    {
        // The text abc is no number at all, while 1e20 in the next check is a number outside the
        // accepted range. The range message begins with the same words and goes on with "от", so
        // that longer prefix is what tells the two apart.
        QVERIFY(ui::misfitMessage(QStringLiteral("Сумма"), QStringLiteral("abc"),
                                  db::FieldType::Float)
                    .startsWith(QStringLiteral("В колонке «Сумма» должно быть число")));
        QVERIFY(ui::misfitMessage(QStringLiteral("Сумма"), QStringLiteral("1e20"),
                                  db::FieldType::Float)
                    .startsWith(QStringLiteral("В колонке «Сумма» должно быть число от ")));
        // translate() returns the English source unchanged when it finds no entry. The context and
        // the source text must therefore match the translation file to the letter, and a changed
        // English message fails here until its entry follows.
        QCOMPARE(QCoreApplication::translate("db::Dataset",
                                             "The row has been changed by another user"),
                 QStringLiteral("Запись изменена другим пользователем"));
        // A dialog's number box that refuses what was typed into it.
        QCOMPARE(QCoreApplication::translate(
                     "ui::DBEdit", "\"%1\" takes a whole number; \"%2\" is not one. Correct it.")
                     .arg(QStringLiteral("Кол-во"), QStringLiteral("2.5")),
                 QStringLiteral("В поле «Кол-во» должно быть целое число; «2.5» им не является. "
                                "Исправьте значение."));
        // No argument is filled in, so %1 is still in the translated text and is part of the
        // expected prefix.
        QVERIFY(QCoreApplication::translate("ui::DateBox",
                                            "There is no date %1. Type the day, the month and "
                                            "the year again, such as 31.12.2024.")
                    .startsWith(QStringLiteral("Даты %1 не бывает.")));
    }

    // The engine's messages reach the chooser, the preview and korvana-report as they are
    // made: a load or build error reads Russian, naming the template's own parts.
    void engineMessagesReadRussian_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("said");
        // The %1 is the content of the one text object, named Title. A row fills it with an
        // expression, so the template loads a complete page and the fault lies in the expression
        // alone.
        const QString band = QStringLiteral(
            R"(<page name="Page1"><band kind="ReportTitle" name="T" height="10">)"
            R"(<text name="Title" left="0" top="0" width="100" height="8"><content>%1</content>)"
            R"(</text></band></page>)");
        // The outer square brackets only mark the expression, so the message quotes SUM(1+ without
        // them and names the object Title that holds it.
        QTest::newRow("bad expression")
            << band.arg(QStringLiteral("[SUM(1+]"))
            << QStringLiteral("отчет: Title: непарные скобки в «SUM(1+»");
        // The quotes are written as XML entities. Once parsed, the expression is frxNone."Name",
        // which asks for a dataset this engine was never given.
        QTest::newRow("missing dataset")
            << band.arg(QStringLiteral("[frxNone.&quot;Name&quot;]"))
            << QStringLiteral("набор данных отчета «frxNone» недоступен");
        // The empty body leaves a report element with nothing inside, which is well-formed XML but
        // has no page.
        QTest::newRow("no page") << QString() << QStringLiteral("в отчете нет ни одной страницы");
        QTest::newRow("unknown element") << QStringLiteral("<page name=\"P\"><table/></page>")
                                         << QStringLiteral("неизвестный элемент <table>");
    }

    // A template can be refused at two points. If loading fails, its message is used; if loading
    // succeeds, prepare() has to fail and the engine's error string is used. A row therefore need
    // not say which stage catches it.
    void engineMessagesReadRussian()
    {
        QFETCH(QString, body);
        QFETCH(QString, said);
        report::Engine engine;
        report::Template t;
        const report::LoadResult loaded = t.loadFromData(
            QStringLiteral("<report version=\"1\">%1</report>").arg(body).toUtf8());
        QString message = loaded.message;
        if (loaded.ok()) {
            engine.setTemplate(t);
            // Without this check a template that prepares cleanly would go on with an empty or
            // stale message and fail less clearly.
            QVERIFY(!engine.prepare());
            message = engine.errorString();
        }
        // The message may carry more around the expected words, so it is searched and not compared
        // whole; on failure the full message is printed.
        QVERIFY2(message.contains(said), qPrintable(message));
    }

    // Qt's own file chooser, as the program shows it, reads Russian too.
    void fileDialogReadsRussian()
    {
        QFileDialog dialog;
        // The native chooser belongs to the platform and has no Qt child widgets to look into.
        // Qt's own dialog does, and its label is found by the object name Qt gives it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QLabel *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("Перейти к:"));
    }

    void questionBoxButtonsReadRussian()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Удалить"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        // The translated captions may hold an ampersand for the shortcut letter. It is removed so
        // that the comparison is about the word alone.
        const QString yes = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
        const QString no = box.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        QCOMPARE(yes, QStringLiteral("Да"));
        QCOMPARE(no, QStringLiteral("Нет"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
