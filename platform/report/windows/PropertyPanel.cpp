#include "PropertyPanel.h"

#include "platform/report/Chart.h"
#include "platform/report/windows/Detach.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

// The base class handles the event first, so the editor has finished its own focus handling when a
// slot runs. The signal comes even when the text was not touched; the slot in build() compares
// before it edits.
void CommitTextEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit committed();
}

// Ctrl+Enter hands the text over while the cursor stays in the box. Plain Enter goes on to the
// base class and starts a new line, since the text may have several lines.
void CommitTextEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        // Returning without the base class keeps the editor from acting on the same key press.
        emit committed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

namespace {

// Makes a box for a length in millimetres, without a parent; the layout it is added to hands it to
// a parent widget, which then owns it. One decimal is shown, so callers that need finer values,
// such as line widths, raise the decimals afterwards.
QDoubleSpinBox *mmSpin(const char *name, double min, double max)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    // With tracking on, typing 120 would report 1, 12 and 120 and make three edits of the report.
    // Off, the value is reported once, on Enter or when the box loses the focus.
    box->setKeyboardTracking(false);
    return box;
}

QCheckBox *check(const QString &text, const char *name)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *colorButton(const char *name)
{
    auto *button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(70);
    return button;
}

QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *combo(const char *name, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // A long font family name must not widen the whole panel.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// The size in points, however the font was set up. A font sized in pixels reports a point size of
// -1, so its pixels are converted at 96 to the inch: 16 px gives 16 * 72 / 96 = 12 pt. A font with
// neither size counts as 10 pt.
double fontPoints(const QFont &f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    return f.pixelSize() > 0 ? f.pixelSize() * 72.0 / 96.0 : 10.0;
}

// The titles in the order of the enum values. The band kind box casts its row straight to BandKind
// and back, so this depends on ReportTitle being 0 and on the values up to DataFooter following
// each other without a gap.
QStringList bandKindNames()
{
    QStringList names;
    for (int k = int(BandKind::ReportTitle); k <= int(BandKind::DataFooter); ++k)
        names << DesignDocument::bandKindTitle(BandKind(k));
    return names;
}

// The file patterns of every picture format Qt reads, for a file dialog.
QString imagePatterns()
{
    // Joined with spaces, as a file dialog filter wants them inside its brackets, for example
    // "*.jpg *.png".
    QStringList patterns;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return patterns.join(QLatin1Char(' '));
}

// Ties the rows of the line style box to pen styles: build() turns a row into a style and
// refresh() a style into a row. A plain cast would be off by one, as Qt::NoPen is 0 and
// Qt::SolidLine is 1. The order must stay that of the box's items: row 2 is "Dot" and Qt::DotLine.
const QList<Qt::PenStyle> &penStyles()
{
    static const QList<Qt::PenStyle> styles
        = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    return styles;
}

} // namespace

