#pragma once

#include "platform/report/Template.h"
#include "platform/report/windows/PageSetupDialog.h"

#include <QFont>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <optional>

class QMimeData;

namespace report {

// What the program sets on its designer: where templates are opened and saved, the
// extension of template files, and what a new report and a new text object start with.
struct DesignerSettings
{
    QString openFolder;
    QString saveFolder;
    QString templateFolder; // where "New from template" looks
    QString templateExtension = QStringLiteral("xml");
    QFont defaultFont = Template::defaultFont();
    QColor defaultFontColor; // invalid: the window-text colour
    QMarginsF marginsMm {10, 10, 10, 10};
    QSizeF paperMm {210, 297};
    bool landscape = false;
    bool showRecentFiles = false;
    double gridMm = 2.5;
    bool snapToGrid = true;
    bool showGrid = true;
    // A copy of the template being edited is written this often while it has unsaved
    // changes (0: never), into `recoveryFolder` (empty: the program's data folder), and
    // offered back when the same report is opened after a crash.
    int autosaveSeconds = 60;
    QString recoveryFolder;
};

// The template being designed, with its undo history and the selection. Every change
// goes through change(), which records the template before and after as one undo step,
// so undo and redo restore exactly what was there. The canvas, the property editor and
// the window only read the template and call the operations below.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    // Where a band or an object sits in the template.
    struct BandRef
    {
        int page = -1;
        int band = -1;
    };
    struct ObjectRef
    {
        int page = -1;
        int band = -1;
        int object = -1;
    };
    enum class Align {
        Lefts,
        Rights,
        Tops,
        Bottoms,
        HorizontalCenters,
        VerticalCenters,
        SameWidth,
        SameHeight,
        ToGrid
    };

    static constexpr const char *ObjectsMime = "application/x-korvana-report-objects";
    static constexpr const char *FieldMime = "application/x-korvana-report-field";

    explicit DesignDocument(DesignerSettings settings, QObject *parent = nullptr);
    ~DesignDocument() override;

    const DesignerSettings &settings() const { return m_settings; }
    void setSnapToGrid(bool on);
    void setShowGrid(bool on);

    const Template &reportTemplate() const { return m_template; }
    // Starts over on a template: the history is cleared and the template counts as saved.
    void reset(const Template &templ, const QString &fileName);
    // The empty template with the designer's paper, margins and font.
    Template newTemplate() const;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    const TemplatePage &page() const;

    // One undoable step; `mergeId` >= 0 lets consecutive steps of that id on the same
    // selection merge (arrow-key moves, typing in a property).
    void change(const QString &text, const std::function<void(Template &)> &edit, int mergeId = -1);

    // ---- lookups
    std::optional<BandRef> findBand(const QString &name) const;
    std::optional<ObjectRef> findObject(const QString &name) const;
    const Band *band(const QString &name) const;
    const ReportObject *object(const QString &name) const;
    // The band holding an object.
    QString bandOf(const QString &objectName) const;

    // ---- selection: a band alone, or objects (and the band of the first one)
    QStringList selectedObjects() const { return m_selectedObjects; }
    QString selectedBand() const { return m_selectedBand; }
    void selectBand(const QString &band);
    void selectObjects(const QStringList &objects);
    void toggleObject(const QString &object);
    void clearSelection();
    // The band new objects go to: the selected one, or the first band of the page.
    QString targetBand() const;

    // ---- objects
    double snap(double mm) const;
    QPointF snap(QPointF mm) const;
    // Inserts an object of the designer's defaults, then `setup` on it when given (an
    // ellipse is a rectangle of another shape); returns its name and selects it.
    QString insertObject(ObjectKind kind, const QString &band, const QRectF &geometryMm,
                         const QString &text = {},
                         const std::function<void(ReportObject &)> &setup = {});
    // A text object showing a dataset field, placed at a point of the band; a data band
    // without a dataset takes the field's dataset.
    QString insertField(const QString &band, QPointF atMm, const QString &dataset,
                        const QString &field);
    // Moves objects by a distance, each kept within its band's width.
    void moveObjects(const QStringList &names, QPointF deltaMm, int mergeId = -1);
    // Places objects at new rectangles, each possibly on another band (drag and drop).
    struct Placement
    {
        QString object;
        QString band;
        QRectF geometryMm;
    };
    void placeObjects(const std::vector<Placement> &placements, const QString &text);
    void resizeObjects(const QStringList &names, QSizeF deltaMm, int mergeId = -1);
    // Changes every selected object through `edit` as one step.
    void editSelection(const QString &text, const std::function<void(ReportObject &)> &edit,
                       int mergeId = -1);
    void editObject(const QString &name, const QString &text,
                    const std::function<void(ReportObject &)> &edit, int mergeId = -1);
    bool renameObject(const QString &name, const QString &newName);
    void deleteSelection();
    void align(Align how);
    // Draws the selected objects over (or under) the others of their band.
    void raiseSelection(bool toFront);

    // Clipboard form of the selected objects (the template file format).
    QMimeData *copySelection() const;
    // Pastes objects onto the target band, renamed where their names are taken; returns
    // the new names (selected).
    QStringList paste(const QMimeData *data);
    static bool canPaste(const QMimeData *data);

    // ---- bands
    QString addBand(BandKind kind);
    void removeBand(const QString &name);
    void moveBand(const QString &name, int delta);
    void setBandHeight(const QString &name, double heightMm, int mergeId = -1);
    void editBand(const QString &name, const QString &text, const std::function<void(Band &)> &edit,
                  int mergeId = -1);
    bool renameBand(const QString &name, const QString &newName);
    static QString bandKindName(BandKind kind);
    // What the user reads for a band kind: in menus, the property editor and band titles.
    static QString bandKindTitle(BandKind kind);
    static QString objectKindPrefix(ObjectKind kind);

    // ---- pages of the template
    // A new page after the current one, with its paper and margins; it becomes current.
    QString addPage();
    // Removes the current page, unless it is the only one.
    void removePage();

    // ---- the rest of the template
    void setScript(const QString &script);
    PageGeometry pageGeometry() const;
    void setPageGeometry(const PageGeometry &geometry);
    // The stamp on every page of the current page.
    void setWatermark(const Watermark &watermark);
    // Adds an event handler to the script when the script has no function of that name.
    void ensureHandler(const QString &functionName);

    static QMimeData *fieldMime(const QString &dataset, const QString &field);
    static bool fieldFromMime(const QMimeData *data, QString *dataset, QString *field);

    // Objects the designer does not show (to reach what lies under them): saved with the
    // template and undone like any change, but the report prints them all the same.
    bool isHidden(const QString &object) const;
    void setHidden(const QString &object, bool hidden);
    // Of `names`, those that may be moved, resized or deleted: the unlocked ones.
    QStringList unlocked(const QStringList &names) const;

signals:
    void hiddenChanged();
    void templateChanged();
    void selectionChanged();
    void fileNameChanged(const QString &fileName);

private:
    friend class SnapshotCommand;
    void changeGeometry(const QString &text, const QStringList &names,
                        const std::function<void(Template &)> &edit, int mergeId);
    void restore(const Template &templ, int page, const QString &band, const QStringList &objects);
    void pruneSelection();
    Band *mutableBand(Template &t, const QString &name) const;

    DesignerSettings m_settings;
    Template m_template;
    QString m_fileName;
    QUndoStack m_undo;
    int m_page = 0;
    QString m_selectedBand;
    QStringList m_selectedObjects;
};

} // namespace report
