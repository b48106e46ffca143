#include "drawings/PictureEntryDialog.h"

#include "drawings/ImageTools/BitmapFile.h"
#include "drawings/PicturePreview.h"
#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

namespace {

// Ends what is being typed in the catalog before it is reopened: typed values are
// posted (a refusal stops the add), an untouched new row is dropped.
void endPendingEdit(db::Dataset &catalog)
{
    // Without an edit in progress there is nothing to end, and post() or cancel() is not called.
    if (!catalog.isActive() || !catalog.isEditing())
        return;
    if (catalog.isModified())
        catalog.post();
    else
        catalog.cancel();
}

} // namespace

PictureEntryDialog::PictureEntryDialog(Setup setup, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_setup(std::move(setup))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
    setModal(true);
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(153, m_setup.clientHeight);

    Label2 = new QLabel(m_setup.listLabel, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 8);
    Label2->adjustSize();

    DBLookupComboboxEh1 = new ui::DBLookupCombo(this);
    DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
    DBLookupComboboxEh1->setGeometry(8, 24, 137, 21);
    DBLookupComboboxEh1->setKeyField(m_setup.keyField);
    DBLookupComboboxEh1->setListField(m_setup.listField);
    DBLookupComboboxEh1->setListSource(m_setup.list);

    GroupBox1 = new QGroupBox(QStringLiteral("Изображение:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 48, 137, 137);

    Image1 = new PicturePreview(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(14, 16, 109, 109);
    Image1->setToolTip(m_setup.chooseOnDoubleClick
                           ? QStringLiteral("Двойной щелчок: выбрать файл изображения")
                           : QStringLiteral("Щелчок: выбрать файлы изображений"));

    Button1 = new QPushButton(m_setup.addText, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 192, 65, 25);
    Button1->setEnabled(false);
    Button1->setAutoDefault(false);

    Button2 = new QPushButton(m_setup.cancelText, this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(80, 192, 65, 25);
    Button2->setAutoDefault(false);

    setTabOrder(DBLookupComboboxEh1, Button1);
    setTabOrder(Button1, Button2);

    ui::connectGuarded(Image1,
                       m_setup.chooseOnDoubleClick ? &PicturePreview::doubleClicked
                                                   : &PicturePreview::clicked,
                       this, [this] { choosePictures(); });
    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { addPictures(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

PictureEntryDialog::~PictureEntryDialog() = default;

void PictureEntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    DBLookupComboboxEh1->setFocus();
}

void PictureEntryDialog::choosePictures()
{
    QStringList files;
    if (m_setup.multipleFiles) {
        m_files.clear(); // every run starts afresh; a cancelled one leaves nothing chosen
        files = ui::openFileNames(this, QString(), QString(), PictureFileFilter());
    } else {
        const QString file = ui::openFileName(this, QString(), QString(), PictureFileFilter());
        if (file.isEmpty())
            return; // a cancelled run keeps the earlier file and preview
        files << file;
    }
    if (files.isEmpty()) {
        Button1->setEnabled(false);
        return;
    }
    // A file that cannot be read, or that the server would not take, leaves the button as
    // it was.
    Bitmap picture = LoadPictureFile(files.first(), m_setup.transparent);
    requireFits(files.first(), WriteBitmapFile(picture));
    m_files = files;
    Image1->setPicture(std::move(picture));
    Button1->setEnabled(true);
}

QVariant PictureEntryDialog::owner() const
{
    // The key comes from the current row of the list's dataset, not from the combo box. A missing,
    // closed or empty dataset gives a null key, which ends in the same exception as a null field.
    const db::Dataset *list = m_setup.list ? m_setup.list->dataset() : nullptr;
    const QVariant key = list && list->isActive() && !list->isEmpty()
        ? list->fieldByName(m_setup.keyField).value()
        : QVariant();
    // A picture of nothing could never be chosen anywhere.
    if (key.isNull())
        throw std::runtime_error(m_setup.missingOwner.toStdString());
    return key;
}

void PictureEntryDialog::requireFits(const QString &file, const QByteArray &stored) const
{
    // The statement carries the picture and a few bytes more; the server drops the
    // connection on one above its limit, and would on every try again.
    constexpr qint64 statementBytes = 1024;
    const db::Connection *connection = m_setup.catalog ? m_setup.catalog->connection() : nullptr;
    const qint64 limit = connection ? connection->packetLimit() : 0;
    if (limit <= 0 || stored.size() + statementBytes <= limit)
        return;
    const QLocale locale;
    const auto megabytes = [&locale](qint64 bytes) {
        return locale.toString(double(bytes) / (1024 * 1024), 'f', 1);
    };
    throw std::runtime_error(
        QStringLiteral("Изображение «%1» слишком велико для сервера: как рисунок оно занимает "
                       "%2 МБ, а сервер принимает не больше %3 МБ за раз. Уменьшите "
                       "изображение или попросите администратора поднять этот предел сервера.")
            .arg(QFileInfo(file).fileName(), megabytes(stored.size()), megabytes(limit))
            .toStdString());
}

void PictureEntryDialog::storeOne(const QString &file, const Bitmap &picture, const QVariant &owner)
{
    const QByteArray stored = WriteBitmapFile(picture);
    requireFits(file, stored);
    m_setup.command->setParam(m_setup.ownerParam, owner.toInt());
    m_setup.command->setParam(m_setup.pictureParam, stored);
    m_setup.command->execute();
}

void PictureEntryDialog::addPictures()
{
    if (!m_files.isEmpty()) {
        const QVariant key = owner();
        db::Dataset &catalog = *m_setup.catalog;
        endPendingEdit(catalog);
        catalog.close();

        int stored = 0;
        QString failure;
        for (const QString &file : std::as_const(m_files)) {
            try {
                if (m_setup.multipleFiles)
                    Image1->setPicture(LoadPictureFile(file, m_setup.transparent));
                storeOne(file, Image1->picture(), key);
                ++stored;
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
                break;
            }
        }

        // Reopened whatever happened, so that the pictures stored so far show at once.
        QString reopenFailure;
        try {
            catalog.open();
            if (stored > 0)
                catalog.last();
        } catch (const std::exception &e) {
            reopenFailure = QString::fromUtf8(e.what());
        }

        if (!failure.isEmpty()) {
            const QString file = QFileInfo(m_files.at(stored)).fileName();
            const int total = int(m_files.size());
            // What was stored is not offered again: a second press adds only the rest.
            m_files.remove(0, stored);
            QString message = QStringLiteral("Изображение из файла «%1» не добавлено.\n%2\n\n"
                                             "Добавлено изображений: %3 из %4.")
                                  .arg(file, failure)
                                  .arg(stored)
                                  .arg(total);
            if (!reopenFailure.isEmpty())
                message += QLatin1Char('\n') + reopenFailure;
            ui::showError(message, this);
            return;
        }
        if (!reopenFailure.isEmpty())
            throw std::runtime_error(reopenFailure.toStdString());
    }
    Button1->setEnabled(false);
    accept();
}