PropertyPanel::PropertyPanel(DesignDocument *document, QWidget *parent)
    : QScrollArea(parent)
    , m_doc(document)
{
    setObjectName(QStringLiteral("propertyPanel"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the vertical scroll bar too: a panel taller than the window must not cut
    // off the right end of its rows.
    setMinimumWidth(330 + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Has to come before the loop over the buttons and before refresh(), which both work on the
    // widgets made here.
    build();
    // The panel sits in a dialog: Enter in a box must take the value typed, not press the
    // first button of the panel (which would open the font dialog).
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // A new selection and a change of the report both refill the whole panel. Edits made by the
    // panel itself can come back this way too, which is why refresh() has to guard against its own
    // changes.
    connect(m_doc, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(m_doc, &DesignDocument::templateChanged, this, &PropertyPanel::refresh);
    // Fills the boxes for the state the document is in now, without waiting for its first signal.
    refresh();
}

// The child widgets are deleted later, by the base class destructors, when the members of
// PropertyPanel are already gone. What has to be done to the children's connections must therefore
// happen here, while the slots' object is still whole.
PropertyPanel::~PropertyPanel()
{
    disconnectChildren(this);
}

// Shows a colour on its button, as background and as text. An invalid colour and a fully
// transparent one both count as none, and the style sheet is cleared so that the previous colour
// does not stay behind. The name has the form #rrggbb, so partial transparency does not show.
void PropertyPanel::setButtonColor(QPushButton *button, const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0) {
        button->setText(tr("None"));
        button->setStyleSheet({});
        return;
    }
    button->setText(color.name());
    // Keeps the name readable on its own background. Lightness runs from 0 to 255: #000080 has
    // (128 + 0) / 2 = 64 and gets white text, #c0c0c0 has 192 and gets black.
    const QString fg = color.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(color.name(), fg));
}

// Creates the group boxes from top to bottom and connects their widgets. Most slots outlive this
// method, so they hold widget pointers, member pointers and helper lambdas by value. Several combo
// boxes (alignment, format, shape, barcode, chart and picture fit) cast the row to an enum value
// and refresh() casts it back, so their items must stay in the order of the enum.
void PropertyPanel::build()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("propCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    layout->addWidget(m_caption);

    // ---- object
    m_objectBox = new QGroupBox(tr("Object"));
    auto *of = new QFormLayout(m_objectBox);
    m_name = lineEdit("propName");
    m_left = mmSpin("propLeft", -1000, 2000);
    m_top = mmSpin("propTop", -1000, 2000);
    m_width = mmSpin("propWidth", 0, 2000);
    m_height = mmSpin("propHeight", 0, 2000);
    m_visible = check(tr("Visible"), "propVisible");
    of->addRow(tr("Name:"), m_name);
    of->addRow(tr("Left:"), m_left);
    of->addRow(tr("Top:"), m_top);
    of->addRow(tr("Width:"), m_width);
    of->addRow(tr("Height:"), m_height);
    of->addRow(m_visible);
    // Empty for now: the names depend on the report, so refresh() fills them in each time an
    // object is shown.
    m_style = combo("propStyle", {});
    m_style->setToolTip(tr("A named style of the report: its font, colours and frame replace "
                           "the object's own"));
    of->addRow(tr("Style:"), m_style);
    // activated comes from the user's choice and not from setCurrentIndex(), so refilling the list
    // does not end up here.
    connect(m_style, &QComboBox::activated, this, [this](int i) {
        // Row 0 is the entry for the object's own settings and stands for an empty style name; the
        // other rows carry the name itself.
        const QString style = i <= 0 ? QString() : m_style->itemText(i);
        // The two lambdas refer to the local variable, here and in most slots below. That holds as
        // long as the document runs the edit before editSelection() returns and does not keep it
        // for later.
        editObjects(
            tr("Style"), [&](const ReportObject &o) { return o.style == style; },
            [&](ReportObject &o) { o.style = style; });
    });
    layout->addWidget(m_objectBox);

    // editingFinished comes on Enter and also when the box merely loses the focus.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        // A name belongs to one object, so with several selected there is nothing to rename;
        // refresh() also disables the box then.
        if (m_refreshing || sel.size() != 1)
            return;
        if (!m_doc->renameObject(sel.first(), m_name->text())) {
            ui::warn(this, tr("Name"),
                     tr("The name \"%1\" is empty or already taken.").arg(m_name->text()));
            // Puts the object's real name back, so that the refused one does not stay in the box
            // as if it had been taken.
            refresh();
        }
    });
    // One edit for the four geometry boxes; which is 0 for left, 1 for top, 2 for width and 3 for
    // height. With several objects selected, the value typed goes to the whole selection as an
    // absolute value, not as a shift.
    auto geometryEdit = [this](int which, double v) {
        editObjects(
            tr("Position and size"),
            [which, v](const ReportObject &o) {
                const QRectF &g = o.geometry;
                const double cur = which == 0 ? g.left()
                    : which == 1              ? g.top()
                    : which == 2              ? g.width()
                                              : g.height();
                // The boxes work in steps of 0.1 mm at the finest, so a difference below 0.01 is
                // rounding and not a change by the user.
                return std::abs(cur - v) < 0.01;
            },
            [which, v](ReportObject &o) {
                // moveLeft() and moveTop() keep the size, while setLeft() would keep the right
                // edge. An object at 10 with width 50, moved to 20, still has width 50 and ends at
                // 70.
                QRectF &g = o.geometry;
                if (which == 0)
                    g.moveLeft(v);
                else if (which == 1)
                    g.moveTop(v);
                else if (which == 2)
                    g.setWidth(v);
                else
                    g.setHeight(v);
            });
    };
    connect(m_left, &QDoubleSpinBox::valueChanged, this,
            [geometryEdit](double v) { geometryEdit(0, v); });
    connect(m_top, &QDoubleSpinBox::valueChanged, this,
            [geometryEdit](double v) { geometryEdit(1, v); });
    connect(m_width, &QDoubleSpinBox::valueChanged, this,
            [geometryEdit](double v) { geometryEdit(2, v); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this,
            [geometryEdit](double v) { geometryEdit(3, v); });
    connect(m_visible, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Visible"), &ReportObject::visible, on); });

    // ---- text
    m_textBox = new QGroupBox(tr("Text"));
    auto *tf = new QFormLayout(m_textBox);
    // Kept as a member because refresh() hides single rows of this form, depending on the kind of
    // object.
    m_textForm = tf;
    m_text = new CommitTextEdit;
    m_text->setObjectName(QStringLiteral("propText"));
    m_text->setToolTip(tr("The text; [expression] or [dataset.\"field\"] shows a value. "
                          "Drop a field here to insert it."));
    m_text->setMaximumHeight(90);
    m_expressions = check(tr("Expressions in brackets"), "propExpressions");
    m_fontFamily = combo("propFontFamily", QFontDatabase::families());
    // Editable, so a family that is not installed here can be typed in. NoInsert keeps typed text
    // from being added to the list.
    m_fontFamily->setEditable(true);
    m_fontFamily->setInsertPolicy(QComboBox::NoInsert);
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setObjectName(QStringLiteral("propFontSize"));
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    // Matters more here than for lengths: with tracking on, typing 12 would first set the font to
    // 1 pt.
    m_fontSize->setKeyboardTracking(false);
    auto styleButton = [](const QString &text, const char *name, const QString &tip) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setCheckable(true);
        return b;
    };
    m_bold = styleButton(QStringLiteral("B"), "propBold", tr("Bold"));
    m_italic = styleButton(QStringLiteral("I"), "propItalic", tr("Italic"));
    m_underline = styleButton(QStringLiteral("U"), "propUnderline", tr("Underline"));
    m_fontDialog = new QPushButton(QStringLiteral("..."));
    m_fontDialog->setToolTip(tr("Choose the font in a dialog"));
    m_fontDialog->setObjectName(QStringLiteral("propFontDialog"));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontSize, 1);
    fontRow->addWidget(m_bold);
    fontRow->addWidget(m_italic);
    fontRow->addWidget(m_underline);
    auto *familyRow = new QHBoxLayout;
    familyRow->addWidget(m_fontFamily, 1);
    familyRow->addWidget(m_fontDialog);
    m_fontColor = colorButton("propFontColor");
    // The items follow the values of HAlign and those below the values of VAlign; a new item in
    // the wrong place would shift the alignments stored for the items after it.
    m_hAlign = combo("propHAlign", {tr("Left"), tr("Center"), tr("Right"), tr("Justify")});
    m_vAlign = combo("propVAlign", {tr("Top"), tr("Center"), tr("Bottom")});
    m_wordWrap = check(tr("Word wrap"), "propWordWrap");
    m_stretch = check(tr("Grow to fit the text"), "propStretch");
    m_format = combo("propFormat",
                     {tr("General"), tr("Number"), tr("Date"), tr("Time"), tr("Date and time")});
    m_decimals = new QSpinBox;
    m_decimals->setObjectName(QStringLiteral("propDecimals"));
    m_decimals->setRange(0, 10);
    m_decimals->setKeyboardTracking(false);
    m_pattern = lineEdit("propPattern");
    m_pattern->setPlaceholderText(QStringLiteral("dd.MM.yyyy"));
    tf->addRow(m_text);
    tf->addRow(m_expressions);
    tf->addRow(tr("Font:"), familyRow);
    tf->addRow(tr("Size:"), fontRow);
    tf->addRow(tr("Colour:"), m_fontColor);
    tf->addRow(tr("Horizontal:"), m_hAlign);
    tf->addRow(tr("Vertical:"), m_vAlign);
    tf->addRow(m_wordWrap);
    tf->addRow(m_stretch);
    tf->addRow(tr("Format:"), m_format);
    tf->addRow(tr("Decimals:"), m_decimals);
    tf->addRow(tr("Pattern:"), m_pattern);
    // Adds its rows to the same form, so they stand below the pattern and share the label column.
    buildTextOptions(tf);
    layout->addWidget(m_textBox);

    // Comes on Ctrl+Enter and on each loss of focus; editObjects() drops it when the selected
    // objects already have this text.
    connect(m_text, &CommitTextEdit::committed, this, [this] {
        const QString text = m_text->toPlainText();
        editObjects(
            tr("Text"), [&](const ReportObject &o) { return o.text == text; },
            [&](ReportObject &o) { o.text = text; });
    });
    connect(m_expressions, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Expressions"), &ReportObject::allowExpressions, on); });
    // Comes when an entry is picked or Enter is pressed, not on each key, so half a family name is
    // not applied while typing.
    connect(m_fontFamily, &QComboBox::textActivated, this, [this](const QString &family) {
        if (family.trimmed().isEmpty())
            return;
        editObjects(
            tr("Font"), [&](const ReportObject &o) { return o.font.family() == family; },
            [&](ReportObject &o) { o.font.setFamily(family); });
    });
    // The comparison goes through fontPoints(), so a font of 14 px counts as 10.5 pt and a value
    // of 10.5 is no edit. A real change writes a point size, which replaces a size given in
    // pixels. The limit of 0.05 is half the box's smallest step.
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        editObjects(
            tr("Font size"),
            [pt](const ReportObject &o) { return std::abs(fontPoints(o.font) - pt) < 0.05; },
            [pt](ReportObject &o) { o.font.setPointSizeF(pt); });
    });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        editObjects(
            tr("Bold"), [on](const ReportObject &o) { return o.font.bold() == on; },
            [on](ReportObject &o) { o.font.setBold(on); });
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        editObjects(
            tr("Italic"), [on](const ReportObject &o) { return o.font.italic() == on; },
            [on](ReportObject &o) { o.font.setItalic(on); });
    });
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        editObjects(
            tr("Underline"), [on](const ReportObject &o) { return o.font.underline() == on; },
            [on](ReportObject &o) { o.font.setUnderline(on); });
    });
    // The dialog starts with the first object's font, but the chosen font replaces the whole font
    // of the selection: family, size and styles together.
    connect(m_fontDialog, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        QFontDialog dialog(m_doc->object(sel.first())->font, this);
        dialog.setObjectName(QStringLiteral("fontDialog"));
        if (!(ui::execDialog(dialog) == QDialog::Accepted))
            return;
        const QFont font = dialog.currentFont();
        editObjects(
            tr("Font"), [&](const ReportObject &o) { return o.font == font; },
            [&](ReportObject &o) { o.font = font; });
    });
    connect(m_fontColor, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        // A copy of the first object's colour as the starting point. chooseColor() writes to it
        // only when the dialog is accepted, and the result then goes to the whole selection. The
        // other colour buttons for objects work the same way.
        QColor c = m_doc->object(sel.first())->fontColor;
        if (!chooseColor(&c, false))
            return;
        editObjects(
            tr("Text colour"), [&](const ReportObject &o) { return o.fontColor == c; },
            [&](ReportObject &o) { o.fontColor = c; });
    });
    connect(m_hAlign, &QComboBox::activated, this, [this](int i) {
        const auto a = HAlign(i);
        setMember(tr("Alignment"), &ReportObject::hAlign, a);
    });
    connect(m_vAlign, &QComboBox::activated, this, [this](int i) {
        const auto a = VAlign(i);
        setMember(tr("Alignment"), &ReportObject::vAlign, a);
    });
    connect(m_wordWrap, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Word wrap"), &ReportObject::wordWrap, on); });
    connect(m_stretch, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Grow to fit"), &ReportObject::stretch, on); });
    // Sets the kind of display and, for dates and times, a pattern to start with. Since the
    // comparison looks at the kind alone, picking the kind the selection already has does nothing,
    // even if its pattern was emptied.
    connect(m_format, &QComboBox::activated, this, [this](int i) {
        const auto kind = DisplayFormat::Kind(i);
        editObjects(
            tr("Format"), [kind](const ReportObject &o) { return o.format.kind == kind; },
            [kind](ReportObject &o) {
                o.format.kind = kind;
                // A pattern that is there stays: after Date has put in "dd.MM.yyyy", a change to
                // Time keeps that text, because it is no longer empty.
                if (o.format.pattern.isEmpty()) {
                    if (kind == DisplayFormat::Kind::Date)
                        o.format.pattern = QStringLiteral("dd.MM.yyyy");
                    else if (kind == DisplayFormat::Kind::Time)
                        o.format.pattern = QStringLiteral("HH:mm");
                    else if (kind == DisplayFormat::Kind::DateTime)
                        o.format.pattern = QStringLiteral("dd.MM.yyyy HH:mm");
                }
            });
    });
    connect(m_decimals, &QSpinBox::valueChanged, this, [this](int n) {
        editObjects(
            tr("Decimals"), [n](const ReportObject &o) { return o.format.decimals == n; },
            [n](ReportObject &o) { o.format.decimals = n; });
    });
    // The text is taken as typed, not trimmed as the field names and expressions below are, since
    // a space can be part of a pattern.
    connect(m_pattern, &QLineEdit::editingFinished, this, [this] {
        const QString p = m_pattern->text();
        editObjects(
            tr("Format"), [&](const ReportObject &o) { return o.format.pattern == p; },
            [&](ReportObject &o) { o.format.pattern = p; });
    });

    // ---- frame and fill
    m_frameBox = new QGroupBox(tr("Frame and fill"));
    auto *ff = new QFormLayout(m_frameBox);
    m_frameLeft = check(tr("Left"), "propFrameLeft");
    m_frameTop = check(tr("Top"), "propFrameTop");
    m_frameRight = check(tr("Right"), "propFrameRight");
    m_frameBottom = check(tr("Bottom"), "propFrameBottom");
    auto *sides = new QGridLayout;
    sides->addWidget(m_frameLeft, 0, 0);
    sides->addWidget(m_frameTop, 0, 1);
    sides->addWidget(m_frameRight, 1, 0);
    sides->addWidget(m_frameBottom, 1, 1);
    auto *allSides = new QPushButton(tr("All"));
    allSides->setObjectName(QStringLiteral("propFrameAll"));
    auto *noSides = new QPushButton(tr("None"));
    noSides->setObjectName(QStringLiteral("propFrameNone"));
    auto *sideButtons = new QHBoxLayout;
    sideButtons->addWidget(allSides);
    sideButtons->addWidget(noSides);
    m_frameWidth = mmSpin("propFrameWidth", 0.05, 10);
    // Line widths need two decimals: the minimum of 0.05 mm cannot be shown with one.
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    m_frameColor = colorButton("propFrameColor");
    m_fill = colorButton("propFill");
    ff->addRow(tr("Lines:"), sides);
    ff->addRow(QString(), sideButtons);
    ff->addRow(tr("Width:"), m_frameWidth);
    ff->addRow(tr("Colour:"), m_frameColor);
    ff->addRow(tr("Fill:"), m_fill);
    layout->addWidget(m_frameBox);

    // Connects one side's box to its flag in Frame. The pointer to member lets the four sides
    // share one comparison and one edit; it is captured by value, as the slot runs long after
    // build() has returned.
    auto side = [this](QCheckBox *box, bool Frame::*member, const QString &text) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            editObjects(
                text, [=](const ReportObject &o) { return o.frame.*member == on; },
                [=](ReportObject &o) { o.frame.*member = on; });
        });
    };
    side(m_frameLeft, &Frame::left, tr("Frame"));
    side(m_frameTop, &Frame::top, tr("Frame"));
    side(m_frameRight, &Frame::right, tr("Frame"));
    side(m_frameBottom, &Frame::bottom, tr("Frame"));
    // Sets the four sides in a single edit. Ticking the boxes from here would instead run four
    // slots, with an edit of the report for each side that was off.
    connect(allSides, &QPushButton::clicked, this, [this] {
        editObjects(
            tr("Frame"),
            [](const ReportObject &o) {
                return o.frame.left && o.frame.top && o.frame.right && o.frame.bottom;
            },
            [](ReportObject &o) { o.frame.setAll(true); });
    });
    // Nothing to do when no selected object has a line on any side.
    connect(noSides, &QPushButton::clicked, this, [this] {
        editObjects(
            tr("Frame"), [](const ReportObject &o) { return !o.frame.any(); },
            [](ReportObject &o) { o.frame.setAll(false); });
    });
    // The tolerance is finer than for geometry because the smallest step here is 0.01 mm; a limit
    // of 0.01 could swallow such a step.
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        editObjects(
            tr("Frame width"),
            [w](const ReportObject &o) { return std::abs(o.frame.width - w) < 0.001; },
            [w](ReportObject &o) { o.frame.width = w; });
    });
    connect(m_frameColor, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        QColor c = m_doc->object(sel.first())->frame.color;
        if (!chooseColor(&c, false))
            return;
        editObjects(
            tr("Frame colour"), [&](const ReportObject &o) { return o.frame.color == c; },
            [&](ReportObject &o) { o.frame.color = c; });
    });
    connect(m_fill, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        // Unlike the text and frame colours, a fill may be none, so the dialog is asked to offer
        // that; the answer is then an invalid QColor, which the button shows as none.
        QColor c = m_doc->object(sel.first())->fill;
        if (!chooseColor(&c, true))
            return;
        editObjects(
            tr("Fill"), [&](const ReportObject &o) { return o.fill == c; },
            [&](ReportObject &o) { o.fill = c; });
    });

    // ---- shape of a rectangle
    m_shapeBox = new QGroupBox(tr("Shape"));
    auto *sf = new QFormLayout(m_shapeBox);
    m_shape = combo("propShape", {tr("Rectangle"), tr("Rounded rectangle"), tr("Ellipse")});
    m_cornerRadius = mmSpin("propCornerRadius", 0, 500);
    sf->addRow(tr("Shape:"), m_shape);
    sf->addRow(tr("Corner radius:"), m_cornerRadius);
    layout->addWidget(m_shapeBox);
    connect(m_shape, &QComboBox::activated, this, [this](int i) {
        const auto shape = ShapeKind(i);
        setMember(tr("Shape"), &ReportObject::shape, shape);
    });
    connect(m_cornerRadius, &QDoubleSpinBox::valueChanged, this,
            [this](double r) { setMember(tr("Corner radius"), &ReportObject::cornerRadius, r); });

    // ---- barcode
    m_barcodeBox = new QGroupBox(tr("Barcode"));
    auto *cf = new QFormLayout(m_barcodeBox);
    m_barcodeKind = combo("propBarcodeKind", {tr("Code 128"), tr("EAN-13"), tr("QR code")});
    m_qrLevel = combo("propQrLevel",
                      {tr("L (7 % may be lost)"), tr("M (15 % may be lost)"),
                       tr("Q (25 % may be lost)"), tr("H (30 % may be lost)")});
    m_barcodeText = check(tr("Data under the bars"), "propBarcodeText");
    cf->addRow(tr("Kind:"), m_barcodeKind);
    cf->addRow(tr("Error correction:"), m_qrLevel);
    cf->addRow(m_barcodeText);
    layout->addWidget(m_barcodeBox);
    connect(m_barcodeKind, &QComboBox::activated, this, [this](int i) {
        const auto kind = BarcodeKind(i);
        setMember(tr("Barcode kind"), &ReportObject::barcodeKind, kind);
    });
    connect(m_qrLevel, &QComboBox::activated, this, [this](int i) {
        const auto level = QrErrorLevel(i);
        setMember(tr("Error correction"), &ReportObject::qrErrorLevel, level);
    });
    connect(m_barcodeText, &QCheckBox::toggled, this, [this](bool on) {
        setMember(tr("Data under the bars"), &ReportObject::barcodeShowText, on);
    });

    // ---- chart
    m_chartBox = new QGroupBox(tr("Chart"));
    auto *hf = new QFormLayout(m_chartBox);
    m_chartKind = combo("propChartKind", {tr("Bars"), tr("Line"), tr("Pie")});
    // The names come later through setDatasetNames(). The box is editable, so a dataset missing
    // from the list can still be named.
    m_chartDataset = combo("propChartDataset", {});
    m_chartDataset->setEditable(true);
    m_chartDataset->setInsertPolicy(QComboBox::NoInsert);
    m_chartCategory = lineEdit("propChartCategory");
    m_chartCategory->setPlaceholderText(QStringLiteral("dataset.\"field\""));
    m_chartValue = lineEdit("propChartValue");
    m_chartValue->setPlaceholderText(QStringLiteral("dataset.\"field\""));
    m_chartValues = lineEdit("propChartValues");
    m_chartValues->setPlaceholderText(QStringLiteral("[[\"A\", 1], [\"B\", 2]]"));
    m_chartValues->setToolTip(tr("An expression giving the values instead of a dataset: an "
                                 "array of numbers, of [label, value] pairs or of {label, value}"));
    m_chartColor = colorButton("propChartColor");
    m_chartStacked = check(tr("Stacked bars"), "propChartStacked");
    m_chartStacked->setToolTip(tr("Bars of several series on top of each other instead of "
                                  "side by side"));
    // Several series: a row each, its name (in the legend), value and colour.
    m_chartSeries = new QTableWidget(0, 3);
    m_chartSeries->setObjectName(QStringLiteral("propChartSeries"));
    m_chartSeries->setHorizontalHeaderLabels({tr("Series"), tr("Value"), tr("Colour")});
    m_chartSeries->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_chartSeries->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_chartSeries->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_chartSeries->verticalHeader()->hide();
    m_chartSeries->setMinimumHeight(90);
    m_chartSeries->setMaximumHeight(140);
    m_chartSeries->setToolTip(tr("Several series, each with its name in the legend, its value "
                                 "on each row (or its place in each point of the values: "
                                 "[label, v1, v2, ...]) and its colour (double-click). "
                                 "Without series the chart draws the one value above."));
    m_addSeries = new QPushButton(tr("Add series"));
    m_addSeries->setObjectName(QStringLiteral("propChartSeriesAdd"));
    m_removeSeries = new QPushButton(tr("Remove series"));
    m_removeSeries->setObjectName(QStringLiteral("propChartSeriesRemove"));
    auto *seriesButtons = new QHBoxLayout;
    seriesButtons->addWidget(m_addSeries);
    seriesButtons->addWidget(m_removeSeries);
    hf->addRow(tr("Kind:"), m_chartKind);
    hf->addRow(tr("Dataset:"), m_chartDataset);
    hf->addRow(tr("Label:"), m_chartCategory);
    hf->addRow(tr("Value:"), m_chartValue);
    hf->addRow(tr("Or values:"), m_chartValues);
    hf->addRow(tr("Series colour:"), m_chartColor);
    hf->addRow(m_chartStacked);
    hf->addRow(m_chartSeries);
    hf->addRow(seriesButtons);
    layout->addWidget(m_chartBox);
    connect(m_chartStacked, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Stacked bars"), &ReportObject::chartStacked, on); });
    // Any edited cell sends the whole list of series back to the object. The signal also comes
    // when code puts items in, so fillSeriesTable() has to block it.
    connect(m_chartSeries, &QTableWidget::itemChanged, this,
            [this] { setMember(tr("Chart series"), &ReportObject::chartSeries, seriesOfTable()); });
    // Lets the user choose a series' colour; double-clicks on the name and value columns are left
    // to the table, which opens its cell editor.
    connect(m_chartSeries, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != 2)
            return;
        std::vector<ChartSeries> series = seriesOfTable();
        // The row is a valid index because seriesOfTable() returns one entry per table row, blank
        // ones included.
        QColor c = series[size_t(row)].color;
        // Taking the colour away is allowed here: the series then has an invalid colour and the
        // table shows it as automatic.
        if (!chooseColor(&c, true))
            return;
        series[size_t(row)].color = c;
        setMember(tr("Series colour"), &ReportObject::chartSeries, series);
    });
    connect(m_addSeries, &QPushButton::clicked, this, [this] {
        std::vector<ChartSeries> series = seriesOfTable();
        // Numbered after the rows already there: with two series the new one is "Series 3". It
        // starts with no value expression and an invalid colour, so its colour is picked
        // automatically.
        series.push_back({tr("Series %1").arg(series.size() + 1), QString(), QColor()});
        setMember(tr("Add series"), &ReportObject::chartSeries, series);
    });
    connect(m_removeSeries, &QPushButton::clicked, this, [this] {
        std::vector<ChartSeries> series = seriesOfTable();
        const int row = m_chartSeries->currentRow();
        // There is nothing to erase, and the index worked out below would be -1.
        if (series.empty())
            return;
        // Removes the current row, or the last one when no row is current: with three series and a
        // current row of -1, index 2 goes.
        series.erase(series.begin() + (row >= 0 && row < int(series.size()) ? row : int(series.size()) - 1));
        setMember(tr("Remove series"), &ReportObject::chartSeries, series);
    });
    connect(m_chartKind, &QComboBox::activated, this, [this](int i) {
        const auto kind = ChartKind(i);
        setMember(tr("Chart kind"), &ReportObject::chartKind, kind);
    });
    connect(m_chartDataset, &QComboBox::textActivated, this, [this](const QString &text) {
        const QString ds = text.trimmed();
        editObjects(
            tr("Chart dataset"), [&](const ReportObject &o) { return o.chartDataset == ds; },
            [&](ReportObject &o) { o.chartDataset = ds; });
    });
    // Connects a text box to a string member of the object, for the three chart expressions.
    // Surrounding blanks are dropped before comparing, so a stray space does not count as a
    // change.
    auto chartText = [this](QLineEdit *edit, QString ReportObject::*member, const QString &what) {
        connect(edit, &QLineEdit::editingFinished, this, [=, this] {
            const QString v = edit->text().trimmed();
            editObjects(
                what, [&](const ReportObject &o) { return o.*member == v; },
                [&](ReportObject &o) { o.*member = v; });
        });
    };
    chartText(m_chartCategory, &ReportObject::chartCategory, tr("Chart label"));
    chartText(m_chartValue, &ReportObject::chartValue, tr("Chart value"));
    chartText(m_chartValues, &ReportObject::chartValues, tr("Chart values"));
    connect(m_chartColor, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        QColor c = m_doc->object(sel.first())->chartColor;
        if (!chooseColor(&c, false))
            return;
        editObjects(
            tr("Series colour"), [&](const ReportObject &o) { return o.chartColor == c; },
            [&](ReportObject &o) { o.chartColor = c; });
    });

    // ---- picture
    m_pictureBox = new QGroupBox(tr("Picture"));
    auto *pf = new QFormLayout(m_pictureBox);
    m_loadPicture = new QPushButton(tr("Load from file..."));
    m_loadPicture->setObjectName(QStringLiteral("propLoadPicture"));
    m_clearPicture = new QPushButton(tr("Clear"));
    m_clearPicture->setObjectName(QStringLiteral("propClearPicture"));
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_loadPicture);
    pictureButtons->addWidget(m_clearPicture);
    m_pictureMode = combo("propPictureMode",
                          {tr("Stretch"), tr("Keep aspect"), tr("Centre"), tr("Natural size")});
    m_pictureField = lineEdit("propPictureField");
    m_pictureField->setPlaceholderText(QStringLiteral("dataset.\"field\""));
    pf->addRow(pictureButtons);
    pf->addRow(tr("Fit:"), m_pictureMode);
    pf->addRow(tr("From field:"), m_pictureField);
    layout->addWidget(m_pictureBox);

    connect(m_loadPicture, &QPushButton::clicked, this, &PropertyPanel::loadPicture);
    // Does nothing when the selection holds no picture data, so a click on an empty picture leaves
    // the report unchanged.
    connect(m_clearPicture, &QPushButton::clicked, this, [this] {
        editObjects(
            tr("Clear picture"), [](const ReportObject &o) { return o.picture.isNull(); },
            [](ReportObject &o) { o.picture = QImage(); });
    });
    connect(m_pictureMode, &QComboBox::activated, this, [this](int i) {
        const auto mode = PictureMode(i);
        setMember(tr("Picture fit"), &ReportObject::pictureMode, mode);
    });
    connect(m_pictureField, &QLineEdit::editingFinished, this, [this] {
        const QString f = m_pictureField->text().trimmed();
        editObjects(
            tr("Picture field"), [&](const ReportObject &o) { return o.pictureField == f; },
            [&](ReportObject &o) { o.pictureField = f; });
    });

    // ---- line
    m_lineBox = new QGroupBox(tr("Line"));
    auto *lf = new QFormLayout(m_lineBox);
    m_lineColor = colorButton("propLineColor");
    m_lineWidth = mmSpin("propLineWidth", 0.05, 10);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    // These items and penStyles() must be changed together, since the row is an index into that
    // list.
    m_lineStyle = combo("propLineStyle", {tr("Solid"), tr("Dash"), tr("Dot"), tr("Dash dot")});
    m_diagonalUp = check(tr("Bottom left to top right"), "propDiagonalUp");
    lf->addRow(tr("Colour:"), m_lineColor);
    lf->addRow(tr("Width:"), m_lineWidth);
    lf->addRow(tr("Style:"), m_lineStyle);
    lf->addRow(m_diagonalUp);
    layout->addWidget(m_lineBox);

    connect(m_lineColor, &QPushButton::clicked, this, [this] {
        const QStringList sel = m_doc->selectedObjects();
        if (sel.isEmpty())
            return;
        QColor c = m_doc->object(sel.first())->lineColor;
        if (!chooseColor(&c, false))
            return;
        editObjects(
            tr("Line colour"), [&](const ReportObject &o) { return o.lineColor == c; },
            [&](ReportObject &o) { o.lineColor = c; });
    });
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        editObjects(
            tr("Line width"),
            [w](const ReportObject &o) { return std::abs(o.lineWidth - w) < 0.001; },
            [w](ReportObject &o) { o.lineWidth = w; });
    });
    connect(m_lineStyle, &QComboBox::activated, this, [this](int i) {
        // A row outside the list, such as -1, gives a solid line instead of reading past the end.
        const Qt::PenStyle s = penStyles().value(i, Qt::SolidLine);
        setMember(tr("Line style"), &ReportObject::lineStyle, s);
    });
    connect(m_diagonalUp, &QCheckBox::toggled, this,
            [this](bool on) { setMember(tr("Line direction"), &ReportObject::diagonalUp, on); });

    // ---- band
    m_bandBox = new QGroupBox(tr("Band"));
    auto *bf = new QFormLayout(m_bandBox);
    m_bandName = lineEdit("propBandName");
    // The row is cast to BandKind, so the list has to come from bandKindNames() in its order.
    m_bandKind = combo("propBandKind", bandKindNames());
    m_bandDataset = combo("propBandDataset", {});
    m_bandDataset->setEditable(true);
    m_bandDataset->setInsertPolicy(QComboBox::NoInsert);
    m_condition = lineEdit("propCondition");
    m_condition->setPlaceholderText(QStringLiteral("dataset.\"field\""));
    m_bandHeight = mmSpin("propBandHeight", 1, 2000);
    m_bandStretch = check(tr("Grow with its objects"), "propBandStretch");
    m_newPage = check(tr("Start a new page"), "propNewPage");
    m_keepTogether = check(tr("Keep together on one page"), "propKeepTogether");
    m_firstPage = check(tr("Print on the first page"), "propFirstPage");
    bf->addRow(tr("Name:"), m_bandName);
    bf->addRow(tr("Kind:"), m_bandKind);
    bf->addRow(tr("Dataset:"), m_bandDataset);
    bf->addRow(tr("Group by:"), m_condition);
    bf->addRow(tr("Height:"), m_bandHeight);
    bf->addRow(m_bandStretch);
    bf->addRow(m_newPage);
    bf->addRow(m_keepTogether);
    bf->addRow(m_firstPage);
    buildBandOptions(bf);
    layout->addWidget(m_bandBox);

    // The same pattern as for an object's name. A band can be selected along with objects, and
    // then the panel shows the object; the check for an empty object selection keeps this box from
    // renaming a band it does not show.
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        const QString band = m_doc->selectedBand();
        if (m_refreshing || band.isEmpty() || !m_doc->selectedObjects().isEmpty())
            return;
        if (!m_doc->renameBand(band, m_bandName->text())) {
            ui::warn(this, tr("Name"),
                     tr("The name \"%1\" is empty or already taken.").arg(m_bandName->text()));
            refresh();
        }
    });
    connect(m_bandKind, &QComboBox::activated, this, [this](int i) {
        const auto kind = BandKind(i);
        editBand(
            tr("Band kind"), [kind](const Band &b) { return b.kind == kind; },
            [kind](Band &b) { b.kind = kind; });
    });
    connect(m_bandDataset, &QComboBox::textActivated, this, [this](const QString &text) {
        const QString ds = text.trimmed();
        editBand(
            tr("Band dataset"), [&](const Band &b) { return b.dataset == ds; },
            [&](Band &b) { b.dataset = ds; });
    });
    connect(m_condition, &QLineEdit::editingFinished, this, [this] {
        const QString c = m_condition->text().trimmed();
        editBand(
            tr("Group condition"), [&](const Band &b) { return b.condition == c; },
            [&](Band &b) { b.condition = c; });
    });
    // The height has its own call in the document and does not go through editBand(), so the two
    // checks that editBand() makes are repeated here.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        if (!m_refreshing && m_doc->selectedObjects().isEmpty())
            m_doc->setBandHeight(m_doc->selectedBand(), h);
    });
    // Only passes on to bindBandFlag(), which buildBandOptions() uses for its own boxes.
    auto bandFlag = [this](QCheckBox *box, bool Band::*member, const QString &text) {
        bindBandFlag(box, member, text);
    };
    bandFlag(m_bandStretch, &Band::stretch, tr("Band stretch"));
    bandFlag(m_newPage, &Band::startNewPage, tr("Start a new page"));
    bandFlag(m_keepTogether, &Band::keepTogether, tr("Keep together"));
    bandFlag(m_firstPage, &Band::printOnFirstPage, tr("Print on the first page"));

    // ---- events
    m_eventBox = new QGroupBox(tr("Events"));
    auto *ef = new QFormLayout(m_eventBox);
    m_beforePrint = lineEdit("propBeforePrint");
    m_afterPrint = lineEdit("propAfterPrint");
    // Builds a row with a text box for the name of a handler and a button that opens it. Objects
    // and bands share these two rows, so the slots decide whose event is meant when they run, not
    // when they are built.
    auto eventRow = [this, ef](const QString &label, QLineEdit *edit, bool before) {
        auto *button = new QToolButton;
        button->setObjectName(before ? QStringLiteral("propEditBeforePrint")
                                     : QStringLiteral("propEditAfterPrint"));
        button->setText(QStringLiteral("..."));
        button->setToolTip(tr("Write the handler in the script"));
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        ef->addRow(label, row);
        connect(button, &QToolButton::clicked, this, [this, before] {
            // The band is the owner only when no object is selected. With neither selected this
            // passes false, and handlerButton() finds no owner and returns.
            handlerButton(!m_doc->selectedBand().isEmpty() && m_doc->selectedObjects().isEmpty(),
                          before);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, before] {
            const QString fn = edit->text().trimmed();
            // Picks the event once, as a pointer to member, so that the object and band branches
            // need not be written twice.
            auto member = before ? &ScriptEvents::beforePrint : &ScriptEvents::afterPrint;
            // Objects go before the band, as in refresh(). The name goes to the whole selection,
            // so several objects can share one handler.
            if (!m_doc->selectedObjects().isEmpty()) {
                editObjects(
                    tr("Event"), [&](const ReportObject &o) { return o.events.*member == fn; },
                    [&](ReportObject &o) { o.events.*member = fn; });
            } else {
                // With no band selected either, editBand() finds nothing to edit and drops the
                // call.
                editBand(
                    tr("Event"), [&](const Band &b) { return b.events.*member == fn; },
                    [&](Band &b) { b.events.*member = fn; });
            }
        });
    };
    eventRow(tr("Before print:"), m_beforePrint, true);
    eventRow(tr("After print:"), m_afterPrint, false);
    layout->addWidget(m_eventBox);

    // ---- page
    m_pageBox = new QGroupBox(tr("Page"));
    auto *pageLayout = new QVBoxLayout(m_pageBox);
    m_pageSummary = new QLabel;
    m_pageSummary->setObjectName(QStringLiteral("propPageSummary"));
    m_pageSummary->setWordWrap(true);
    auto *pageSetup = new QPushButton(tr("Page setup..."));
    pageSetup->setObjectName(QStringLiteral("propPageSetup"));
    pageLayout->addWidget(m_pageSummary);
    pageLayout->addWidget(pageSetup);
    // The watermark sits inside the page box, so it shows and hides with it.
    buildWatermark(pageLayout);
    layout->addWidget(m_pageBox);
    connect(pageSetup, &QPushButton::clicked, this, &PropertyPanel::pageSetupRequested);

    // Takes up the spare height, so the visible boxes stay together at the top.
    layout->addStretch(1);
    // Set last, when the layout is complete. The scroll area takes ownership of the content and of
    // the widgets in it, and refresh() later reaches them through widget().
    setWidget(content);
}

