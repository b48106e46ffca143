#include "agreements/uAddAgreementWindow.h"

#include "agreements/CatalogPictures.h"
#include "agreements/EditorSteps.h"
#include "agreements/PanelHooks.h"
#include "agreements/ucAgreementWindowMaterial.h"
#include "agreements/ucAgreementWindowOtliv.h"
#include "agreements/ucAgreementWindowSizePosition.h"
#include "data/uDBCommand.h"
#include "data/uDBData.h"
#include "prices/WindowPriceLabel.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Values.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

TfAddAgreementWindow *fAddAgreementWindow = nullptr;

TfAddAgreementWindow::TfAddAgreementWindow(TfDBData &data, TfDBCommand &command, QWidget *parent)
    : TPictureRowEditor(data,
                        {u"Вид окна:"_s, data.dWindowGroup, u"WindowGroupId"_s, data.dWindow,
                         u"WindowId"_s, u"WindowImage"_s, data.dAgreementWindow,
                         u"AgreementWindowId"_s},
                        parent)
    , m_command(command)
{
    setObjectName(u"fAddAgreementWindow"_s);
    setWindowTitle(u"Окно договора"_s);
    setupEditorFrame(*this, QSize(521, 449));

    // ---- left: kind and picture, type, profile, "Активировать"
    QVBoxLayout *left = leftColumn();
    Label2 = new QLabel(u"Тип окна:"_s, this);
    Label2->setObjectName(u"Label2"_s);
    DBLookupComboboxEh2 = fieldLookup(this, "DBLookupComboboxEh2", data.dAgreementWindow,
                                      u"WindowTypeId"_s, data.dWindowType);
    Label3 = new QLabel(u"Профиль"_s, this);
    Label3->setObjectName(u"Label3"_s);
    DBLookupComboboxEh3 = fieldLookup(this, "DBLookupComboboxEh3", data.dAgreementWindow,
                                      u"WindowProfileId"_s, data.dWindowProfile);
    for (QWidget *w : std::initializer_list<QWidget *> {Label2, DBLookupComboboxEh2, Label3,
                                                        DBLookupComboboxEh3})
        left->addWidget(w);
    addActivate();

    // ---- right: the three panels, "Далее" and "Отмена"
    auto *right = new QVBoxLayout;
    fcAgreementWindowSizePosition1 = new TfcAgreementWindowSizePosition(data, this);
    fcAgreementWindowSizePosition1->setObjectName(u"fcAgreementWindowSizePosition1"_s);
    fcAgreementWindowSizePosition1->ButtonsActive = false; // rows come from the kind only
    fcAgreementWindowSizePosition1->setFixedHeight(105);
    fcAgreementWindowMaterial1 = new TfcAgreementWindowMaterial(data, this);
    fcAgreementWindowMaterial1->setObjectName(u"fcAgreementWindowMaterial1"_s);
    fcAgreementWindowMaterial1->setFixedHeight(129);
    fcAgreementWindowOtliv1 = new TfcAgreementWindowOtliv(data, this);
    fcAgreementWindowOtliv1->setObjectName(u"fcAgreementWindowOtliv1"_s);
    fcAgreementWindowOtliv1->setMinimumHeight(137);
    right->addWidget(fcAgreementWindowSizePosition1);
    right->addWidget(fcAgreementWindowMaterial1);
    right->addWidget(fcAgreementWindowOtliv1, 1);
    right->addLayout(buttonRow(Button2, Button3));
    WindowPrice = new WindowPriceLabel(data, fcAgreementWindowSizePosition1->DBGridEh1, this);
    left->addWidget(WindowPrice);

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    chainTabOrder({DBLookupComboboxEh1, DBNavigator1, Image1, Button1, Button2, Button3,
                   DBLookupComboboxEh2, fcAgreementWindowSizePosition1, fcAgreementWindowMaterial1,
                   fcAgreementWindowOtliv1, DBLookupComboboxEh3});

    setWritten(false);
    PanelHooks.ShowAddAgreementWindow = [this] { ui::execDialog(*this); };
    if (!fAddAgreementWindow)
        fAddAgreementWindow = this;
}

TfAddAgreementWindow::~TfAddAgreementWindow()
{
    // The hook's lambda holds this object's pointer, so it is emptied before the dialog goes.
    PanelHooks.ShowAddAgreementWindow = {};
    if (fAddAgreementWindow == this)
        fAddAgreementWindow = nullptr;
}

