#pragma once

#include "platform/ui/Mdi.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QStatusBar;
class TfDBData;
class TWindowRegistry;
class TUserGuide;
struct TMenuItem;
struct TWindowContext;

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
// Its menu is built from the menu table (app/MainMenu): each item shows a catalog in the
// generic catalog window, a window of the registry (app/WindowRegistry), or runs a handler.
// An item whose window is not built yet says so in the status bar.
class TfMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfMainForm(const TWindowContext &context);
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
    // Ours: the price lists and the prices of materials and work.
    QAction *NPrices;
    QAction *NPriceList;
    QAction *NPricesWork;
    QAction *N3;
    QAction *N1;
    QAction *N13;
    QAction *N14;
    QAction *N15;
    QAction *N21;
    QAction *N20;
    QAction *N31;
    QAction *miDebtors; // beyond the given menu: who owes
    QAction *miInstallations; // and the installation week
    QAction *N32;
    QAction *miAdvertChannel; // ours: "Каналы рекламы"
    QAction *miSummary; // ours: "Сводка"
    QAction *MenuItem4;
    // "Помощь"
    QAction *MenuItem5;
    QAction *MenuItem6;
    QAction *MenuItem7;
    TUserGuide *UserGuide = nullptr; // made when "Помощь" is first chosen

    void FormCreate();

    void N17Click();
    void N1Click();
    void MenuItem6Click(); // the user guide

    // What choosing the item does, as the menu table says.
    void RunItem(const TMenuItem &item);
    // Shows the window of that instance name as the menu does: a dialog modally, a working
    // window as a maximised child; a window not built yet is announced in the status bar.
    void ShowWindow(const QString &instanceName, const QString &caption = QString());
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
    // Posts every pending row before closing; whether the window may close. Without a
    // server the user is asked whether to drop the rows that cannot be saved.
    bool postOrDropPendingRows();

    TfDBData &m_data;
    TWindowRegistry &m_windows;
};

extern TfMainForm *fMainForm;