// Refills both dataset lists without changing what is typed in them. clear() would also empty the
// text, so it is saved first and put back, even when the new names no longer include it; the boxes
// are editable and can show such a name.
void PropertyPanel::setDatasetNames(const QStringList &names)
{
    // Blocked until the method returns, so that neither clearing nor refilling looks like a choice
    // to whoever listens to the box.
    const QSignalBlocker block(m_bandDataset);
    const QString current = m_bandDataset->currentText();
    m_bandDataset->clear();
    // A blank first entry lets the user take the dataset away again.
    m_bandDataset->addItem(QString());
    m_bandDataset->addItems(names);
    m_bandDataset->setCurrentText(current);
    const QSignalBlocker blockChart(m_chartDataset);
    const QString chart = m_chartDataset->currentText();
    m_chartDataset->clear();
    m_chartDataset->addItem(QString());
    m_chartDataset->addItems(names);
    m_chartDataset->setCurrentText(chart);
}

// The common way from a box to the selected objects. same tells whether an object already has the
// new value, and edit sets it. The document is called when at least one object differs: with three
// selected and two of them bold, pressing Bold finds the third and edits. If the three are bold
// already, nothing happens, so leaving a box without a change makes no edit.
void PropertyPanel::editObjects(const QString &text,
                                const std::function<bool(const ReportObject &)> &same,
                                const std::function<void(ReportObject &)> &edit)
{
    // refresh() is filling the boxes; a value that comes from the document must not be written
    // back to it.
    if (m_refreshing)
        return;
    bool differs = false;
    // A selected name without an object is passed over and does not count as a difference.
    for (const QString &n : m_doc->selectedObjects())
        if (const ReportObject *o = m_doc->object(n); o && !same(*o))
            differs = true;
    if (differs)
        m_doc->editSelection(text, edit);
}