void TfAddAgreementWindow::writtenChanged()
{
    // Drip edges belong to a written window.
    fcAgreementWindowOtliv1->tbAddAgreementWindowOtliv->setEnabled(Written);
    const db::Dataset &windows = *m_data.qAgreementWindow;
    const QVariant key = Written && windows.isActive() && !windows.isEmpty()
                             ? windows.fieldByName(u"AgreementWindowId"_s).value()
                             : QVariant();
    ui::guarded([&] { WindowPrice->follow(key); }, this);
}

void TfAddAgreementWindow::Button1Click()
{
    db::Dataset &windows = *m_data.qAgreementWindow;
    if (Written || windows.state() != db::Dataset::State::Insert)
        return; // no new window row to write

    // 1-2: the kind's positions and the norms of the contract's planning for the kind.
    const QVariant kind = currentKind();
    const std::vector<QVariant> positions
        = layoutOf(*m_data.qWindowGroupSizePosition, u"IDWindowGroup"_s, kind);
    db::Dataset &norms = *m_data.qApartmentWindowMaterial;
    norms.close();
    norms.setParam(u"IDApartmentPlanning"_s,
                   currentKey(*m_data.qAgreement, u"ApartmentPlanningId"_s));
    norms.setParam(u"IDWindowGroup"_s, kind);
    norms.open();
    std::vector<std::pair<QVariant, QString>> materials;
    QString tooLong; // a norm stored before its length was checked
    for (int r = 0; r < norms.recordCount(); ++r) {
        materials.emplace_back(
            norms.valueAt(r, norms.fieldIndex(u"MaterialId"_s)),
            TfDBData::NormValueText(norms.valueAt(r, norms.fieldIndex(u"value"_s))));
        const QString refusal = m_data.NormValueTooLong(materials.back().second);
        if (tooLong.isEmpty() && !refusal.isEmpty())
            tooLong
                = u"Материал «%1» в нормах этой планировки и вида окна. %2 Исправьте норму в "
                  "окне норм материалов."_s.arg(
                      norms.valueAt(r, norms.fieldIndex(u"MaterialName"_s)).toString(), refusal);
    }
    // The norm window goes back to the planning it shows.
    m_data.ReopenNorms();

    // 3
    if (positions.empty() || materials.empty()) {
        ui::showError(u"Данному окну неназначены параметры: Размеры/Расходные материалы!"_s, this);
        return;
    }
    if (!tooLong.isEmpty()) {
        ui::showError(tooLong, this);
        return;
    }
    const QVariant picture = Pictures->key();
    if (picture.isNull()) {
        ui::showError(u"У этого вида окна нет изображений: добавьте их в каталог окон."_s, this);
        return;
    }

    // 4-6: the window with all its rows, or nothing of it (the row pending again).
    {
        db::Transaction group(*m_data.connection(), {&windows});
        windows.fieldByName(u"AgreementId"_s)
            .setValue(currentKey(*m_data.qAgreement, u"AgreementId"_s));
        windows.fieldByName(u"WindowId"_s).setValue(picture);
        windows.post();
        const QVariant key = windows.lastInsertId();
        // A window found stored by an earlier attempt whose answer was lost has its rows.
        if (!windows.lastPostFoundStored()) {
            db::Command &size = m_command.qAddAgreementWindowSizePosition;
            for (const QVariant &position : positions) {
                size.setParam(u"IDAgreementWindow"_s, key);
                size.setParam(u"IDSizePosition"_s, position);
                size.setParam(u"Value"_s, u"0"_s);
                size.execute();
            }
            db::Command &material = m_command.qAddAgreementWindowMaterial;
            for (const auto &[materialId, value] : materials) {
                material.setParam(u"IDAgreementWindow"_s, key);
                material.setParam(u"IDMaterial"_s, materialId);
                material.setParam(u"Value"_s, value);
                material.execute();
            }
        }
        group.commit();
        setWritten(true, key);
    }

    // 7: the window's details, as moving onto the written window opens them.
    m_data.qAgreementWindowAfterScroll(windows);
}

void TfAddAgreementWindow::Button2Click()
{
    // Dimensions and materials still being edited are written before closing. If a post throws,
    // accept() is not reached and the dialog stays open.
    postDetails({m_data.qAgreementWindowSizePosition, m_data.qAgreementWindowMaterial});
    accept();
}
