#include "agreements/uAddAgreementWindowOtliv.h"

#include "agreements/CatalogPictures.h"
#include "agreements/EditorSteps.h"
#include "agreements/EnterPosts.h"
#include "agreements/PanelHooks.h"
#include "data/ImageList24x24.h"
#include "data/uDBCommand.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TfAddAgreementWindowOtliv *fAddAgreementWindowOtliv = nullptr;

TfAddAgreementWindowOtliv::TfAddAgreementWindowOtliv(TfDBData &data, TfDBCommand &command,
                                                     QWidget *parent)
    : TPictureRowEditor(data,
                        {u"Вид отлива:"_s, data.dOtlivGroup, u"OtlivGroupId"_s, data.dOtliv,
                         u"OtlivId"_s, u"OtlivImage"_s, data.dAgreementWindowOtliv,
                         u"AgreementWindowOtlivId"_s},
                        parent)
    , m_command(command)
{
    setObjectName(u"fAddAgreementWindowOtliv"_s);
    setWindowTitle(u"Отлив окна"_s);
    setupEditorFrame(*this, QSize(473, 313));

    // ---- left: kind and picture, quantity, "Активировать"
    QVBoxLayout *left = leftColumn();
    Label2 = new QLabel(u"Кол-во:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    DBEditEh1 = new ui::DBEdit(this);
    DBEditEh1->setObjectName(u"DBEditEh1"_s);
    DBEditEh1->setDataSource(data.dAgreementWindowOtliv);
    DBEditEh1->setDataField(u"amount"_s);
    // Whole numbers: letters and signs never reach the box, while a decimal separator stays
    // in it, so that "2.5" is refused when the box is left instead of becoming 25.
    DBEditEh1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), DBEditEh1));
    DBEditEh1->setFixedWidth(73);
    auto *amount = new QHBoxLayout;
    amount->addWidget(Label2);
    amount->addWidget(DBEditEh1);
    amount->addStretch(1);
    left->addLayout(amount);
    addActivate();

    // ---- right: the dimension values with their two buttons, "Далее" and "Отмена"
    GroupBox2 = new QGroupBox(u"Размеры"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    DBGridEh1 = new ui::DBGrid(GroupBox2);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setDataSource(data.dAgreementWindowOtlivSizePosition);
    DBGridEh1->setColumns(
        {ui::GridColumn::of(u"SizePositionName"_s), ui::GridColumn::of(u"value"_s)});
    DBGridEh1->setFitColumns(true);
    DBGridEh1->setEditButtonsAlwaysShown(true);
    DBGridEh1->setDropDownShowTitles(true);
    new EnterPosts(DBGridEh1);
    tbWindowSize = ui::rowToolBar(GroupBox2, u"tbWindowSize"_s);
    tbAddWindowSize
        = ui::rowButton(tbWindowSize, u"tbAddWindowSize"_s, QString(), ImageList24x24.icon(1));
    tbDelWindowSize
        = ui::rowButton(tbWindowSize, u"tbDelWindowSize"_s, QString(), ImageList24x24.icon(5));
    auto *sizes = new QHBoxLayout(GroupBox2);
    sizes->setContentsMargins(2, 2, 2, 2);
    sizes->addWidget(DBGridEh1, 1);
    sizes->addWidget(tbWindowSize);
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBox2, 1);
    right->addLayout(buttonRow(Button2, Button3));

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    chainTabOrder({DBLookupComboboxEh1, Image1, DBNavigator1, Button1, Button2, Button3, DBGridEh1,
                   DBEditEh1});

    ui::connectGuarded(tbAddWindowSize, &QToolButton::clicked, this,
                       [this] { tbAddWindowSizeClick(); });
    ui::connectGuarded(tbDelWindowSize, &QToolButton::clicked, this,
                       [this] { tbDelWindowSizeClick(); });

    setWritten(false);
    PanelHooks.ShowAddAgreementWindowOtliv = [this] { ui::execDialog(*this); };
    if (!fAddAgreementWindowOtliv)
        fAddAgreementWindowOtliv = this;
}

TfAddAgreementWindowOtliv::~TfAddAgreementWindowOtliv()
{
    PanelHooks.ShowAddAgreementWindowOtliv = {};
    if (fAddAgreementWindowOtliv == this)
        fAddAgreementWindowOtliv = nullptr;
}

void TfAddAgreementWindowOtliv::FormShow()
{
    // The drip edge goes to the window whose panel asked for it: the current window, which
    // inside the window editor is the window just written there.
    WindowKey = currentKey(*m_data.qAgreementWindow, u"AgreementWindowId"_s);
    TPictureRowEditor::FormShow();
}

void TfAddAgreementWindowOtliv::Button1Click()
{
    db::Dataset &otlivs = *m_data.qAgreementWindowOtliv;
    if (Written || otlivs.state() != db::Dataset::State::Insert)
        return; // no new drip-edge row to write

    // 1: a kind without positions is not entered; nothing is said.
    const std::vector<QVariant> positions
        = layoutOf(*m_data.qOtlivGroupSizePosition, u"IDOtlivGroup"_s, currentKind());
    if (positions.empty())
        return;
    const QVariant picture = Pictures->key();
    if (picture.isNull()) {
        ui::showError(u"У этого вида отлива нет изображений: добавьте их в каталог отливов."_s,
                      this);
        return;
    }
    if (WindowKey.isNull()) {
        ui::showError(u"Окно, к которому относится отлив, ещё не записано."_s, this);
        return;
    }

    // 2-3: the drip edge with its rows, or nothing of it (the row pending again).
    {
        db::Transaction group(*m_data.connection(), {&otlivs});
        otlivs.fieldByName(u"AgreementWindowId"_s).setValue(WindowKey);
        otlivs.fieldByName(u"OtlivId"_s).setValue(picture);
        otlivs.post();
        const QVariant key = otlivs.lastInsertId();
        // A drip edge found stored by an earlier attempt whose answer was lost has its rows.
        if (!otlivs.lastPostFoundStored()) {
            db::Command &size = m_command.qAddAgreementWindowOtlivSizePosition;
            for (const QVariant &position : positions) {
                size.setParam(u"IDAgreementWindowOtliv"_s, key);
                size.setParam(u"IDSizePosition"_s, position);
                size.execute();
            }
        }
        group.commit();
        setWritten(true, key);
    }

    // 4: its dimension rows, all 0, in the grid.
    m_data.qAgreementWindowOtlivAfterScroll(otlivs);
}

void TfAddAgreementWindowOtliv::Button2Click()
{
    // The drip-edge row is posted along with its dimensions, because a quantity changed after
    // "Активировать" is still an open edit of that row. A post that throws skips accept() and
    // keeps the dialog open.
    postDetails({m_data.qAgreementWindowOtlivSizePosition, m_data.qAgreementWindowOtliv});
    accept();
}

void TfAddAgreementWindowOtliv::tbAddWindowSizeClick()
{
    // Adds a dimension to this drip edge beyond those its kind supplied when it was written.
    m_data.AddRecord(m_data.dAgreementWindowOtlivSizePosition);
}

void TfAddAgreementWindowOtliv::tbDelWindowSizeClick()
{
    // Takes a dimension off this drip edge; the positions listed for the kind are a separate
    // dataset and stay as they are.
    m_data.DelRecord(m_data.dAgreementWindowOtlivSizePosition);
}