// Reads the table back into a list, one entry per row, in row order. Blank rows are kept too,
// because the callers use the table row as an index into the result.
std::vector<ChartSeries> PropertyPanel::seriesOfTable() const
{
    std::vector<ChartSeries> out;
    for (int row = 0; row < m_chartSeries->rowCount(); ++row) {
        ChartSeries s;
        // A cell can be without an item; the field then keeps its default value.
        if (const QTableWidgetItem *item = m_chartSeries->item(row, 0))
            s.name = item->text().trimmed();
        if (const QTableWidgetItem *item = m_chartSeries->item(row, 1))
            s.value = item->text().trimmed();
        // Taken from the item's data and not from its text or background: those may show a colour
        // given by the chart's style, which must not be saved as the series' own.
        if (const QTableWidgetItem *item = m_chartSeries->item(row, 2))
            s.color = item->data(Qt::UserRole).value<QColor>();
        out.push_back(s);
    }
    return out;
}

// Shows the object's series, keeping the current row where it can. The items are rebuilt from
// scratch; the table owns them and deletes the ones replaced.
void PropertyPanel::fillSeriesTable(const ReportObject &o)
{
    // Without this, putting in the first cell would send the half-filled table back to the object.
    // refresh() has already blocked the table; a blocker restores the state it found, so the inner
    // one does not lift the outer one.
    const QSignalBlocker block(m_chartSeries);
    const int current = m_chartSeries->currentRow();
    // Gives the colours as the chart draws them, including those of series without their own. It
    // is indexed by row below, so it must have an entry for each series of the object.
    const ChartStyle style = chartStyleOf(o, o.font, o.fontColor);
    m_chartSeries->setRowCount(int(o.chartSeries.size()));
    for (int row = 0; row < int(o.chartSeries.size()); ++row) {
        const ChartSeries &s = o.chartSeries[size_t(row)];
        m_chartSeries->setItem(row, 0, new QTableWidgetItem(s.name));
        auto *value = new QTableWidgetItem(s.value);
        value->setToolTip(QStringLiteral("dataset.\"field\""));
        m_chartSeries->setItem(row, 1, value);
        // The colour it is drawn in, its own or the one given it; kept only when its own.
        auto *color = new QTableWidgetItem(s.color.isValid() ? s.color.name() : tr("auto"));
        // Without the editable flag a double-click opens no text editor in the cell, which leaves
        // it to the colour dialog.
        color->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        color->setData(Qt::UserRole, s.color);
        color->setBackground(style.series[size_t(row)].color);
        // qGray() weighs the channels by how bright they look, as (11 R + 16 G + 5 B) / 32. Pure
        // red gives 87 and white text, pure yellow gives 215 and black text.
        color->setForeground(qGray(style.series[size_t(row)].color.rgb()) < 128 ? Qt::white
                                                                                 : Qt::black);
        m_chartSeries->setItem(row, 2, color);
    }
    // The row may be gone after a series was removed or another object selected.
    if (current >= 0 && current < m_chartSeries->rowCount())
        m_chartSeries->setCurrentCell(current, 0);
    m_removeSeries->setEnabled(!o.chartSeries.empty());
}

