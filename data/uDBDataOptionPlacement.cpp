// Placing the extra options of a contract window on its picture: after a material row of the
// window is posted, every option of that material is offered in turn, and the point the user
// presses on the window's picture is stored as a placed option of the window.
//
// The dialog waits modally, and windows repaint meanwhile: the walk therefore works on its
// own copies of the options and of what is already placed, never on the catalog's cursor.

#include "data/uDBCommand.h"
#include "data/uDBData.h"

#include "drawings/ImageTools/ImageTools.h"

#include <QSet>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant valueOfRow(const db::Dataset &ds, int rawRow, const QString &field)
{
    return ds.rowValue(rawRow, ds.fieldByName(field).index());
}

void reopenFor(db::Dataset &ds, const QVariant &window)
{
    ds.close();
    ds.setParam(u"IDAgreementWindow"_s, window);
    ds.open();
}

} // namespace

void TfDBData::SetOptionPlacement(TOptionPlacer *placer, TfDBCommand *commands)
{
    m_optionPlacer = placer;
    m_optionCommands = commands;
}

void TfDBData::PlaceOptions(db::Dataset &material)
{
    const QVariant materialId = material.fieldByName(u"MaterialId"_s).value();
    const QVariant materialRow = material.fieldByName(u"AgreementWindowMaterialId"_s).value();
    const QVariant window = material.fieldByName(u"AgreementWindowId"_s).value();
    if (window.isNull() || materialRow.isNull())
        return;

    // Every option of the material, in catalog order, whatever filter the catalog has on.
    std::vector<QVariant> offers;
    for (int r = 0; r < qWindowOption->rawRowCount(); ++r) {
        if (db::sameKey(valueOfRow(*qWindowOption, r, u"MaterialId"_s), materialId))
            offers.push_back(valueOfRow(*qWindowOption, r, u"WindowOptionId"_s));
    }

    // What is placed already for this material row, as the server has it; a placement of
    // an option of another material is left from the material the row had before.
    if (!qAgreementWindowOption->isActive()
        || !db::sameKey(qAgreementWindowOption->param(u"IDAgreementWindow"_s), window))
        reopenFor(*qAgreementWindowOption, window);
    QSet<qlonglong> placed; // options of the material placed for this material row
    bool stale = false;
    for (int r = 0; r < qAgreementWindowOption->rawRowCount(); ++r) {
        if (!db::sameKey(valueOfRow(*qAgreementWindowOption, r, u"AgreementWindowMaterialId"_s),
                         materialRow))
            continue;
        const QVariant option = valueOfRow(*qAgreementWindowOption, r, u"WindowOptionId"_s);
        const int inCatalog = qWindowOption->findRow(u"WindowOptionId"_s, option);
        if (inCatalog >= 0
            && db::sameKey(valueOfRow(*qWindowOption, inCatalog, u"MaterialId"_s), materialId))
            placed.insert(option.toLongLong());
        else
            stale = true;
    }
    if (stale) {
        // The row is another material now: its old option is no longer on the window.
        m_connection->execute(u"call DelStaleAgreementWindowOption(:IDAgreementWindowMaterial);"_s,
                              {{u"IDAgreementWindowMaterial"_s, materialRow}});
        reopenFor(*qAgreementWindowOption, window);
    }
    if (!m_optionPlacer || !m_optionCommands)
        return;

    // The picture of the window the row belongs to, found by key: no catalog is filtered.
    QVariant windowId;
    if (const int r = qAgreementWindow->findRow(u"AgreementWindowId"_s, window); r >= 0)
        windowId = valueOfRow(*qAgreementWindow, r, u"WindowId"_s);
    m_optionPlacer->SetPicture(
        PictureFromRowByKey(*dWindow, u"WindowId"_s, windowId.toString(), u"WindowImage"_s));
    if (offers.empty())
        return;

    db::Command &add = m_optionCommands->qAddAgreementWindowOption;
    try {
        for (const QVariant &option : offers) {
            if (placed.contains(option.toLongLong()))
                continue;
            const std::optional<QPoint> point = m_optionPlacer->ChoosePoint();
            if (!point)
                continue; // closed without a press: nothing to store
            add.setParam(u"IDAgreementWindow"_s, window);
            add.setParam(u"IDAgreementWindowMaterial"_s, materialRow);
            add.setParam(u"IDWindowOption"_s, option);
            add.setParam(u"XPos"_s, point->x());
            add.setParam(u"YPos"_s, point->y());
            add.execute();
        }
    } catch (...) {
        // What was stored before the failure is shown all the same.
        try {
            reopenFor(*qAgreementWindowOption, window);
        } catch (...) {
        }
        throw;
    }
    // The drawing shows the new options at once.
    reopenFor(*qAgreementWindowOption, window);
}

void TfDBData::MaterialRowRemoved()
{
    // The server's delete of a material row takes its placed options with it: the drawing
    // loses them at once, not at the next move to the window.
    db::Dataset &options = *qAgreementWindowOption;
    const db::Dataset &materials = *qAgreementWindowMaterial;
    if (!options.isActive() || !materials.isActive())
        return;
    const QVariant window = options.param(u"IDAgreementWindow"_s);
    if (!db::sameKey(materials.param(u"IDAgreementWindow"_s), window))
        return;
    for (int r = 0; r < options.rawRowCount(); ++r) {
        const QVariant row = valueOfRow(options, r, u"AgreementWindowMaterialId"_s);
        if (!row.isNull() && materials.findRow(u"AgreementWindowMaterialId"_s, row) < 0) {
            reopenFor(options, window);
            return;
        }
    }
}
