#pragma once

#include <QDate>
#include <QTableWidget>
#include <QWidget>

class QDateEdit;
class QMimeData;
class QLabel;
class QPushButton;
class TfAgreement;
class TfDBData;
class TfInstallationEdit;
class TFollowupData;

// The grid of a week: a row per installer (and one for contracts without), a column per
// day, each cell the contracts booked then, one per line. A contract dragged to another
// day's column is moved there; a double click on it edits its booking.
class TInstallationWeek : public QTableWidget
{
    Q_OBJECT
public:
    explicit TInstallationWeek(QWidget *parent = nullptr);

    // The contract on the line under a point of the viewport; null when none.
    QVariant agreementAt(const QPoint &pos) const;
    // What a drop at a point of the viewport does: a contract dropped on a day's column is
    // moved to that day. Whether the drop was taken.
    bool dropAt(const QPoint &pos, const QMimeData &mime);
    // The day of a viewport point's column (the week begins on `monday`).
    QDate dayAt(const QPoint &pos) const;
    QDate monday;

    static constexpr const char *MimeType = "application/x-korvana-agreement";

Q_SIGNALS:
    void moved(const QVariant &agreementId, const QDate &day);
    void chosen(const QVariant &agreementId, const QDate &day);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint m_pressed;
    QVariant m_pressedAgreement;
};

// "Монтаж": who installs what on each day of a week, with a warning when an installer is
// booked for two contracts on one day or a contract of the working period has no day yet;
// and the installers' order for a day or a range, printed by installation date.
class TfInstallations : public QWidget
{
    Q_OBJECT
public:
    TfInstallations(TfDBData &data, TfAgreement &agreements, TfInstallationEdit &editor,
                    QWidget *parent = nullptr);

    TfDBData &DBData;
    TFollowupData &Followup;
    TfAgreement &Agreements;
    TfInstallationEdit &Editor;

    QPushButton *btPrev;
    QPushButton *btNext;
    QPushButton *btToday;
    QLabel *lbWeek;
    TInstallationWeek *Week;
    QLabel *lbWarnings;
    QDateEdit *dtOrderBegin;
    QDateEdit *dtOrderEnd;
    QPushButton *btOrder;

    // Shows the week that holds `day`.
    void ShowWeek(const QDate &day);
    // Reads the shown week again.
    void Reopen();
    // Moves a contract's booking to another day, its time kept.
    void MoveBooking(const QVariant &agreementId, const QDate &day);
    // Edits a contract's booking.
    void EditBooking(const QVariant &agreementId, const QDate &day);
    // The installers' order from the first to the last day chosen, in the preview.
    void PrintOrder();

    // What the warnings say: the double bookings and the contracts without a day.
    QStringList Warnings() const { return m_warnings; }
    // The contracts on a cell of the grid (installer row, day column), by key.
    QVariantList AgreementsAt(int row, int column) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_warnings;
};