// The counterpart of editObjects() for the selected band. It does nothing while objects are
// selected, because the panel then shows an object and the band's boxes are hidden or, for the
// events, hold the object's values.
void PropertyPanel::editBand(const QString &text, const std::function<bool(const Band &)> &same,
                             const std::function<void(Band &)> &edit)
{
    if (m_refreshing || !m_doc->selectedObjects().isEmpty())
        return;
    const Band *b = m_doc->band(m_doc->selectedBand());
    // No band is selected when the page is shown, so the pointer can be null.
    if (b && !same(*b))
        m_doc->editBand(b->name, text, edit);
}

// Asks for a colour, starting from the one given, or from white if that is invalid. Returns false
// and leaves the colour as it was when the dialog is cancelled. With allowNone, a true result can
// come with an invalid colour, meaning none.
bool PropertyPanel::chooseColor(QColor *color, bool allowNone)
{
    QColorDialog dialog(color->isValid() ? *color : QColor(Qt::white), this);
    dialog.setObjectName(QStringLiteral("colorDialog"));
    // The extra button needs a dialog built from Qt widgets, with a layout it can be added to; a
    // native dialog offers no place for it.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    bool none = false;
    if (allowNone) {
        // A fill can be taken away again: "No colour" accepts with no colour.
        auto *noneButton = new QPushButton(tr("No colour"), &dialog);
        noneButton->setObjectName(QStringLiteral("noColor"));
        if (auto *layout = dialog.layout())
            layout->addWidget(noneButton);
        // Accepting alone would look like OK with the current colour, so the flag tells the two
        // apart. Capturing by reference works because the dialog is gone before this method
        // returns.
        connect(noneButton, &QPushButton::clicked, &dialog, [&] {
            none = true;
            dialog.accept();
        });
    }
    if (!(ui::execDialog(dialog) == QDialog::Accepted))
        return false;
    *color = none ? QColor() : dialog.currentColor();
    return true;
}

