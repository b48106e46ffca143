#pragma once

#include <QWidget>

class QTextBrowser;

// The user guide installed with the program, in Russian with its pictures, shown in a
// window of its own beside the program's windows.
class TUserGuide : public QWidget
{
    Q_OBJECT
public:
    explicit TUserGuide(QWidget *parent = nullptr);

    // Opens the guide at its beginning; false (and a line saying where it was looked for)
    // when it is not installed.
    bool Open();

    // Where the guide is looked for.
    static QString fileName();

    QTextBrowser *Browser1;
};
