#pragma once

#include "platform/ui/Mdi.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QStatusBar;

namespace db {
class DataSource;
}
namespace report {
class Engine;
}
namespace ui {
class MenuToolBar;
}

// The main window: the multiple-document frame every working window opens in, maximised.
// Its menu is never shown as a menu bar, only through the tool bar of large buttons.
//
// Working windows are created once at start-up as children of this window, named after
// their instance ("fAgreement", "fWindow", ...). A menu item shows its window by that name,
// so an item whose window is not part of the program does nothing.
class TfMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfMainForm(QWidget *parent = nullptr);
    ~TfMainForm() override;

    QMdiArea *MdiArea;
    QMenu *MainMenu;
    ui::MenuToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    // The report the designer item opens.
    report::Engine *ReportEngine;

    // "  Файл  "
    QAction *MenuItem1;
    QAction *N17;
    // "   Окно  "
    QAction *MenuItem2;
    QAction *MenuItem3;
    QAction *N24;
    QAction *N10;
    QAction *N11;
    QAction *N12;
    QAction *N26;
    QAction *N30;
    QAction *N16;
    QAction *N19;
    QAction *N27;
    QAction *N18;
    QAction *N28;
    QAction *N29;
    QAction *N9;
    QAction *N2;
    QAction *N22;
    QAction *N25;
    QAction *N23;
    QAction *N8;
    QAction *N3;
    QAction *N1;
    QAction *N13;
    QAction *N14;
    QAction *N15;
    QAction *N21;
    QAction *N20;
    QAction *N31;
    QAction *N32;
    QAction *MenuItem4;
    // "Помощь"
    QAction *MenuItem5;
    QAction *MenuItem6;
    QAction *MenuItem7;

    void FormCreate();

    void N17Click();
    void N10Click();
    void N11Click();
    void N12Click();
    void N26Click();
    void N30Click();
    void N16Click();
    void N19Click();
    void N18Click();
    void N28Click();
    void N29Click();
    void N9Click();
    void N2Click();
    void N22Click();
    void N25Click();
    void N23Click();
    void N8Click();
    void N3Click();
    void N1Click();
    void N14Click();
    void N15Click();
    void N21Click();
    void N20Click();
    void N32Click();
    void MenuItem4Click();
    void MenuItem7Click();

    // The working window created under that instance name, or nullptr.
    QWidget *WindowByName(const QString &instanceName) const;
    // Makes the window a maximised child (the first time) and brings it to the front.
    void ShowChild(QWidget *window, ui::MdiChildOptions options = {});

Q_SIGNALS:
    // The window has closed: the run ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void showCatalog(const QString &title, db::DataSource *source);
    void showWindow(const QString &instanceName, ui::MdiClose onClose = ui::MdiClose::Minimize);
};

extern TfMainForm *fMainForm;