// Loads one image file into the selected picture objects. The file is read before the document is
// touched, so a cancelled dialog or an unreadable file leaves the report as it was.
void PropertyPanel::loadPicture()
{
    if (m_doc->selectedObjects().isEmpty())
        return;
    const QString path = ui::openFileName(this, tr("Load picture"), m_doc->settings().openFolder,
                                          tr("Pictures (%1)").arg(imagePatterns()));
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Turns the picture as its own orientation data says; otherwise a photo taken with the camera
    // held upright could lie on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ui::warn(this, tr("Load picture"),
                 tr("Cannot read a picture from %1: %2").arg(path, reader.errorString()));
        return;
    }
    // Goes straight to the document, without the comparison of editObjects(). A mixed selection is
    // possible, so objects of other kinds are left alone.
    m_doc->editSelection(tr("Load picture"), [&](ReportObject &o) {
        if (o.kind == ObjectKind::Picture)
            o.picture = image;
    });
}

// Opens the script handler of an event, naming it first if it has no name. The owner is the
// selected band or the first selected object; with neither there is nothing to do.
void PropertyPanel::handlerButton(bool band, bool before)
{
    QString owner;
    if (band)
        owner = m_doc->selectedBand();
    else if (!m_doc->selectedObjects().isEmpty())
        owner = m_doc->selectedObjects().first();
    if (owner.isEmpty())
        return;
    QLineEdit *edit = before ? m_beforePrint : m_afterPrint;
    QString fn = edit->text().trimmed();
    // A missing name is made from the owner's: an owner called "Total" gets "TotalOnBeforePrint".
    // It is stored in that one owner, not in the whole selection, because the name is built from
    // it. A name already in the box is used as it is.
    if (fn.isEmpty()) {
        fn = owner + (before ? QStringLiteral("OnBeforePrint") : QStringLiteral("OnAfterPrint"));
        auto member = before ? &ScriptEvents::beforePrint : &ScriptEvents::afterPrint;
        if (band) {
            m_doc->editBand(owner, tr("Event"), [&](Band &b) { b.events.*member = fn; });
        } else {
            m_doc->editObject(owner, tr("Event"), [&](ReportObject &o) { o.events.*member = fn; });
        }
    }
    // Asked for before the signal, so that the document has dealt with the handler by the time a
    // listener goes to edit it.
    m_doc->ensureHandler(fn);
    emit editHandlerRequested(fn);
}

void PropertyPanel::commitPending()
{
    // Boxes hand their value over when they lose the focus; a save or a preview started
    // from the keyboard or the tool bar leaves it where it is.
    QWidget *focused = QApplication::focusWidget();
    // With the focus outside the panel, the boxes here have already handed over their values.
    if (!focused || !isAncestorOf(focused))
        return;
    // Losing the focus is what makes a line edit, a text box or a number box report its value. The
    // focus is then given back, so the user can go on typing in the same place.
    focused->clearFocus();
    focused->setFocus(Qt::OtherFocusReason);
}

// Puts the cursor into the text with all of it selected, so that typing replaces it. isVisible()
// is also false while the panel itself is hidden, and then nothing happens.
void PropertyPanel::focusText()
{
    if (m_textBox->isVisible()) {
        m_text->setFocus(Qt::OtherFocusReason);
        m_text->selectAll();
    }
}

