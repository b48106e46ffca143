/*
 * Runs the part of a row editor that does not depend on the kind of row: choosing a kind, showing
 * its pictures and tracking whether the row is written. The kind box moves the current row of the
 * kinds, whose key goes to Pictures, and its `changed` signal redraws the image. The subclass does
 * the writing in Button1Click() and Button2Click(). The state set by setWritten() decides which of
 * these buttons is enabled and whether cancelling deletes a row or just drops it.
 */
#include "agreements/PictureRowEditor.h"

#include "agreements/CatalogPictures.h"
#include "agreements/EditorSteps.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TPictureRowEditor::TPictureRowEditor(TfDBData &data, const Catalog &catalog, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_catalog(catalog)
{
    // Must exist before pictureGroup() is called: the navigator made there keeps a reference to it
    // and reads its position at once.
    Pictures = new TCatalogPictures(*catalog.pictures, catalog.pictureKey, catalog.kindKey,
                                    catalog.imageField, this);
    // This layout has no parent and the three buttons are in no layout yet; the subclass takes the
    // column through leftColumn() and gives it a place.
    m_left = new QVBoxLayout;
    Label1 = new QLabel(catalog.kindLabel, this);
    Label1->setObjectName(u"Label1"_s);
    DBLookupComboboxEh1 = kindBox(this, "DBLookupComboboxEh1", catalog.kinds, catalog.kindKey);
    GroupBox1 = pictureGroup(this, *Pictures, &Image1, &DBNavigator1);
    m_left->addWidget(Label1);
    m_left->addWidget(DBLookupComboboxEh1);
    m_left->addWidget(GroupBox1);
    Button1 = editorButton(this, "Button1", u"Активировать"_s, 145);
    Button2 = editorButton(this, "Button2", u"Далее"_s, 89);
    Button3 = editorButton(this, "Button3", u"Отмена"_s, 89);

    connect(DBLookupComboboxEh1, &ui::DBLookupCombo::changed, this,
            [this] { ui::guarded([this] { DBLookupComboboxEh1Change(); }, this); });
    connect(DBNavigator1, &TCatalogPicturesNavigator::clicked, this,
            [this] { ui::guarded([this] { DBNavigator1Click(); }, this); });
    // The image is redrawn from here after a new kind and after a change in the catalog, so
    // FormShow() and the kind box's handler need not draw it.
    connect(Pictures, &TCatalogPictures::changed, this,
            [this] { ui::guarded([this] { showPicture(); }, this); });
    // A box holding a text its field refuses ("2.5" as a quantity) stops both: the row is
    // never written without what the clerk typed.
    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] {
        if (ui::commitBoxes(this))
            Button1Click();
    });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, [this] {
        if (ui::commitBoxes(this))
            Button2Click();
    });
    ui::connectGuarded(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TPictureRowEditor::addActivate()
{
    m_left->addStretch(1);
    m_left->addWidget(Button1);
}

QVariant TPictureRowEditor::currentKind() const
{
    return currentKey(*m_catalog.kinds->dataset(), m_catalog.kindKey);
}

void TPictureRowEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow() for them would forget that the row is already written.
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); }, this);
}

void TPictureRowEditor::FormShow()
{
    // Also clears the key of an earlier showing, which takeBack() would otherwise use to delete
    // that older row.
    setWritten(false);
    // The kind box shows the current kind; the pictures follow it, the last one chosen
    // staying chosen while the kind is the same.
    Pictures->setKind(currentKind());
    DBLookupComboboxEh1->setFocus();
}

void TPictureRowEditor::DBLookupComboboxEh1Change()
{
    // The box is bound to no field, so the choice is read from the current row of the kinds.
    Pictures->setKind(currentKind());
}

void TPictureRowEditor::DBNavigator1Click()
{
    showPicture();
}

void TPictureRowEditor::showPicture()
{
    Image1->setPixmap(QPixmap::fromImage(Pictures->picture().image()));
}

void TPictureRowEditor::setWritten(bool written, const QVariant &key)
{
    Written = written;
    m_writtenKey = written ? key : QVariant();
    // The two buttons exclude each other: the row can be written once, and can be kept after that.
    Button1->setEnabled(!written);
    Button2->setEnabled(written);
    // Called last, so an override sees the new state, key and buttons.
    writtenChanged();
}

void TPictureRowEditor::Button3Click()
{
    // If this throws, the dialog is not closed and the row can still be dealt with.
    takeBack(m_data, m_catalog.rows, m_catalog.rowKey, m_writtenKey);
    // The base class is named on purpose. The override below would call this method again for an
    // unwritten row, and would refuse to close for a written one.
    QDialog::reject();
}

void TPictureRowEditor::reject()
{
    if (Written)
        return; // a written row leaves only through "Далее" or "Отмена"
    ui::guarded([this] { Button3Click(); }, this);
}
