#include "app/uAbout.h"

#include "data/ProgramFolders.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/ui/Look.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#ifndef KORVANA_VERSION
// A value from the build must likewise be a quoted string, since FormCreate passes it to
// QString::fromLatin1.
#define KORVANA_VERSION "0.0.0"
#endif

TfAbout *fAbout = nullptr;

namespace {

// The one "%s" of a design text replaced by the argument.
QString formatOne(const QString &format, const QString &argument)
{
    QString out = format;
    // QString::arg knows %1 but not %s, hence the search by hand. In "Версия: %s" the mark is
    // found at 8, and the two characters there give way to the version: "Версия: 0.0.0". Without a
    // mark the text comes back unchanged.
    const qsizetype at = out.indexOf(QLatin1String("%s"));
    if (at >= 0)
        out.replace(at, 2, argument);
    return out;
}

QLabel *headerLine(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(ui::uiFont(QStringLiteral("Arial"), 10, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Otherwise QLabel guesses the format and could read a name with tags in it as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TfAbout::TfAbout(TfDBData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(ui::uiFont(QStringLiteral("Arial"), 8));
    setModal(true);
    setFixedSize(297, 332);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
                   & ~Qt::WindowContextHelpButtonHint);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(57);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    lAppName = headerLine(Panel1, "lAppName", QStringLiteral("%s"));
    lAppVersion = headerLine(Panel1, "lAppVersion", QStringLiteral("Версия: %s"));
    auto *header = new QVBoxLayout(Panel1);
    header->setContentsMargins(8, 6, 8, 6);
    header->setSpacing(2);
    header->addWidget(lAppName);
    header->addWidget(lAppVersion);

    Label4 = new QLabel(QStringLiteral("Описание:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = font();
    bold.setBold(true);
    Label4->setFont(bold);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedSize(281, 89);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    Bevel1 = new QFrame(Panel2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    OKButton = new QPushButton(QStringLiteral("Закрыть"), Panel2);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setFixedSize(75, 25);
    OKButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto *footer = new QVBoxLayout(Panel2);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(0);
    footer->addWidget(Bevel1);
    footer->addStretch();
    footer->addLayout(buttons);
    footer->addStretch();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(4);
    body->addWidget(Label4);
    body->addWidget(Memo1);
    body->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addLayout(body, 1);
    layout->addWidget(Panel2);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    if (!fAbout)
        fAbout = this;
    FormCreate();
}

TfAbout::~TfAbout()
{
    // A second instance that goes away must not clear the pointer to the first.
    if (fAbout == this)
        fAbout = nullptr;
}

void TfAbout::FormCreate()
{
    // The label's own text serves as the format, so the mark is used up by the first call. The
    // display name must be set on the application before the dialog is created; a later change
    // does not reach the label.
    lAppName->setText(formatOne(lAppName->text(), QApplication::applicationDisplayName()));
    lAppVersion->setText(formatOne(lAppVersion->text(), QString::fromLatin1(KORVANA_VERSION)));
}

QString TfAbout::Description() const
{
    QString server;
    QString database;
    if (const db::Connection *c = m_data.connection()) {
        const db::ConnectionSettings &s = c->settings();
        server = s.host.contains(QLatin1Char('/')) || s.host.contains(QLatin1Char(':'))
            ? s.host
            : s.host + QLatin1Char(':') + QString::number(s.port);
        database = s.database;
    }
    return QStringLiteral("%1, версия %2.\n"
                          "Договоры фирмы, которая продаёт и ставит окна в квартиры: клиенты, "
                          "окна с их размерами, материалы, отливы, исполнители, платежи и "
                          "операции, справочники, нормы и отчёты.\n\n"
                          "Данные хранятся на сервере: %3\n"
                          "База данных: %4\n"
                          "Папка отчётов: %5")
        .arg(QApplication::applicationDisplayName(), QString::fromLatin1(KORVANA_VERSION),
             server.isEmpty() ? QStringLiteral("—") : server,
             database.isEmpty() ? QStringLiteral("—") : database, programReportsFolder());
}

void TfAbout::showEvent(QShowEvent *event)
{
    Memo1->setPlainText(Description());
    QDialog::showEvent(event);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfAbout::OKButtonClick()
{
    // Hides the dialog and ends its modal loop but does not delete it, so the same instance can be
    // opened again.
    accept();
}