// Copies the state of the document into the boxes: first it shows the groups that fit the
// selection, then it fills them with signals blocked. With several objects selected the first one
// supplies the values, while an edit goes to the whole selection.
void PropertyPanel::refresh()
{
    // Cleared again in the last line; a return in between would leave the flag set, and the panel
    // would then ignore the user's edits.
    m_refreshing = true;
    const QStringList sel = m_doc->selectedObjects();
    const ReportObject *o = sel.isEmpty() ? nullptr : m_doc->object(sel.first());
    // A band counts only when there is no object to show, so at most one of the two pointers is
    // set. With both null the page is shown.
    const Band *b = o ? nullptr : m_doc->band(m_doc->selectedBand());

    m_objectBox->setVisible(o);
    // Text stands in when no object is shown; the group boxes test the object as well, so this
    // does not make them appear.
    const ObjectKind kind = o ? o->kind : ObjectKind::Text;
    // A barcode's data and a chart's labels use the text's font settings; the rest of
    // the text's settings are hidden for them.
    m_textBox->setVisible(
        o
        && (kind == ObjectKind::Text || kind == ObjectKind::Barcode || kind == ObjectKind::Chart));
    m_textBox->setTitle(kind == ObjectKind::Barcode     ? tr("Data")
                            : kind == ObjectKind::Chart ? tr("Labels")
                                                        : tr("Text"));
    // setRowVisible() hides a row with its label and closes the gap; hiding just the widget would
    // leave the label.
    for (QWidget *w : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_expressions)})
        m_textForm->setRowVisible(w, kind != ObjectKind::Chart);
    for (QWidget *w : {static_cast<QWidget *>(m_hAlign), static_cast<QWidget *>(m_vAlign),
                       static_cast<QWidget *>(m_wordWrap), static_cast<QWidget *>(m_stretch)})
        m_textForm->setRowVisible(w, kind == ObjectKind::Text);
    // A chart keeps these rows, unlike the alignment and wrapping rows above.
    for (QWidget *w : {static_cast<QWidget *>(m_format), static_cast<QWidget *>(m_decimals),
                       static_cast<QWidget *>(m_pattern)})
        m_textForm->setRowVisible(w, kind != ObjectKind::Barcode);
    m_frameBox->setVisible(o && kind != ObjectKind::Picture && kind != ObjectKind::Line);
    m_shapeBox->setVisible(o && kind == ObjectKind::Rectangle);
    m_barcodeBox->setVisible(o && kind == ObjectKind::Barcode);
    m_chartBox->setVisible(o && kind == ObjectKind::Chart);
    m_pictureBox->setVisible(o && o->kind == ObjectKind::Picture);
    m_lineBox->setVisible(o && o->kind == ObjectKind::Line);
    m_bandBox->setVisible(b);
    m_eventBox->setVisible(o || b);
    m_pageBox->setVisible(!o && !b);

    // Takes in the inner widgets too, such as the line edit within a number box. Models are not
    // widgets, so they still tell their views and combo boxes about new rows.
    const QList<QWidget *> all = widget()->findChildren<QWidget *>();
    std::vector<QSignalBlocker> blockers;
    // The blockers last until the method returns, so they also cover refreshOptions() and outlive
    // the flag reset at the end.
    blockers.reserve(all.size());
    for (QWidget *w : all)
        blockers.emplace_back(w);

    if (o) {
        m_caption->setText(sel.size() == 1 ? o->name : tr("%1 objects").arg(sel.size()));
        m_name->setText(o->name);
        m_name->setEnabled(sel.size() == 1);
        m_left->setValue(o->geometry.left());
        m_top->setValue(o->geometry.top());
        m_width->setValue(o->geometry.width());
        m_height->setValue(o->geometry.height());
        m_visible->setChecked(o->visible);
        // Rebuilt each time, since the styles of the report may have changed since the last
        // refresh.
        m_style->clear();
        m_style->addItem(tr("(own settings)"));
        for (const Style &st : m_doc->reportTemplate().styles)
            m_style->addItem(st.name);
        // findText() gives -1 for an object without a style or with a name the report does not
        // have; both then show row 0, the object's own settings.
        m_style->setCurrentIndex(std::max(0, m_style->findText(o->style)));
        m_style->setEnabled(o->kind != ObjectKind::Picture && o->kind != ObjectKind::Line);

        // setPlainText() moves the cursor to the start and drops the undo history, so it is left
        // out when the text is the same, for instance after a change made elsewhere while the user
        // is in this box.
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        m_expressions->setChecked(o->allowExpressions);
        const QString family = o->font.family();
        // A report can name a font that is not installed; it joins the list, so the box shows the
        // name the object really has.
        if (m_fontFamily->findText(family) < 0)
            m_fontFamily->addItem(family);
        m_fontFamily->setCurrentText(family);
        m_fontSize->setValue(fontPoints(o->font));
        m_bold->setChecked(o->font.bold());
        m_italic->setChecked(o->font.italic());
        m_underline->setChecked(o->font.underline());
        setButtonColor(m_fontColor, o->fontColor);
        m_hAlign->setCurrentIndex(int(o->hAlign));
        m_vAlign->setCurrentIndex(int(o->vAlign));
        m_wordWrap->setChecked(o->wordWrap);
        m_stretch->setChecked(o->stretch);
        m_format->setCurrentIndex(int(o->format.kind));
        m_decimals->setValue(o->format.decimals);
        // Decimals apply to numbers and the pattern to dates and times; with General both boxes
        // are disabled but still show the stored values.
        m_decimals->setEnabled(o->format.kind == DisplayFormat::Kind::Number);
        m_pattern->setText(o->format.pattern);
        m_pattern->setEnabled(o->format.kind != DisplayFormat::Kind::General
                              && o->format.kind != DisplayFormat::Kind::Number);

        m_frameLeft->setChecked(o->frame.left);
        m_frameTop->setChecked(o->frame.top);
        m_frameRight->setChecked(o->frame.right);
        m_frameBottom->setChecked(o->frame.bottom);
        m_frameWidth->setValue(o->frame.width);
        setButtonColor(m_frameColor, o->frame.color);
        setButtonColor(m_fill, o->fill);

        m_shape->setCurrentIndex(int(o->shape));
        m_cornerRadius->setValue(o->cornerRadius);
        m_cornerRadius->setEnabled(o->shape == ShapeKind::RoundedRectangle);
        m_barcodeKind->setCurrentIndex(int(o->barcodeKind));
        m_qrLevel->setCurrentIndex(int(o->qrErrorLevel));
        m_qrLevel->setEnabled(o->barcodeKind == BarcodeKind::Qr);
        m_barcodeText->setChecked(o->barcodeShowText);
        m_barcodeText->setEnabled(o->barcodeKind != BarcodeKind::Qr);
        m_chartKind->setCurrentIndex(int(o->chartKind));
        m_chartDataset->setCurrentText(o->chartDataset);
        m_chartCategory->setText(o->chartCategory);
        m_chartValue->setText(o->chartValue);
        m_chartValues->setText(o->chartValues);
        setButtonColor(m_chartColor, o->chartColor);
        m_chartStacked->setChecked(o->chartStacked);
        // Stacking needs bars and a list of series, so the box is disabled for lines, pies and
        // charts with a single value.
        m_chartStacked->setEnabled(o->chartKind == ChartKind::Bar && !o->chartSeries.empty());
        // With series of its own the chart's one value is not drawn.
        m_chartValue->setEnabled(o->chartSeries.empty());
        fillSeriesTable(*o);

        m_clearPicture->setEnabled(!o->picture.isNull());
        m_pictureMode->setCurrentIndex(int(o->pictureMode));
        m_pictureField->setText(o->pictureField);

        setButtonColor(m_lineColor, o->lineColor);
        m_lineWidth->setValue(o->lineWidth);
        // A pen style outside the list gives -1 and is shown as solid. Showing it does not change
        // the object, as signals are blocked. The explicit int brings the two arguments to one
        // type.
        m_lineStyle->setCurrentIndex(std::max<int>(0, penStyles().indexOf(o->lineStyle)));
        m_diagonalUp->setChecked(o->diagonalUp);

        m_beforePrint->setText(o->events.beforePrint);
        m_afterPrint->setText(o->events.afterPrint);
    } else if (b) {
        m_caption->setText(b->name);
        m_bandName->setText(b->name);
        m_bandKind->setCurrentIndex(int(b->kind));
        m_bandDataset->setCurrentText(b->dataset);
        // The rows stay visible and are disabled where the band's kind has no use for them, so the
        // form does not jump between bands.
        m_bandDataset->setEnabled(b->isData());
        m_condition->setText(b->condition);
        m_condition->setEnabled(b->kind == BandKind::GroupHeader);
        m_bandHeight->setValue(b->height);
        m_bandStretch->setChecked(b->stretch);
        m_newPage->setChecked(b->startNewPage);
        m_keepTogether->setChecked(b->keepTogether);
        m_firstPage->setChecked(b->printOnFirstPage);
        m_firstPage->setEnabled(b->kind == BandKind::PageHeader || b->kind == BandKind::PageFooter);
        m_beforePrint->setText(b->events.beforePrint);
        m_afterPrint->setText(b->events.afterPrint);
    }
    // Still under the flag and the blockers, which it relies on and does not set up itself.
    refreshOptions(o, b);
    if (!o && !b) {
        const PageGeometry g = m_doc->pageGeometry();
        m_caption->setText(m_doc->page().name);
        // arg() replaces the lowest number left in the text, so the calls must follow the
        // numbering. An A4 sheet upright begins "Paper 210 x 297 mm, portrait".
        m_pageSummary->setText(tr("Paper %1 x %2 mm, %3\nMargins: left %4, top %5, right %6, "
                                  "bottom %7 mm")
                                   .arg(g.paperMm.width())
                                   .arg(g.paperMm.height())
                                   .arg(g.landscape ? tr("landscape") : tr("portrait"))
                                   .arg(g.marginsMm.left())
                                   .arg(g.marginsMm.top())
                                   .arg(g.marginsMm.right())
                                   .arg(g.marginsMm.bottom()));
    }
    m_refreshing = false;
}

// Adds further text settings to the form that build() hands over. They are filled by
// refreshOptions(), so a new box here needs a line there as well.
void PropertyPanel::buildTextOptions(QFormLayout *form)
{
    m_rotation = combo("propRotation",
                       {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                        QStringLiteral("270°")});
    m_rotation->setToolTip(tr("Turns the text counter-clockwise; turned by 90 or 270 degrees, "
                              "a text that grows to fit grows as tall as its lines are long"));
    m_shrink = check(tr("Shrink the font to fit"), "propShrinkToFit");
    m_autoWidth = check(tr("Width follows the text"), "propAutoWidth");
    m_hideEmpty = check(tr("Hide when empty"), "propHideIfEmpty");
    m_rich = check(tr("Rich text"), "propRichText");
    m_rich->setToolTip(tr("Rich text: <b>, <i>, <u>, <font color>"));
    form->addRow(tr("Rotation:"), m_rotation);
    form->addRow(m_shrink);
    form->addRow(m_autoWidth);
    form->addRow(m_hideEmpty);
    form->addRow(m_rich);
    connect(m_rotation, &QComboBox::activated, this, [this](int i) {
        // The rows are quarter turns: row 3 is 270 degrees. refreshOptions() divides by 90 to get
        // the row back.
        const int degrees = 90 * i;
        editObjects(
            tr("Rotation"), [=](const ReportObject &o) { return o.rotation == degrees; },
            [=](ReportObject &o) { o.rotation = degrees; });
    });
    auto flag = [this](QCheckBox *box, bool ReportObject::*member, const QString &text) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            editObjects(
                text, [=](const ReportObject &o) { return o.*member == on; },
                [=](ReportObject &o) { o.*member = on; });
        });
    };
    flag(m_shrink, &ReportObject::shrinkToFit, tr("Shrink to fit"));
    flag(m_autoWidth, &ReportObject::autoWidth, tr("Width follows the text"));
    flag(m_hideEmpty, &ReportObject::hideIfEmpty, tr("Hide when empty"));
    flag(m_rich, &ReportObject::richText, tr("Rich text"));
}

// Connects a check box to a yes/no member of Band. The member pointer and the text are copied into
// the slot, which runs whenever the box is toggled; editBand() then decides whether there is a
// band to change.
void PropertyPanel::bindBandFlag(QCheckBox *box, bool Band::*member, const QString &text)
{
    connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
        editBand(
            text, [=](const Band &b) { return b.*member == on; }, [=](Band &b) { b.*member = on; });
    });
}

void PropertyPanel::buildBandOptions(QFormLayout *form)
{
    m_reprint = check(tr("Repeat on every page"), "propReprint");
    m_reprint->setToolTip(tr("Repeat on every page of its rows"));
    m_resetPages = check(tr("Pages per group"), "propResetPages");
    m_resetPages->setToolTip(tr("Each group, or each row with its details, numbers its own pages"));
    m_keepWithData = check(tr("Keep with the last row"), "propKeepWithData");
    m_level = new QSpinBox;
    m_level->setObjectName(QStringLiteral("propLevel"));
    m_level->setRange(1, 100);
    m_level->setKeyboardTracking(false);
    m_level->setToolTip(tr("1 for a master, 2 for a detail, 3 for a sub-detail and deeper"));
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("propColumns"));
    m_columns->setRange(1, 100);
    m_columns->setKeyboardTracking(false);
    m_columnGap = mmSpin("propColumnGap", 0, 500);
    m_columnOrder = combo("propColumnOrder", {tr("Across, then down"), tr("Down, then across")});
    form->addRow(m_reprint);
    form->addRow(m_resetPages);
    form->addRow(m_keepWithData);
    form->addRow(tr("Level:"), m_level);
    form->addRow(tr("Columns:"), m_columns);
    form->addRow(tr("Column gap:"), m_columnGap);
    form->addRow(tr("Order:"), m_columnOrder);
    bindBandFlag(m_reprint, &Band::reprintOnNewPage, tr("Repeat on every page"));
    bindBandFlag(m_resetPages, &Band::resetPageNumbers, tr("Pages per group"));
    bindBandFlag(m_keepWithData, &Band::keepWithData, tr("Keep with the last row"));
    connect(m_level, &QSpinBox::valueChanged, this, [this](int level) {
        editBand(
            tr("Level"), [=](const Band &b) { return b.dataLevel() == level; },
            [=](Band &b) { b.level = level; });
    });
    connect(m_columns, &QSpinBox::valueChanged, this, [this](int n) {
        editBand(
            tr("Columns"), [=](const Band &b) { return b.columns == n; },
            [=](Band &b) { b.columns = n; });
    });
    connect(m_columnGap, &QDoubleSpinBox::valueChanged, this, [this](double gap) {
        editBand(
            tr("Column gap"), [=](const Band &b) { return std::abs(b.columnGap - gap) < 0.01; },
            [=](Band &b) { b.columnGap = gap; });
    });
    connect(m_columnOrder, &QComboBox::activated, this, [this](int i) {
        editBand(
            tr("Column order"), [=](const Band &b) { return b.columnsDown == (i == 1); },
            [=](Band &b) { b.columnsDown = i == 1; });
    });
}

// Builds the watermark group of the page box. A watermark belongs to the page and not to the
// selection, so its slots use neither editObjects() nor editBand().
void PropertyPanel::buildWatermark(QVBoxLayout *layout)
{
    auto *box = new QGroupBox(tr("Watermark"));
    box->setObjectName(QStringLiteral("propWatermark"));
    auto *form = new QFormLayout(box);
    m_watermarkText = lineEdit("propWatermarkText");
    m_watermarkText->setPlaceholderText(QStringLiteral("КОПИЯ"));
    m_watermarkAngle = new QDoubleSpinBox;
    m_watermarkAngle->setObjectName(QStringLiteral("propWatermarkAngle"));
    m_watermarkAngle->setRange(-360, 360);
    m_watermarkAngle->setDecimals(0);
    m_watermarkAngle->setSuffix(QStringLiteral("°"));
    m_watermarkAngle->setKeyboardTracking(false);
    m_watermarkOpacity = new QDoubleSpinBox;
    m_watermarkOpacity->setObjectName(QStringLiteral("propWatermarkOpacity"));
    m_watermarkOpacity->setRange(0, 100);
    m_watermarkOpacity->setDecimals(0);
    m_watermarkOpacity->setSuffix(QStringLiteral(" %"));
    m_watermarkOpacity->setKeyboardTracking(false);
    m_watermarkColor = colorButton("propWatermarkColor");
    m_watermarkPicture = new QPushButton(tr("Picture..."));
    m_watermarkPicture->setObjectName(QStringLiteral("propWatermarkPicture"));
    m_watermarkClear = new QPushButton(tr("No picture"));
    m_watermarkClear->setObjectName(QStringLiteral("propWatermarkClear"));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_watermarkPicture);
    pictureRow->addWidget(m_watermarkClear);
    form->addRow(tr("Text:"), m_watermarkText);
    form->addRow(tr("Angle:"), m_watermarkAngle);
    form->addRow(tr("Opacity:"), m_watermarkOpacity);
    form->addRow(tr("Colour:"), m_watermarkColor);
    form->addRow(pictureRow);
    layout->addWidget(box);
    // Changes one property of the watermark: it copies the page's watermark, lets the caller alter
    // the copy and hands the whole back, so the other properties keep their values. The slots
    // below hold a copy of this lambda, as it is a local of this method.
    auto edit = [this](const std::function<void(Watermark &)> &change) {
        if (m_refreshing)
            return;
        Watermark w = m_doc->page().watermark;
        change(w);
        m_doc->setWatermark(w);
    };
    connect(m_watermarkText, &QLineEdit::editingFinished, this,
            [=, this] { edit([this](Watermark &w) { w.text = m_watermarkText->text(); }); });
    connect(m_watermarkAngle, &QDoubleSpinBox::valueChanged, this,
            [=](double a) { edit([a](Watermark &w) { w.angle = a; }); });
    // The box shows per cent and the watermark stores a fraction: 30 becomes 0.3, and
    // refreshOptions() multiplies by 100 again.
    connect(m_watermarkOpacity, &QDoubleSpinBox::valueChanged, this,
            [=](double v) { edit([v](Watermark &w) { w.opacity = v / 100; }); });
    connect(m_watermarkColor, &QPushButton::clicked, this, [=, this] {
        QColor c = m_doc->page().watermark.color;
        if (chooseColor(&c, false))
            edit([c](Watermark &w) { w.color = c; });
    });
    connect(m_watermarkPicture, &QPushButton::clicked, this, [=, this] {
        const QString path
            = ui::openFileName(this, tr("Watermark picture"), m_doc->settings().openFolder,
                               tr("Pictures (%1)").arg(imagePatterns()));
        if (path.isEmpty())
            return;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // The old picture stays when the file cannot be read, and the user sees the reader's
        // reason.
        if (image.isNull()) {
            ui::warn(this, tr("Watermark"),
                     tr("Cannot read a picture from %1: %2").arg(path, reader.errorString()));
            return;
        }
        edit([&](Watermark &w) { w.picture = image; });
    });
    connect(m_watermarkClear, &QPushButton::clicked, this,
            [=] { edit([](Watermark &w) { w.picture = QImage(); }); });
}

void PropertyPanel::refreshOptions(const ReportObject *o, const Band *b)
{
    if (o) {
        m_rotation->setCurrentIndex(qBound(0, o->rotation / 90, 3));
        m_shrink->setChecked(o->shrinkToFit);
        m_autoWidth->setChecked(o->autoWidth);
        m_hideEmpty->setChecked(o->hideIfEmpty);
        m_rich->setChecked(o->richText);
    }
    if (b) {
        const bool header = b->kind == BandKind::DataHeader || b->kind == BandKind::GroupHeader;
        const bool footer = b->kind == BandKind::DataFooter || b->kind == BandKind::GroupFooter;
        m_reprint->setChecked(b->reprintOnNewPage);
        m_reprint->setEnabled(header);
        m_resetPages->setChecked(b->resetPageNumbers);
        m_resetPages->setEnabled(b->kind == BandKind::GroupHeader || b->isData());
        m_keepWithData->setChecked(b->keepWithData);
        m_keepWithData->setEnabled(footer);
        for (QWidget *w :
             std::initializer_list<QWidget *> {m_level, m_columns, m_columnGap, m_columnOrder})
            w->setEnabled(b->isData());
        m_level->setValue(b->isData() ? b->dataLevel() : 1);
        m_columns->setValue(b->columns);
        m_columnGap->setValue(b->columnGap);
        m_columnOrder->setCurrentIndex(b->columnsDown ? 1 : 0);
    }
    if (!o && !b) {
        const Watermark &w = m_doc->page().watermark;
        if (m_watermarkText->text() != w.text)
            m_watermarkText->setText(w.text);
        m_watermarkAngle->setValue(w.angle);
        m_watermarkOpacity->setValue(w.opacity * 100);
        setButtonColor(m_watermarkColor, w.color);
        m_watermarkClear->setEnabled(!w.picture.isNull());
    }
}

} // namespace report
