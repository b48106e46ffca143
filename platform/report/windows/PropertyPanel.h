#pragma once

#include "platform/report/windows/DesignDocument.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QVBoxLayout;
class QFormLayout;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace report {

// A plain text box that reports when the user is done with it (it loses the focus, or
// Ctrl+Enter), so a text is one undo step rather than one per key.
class CommitTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void committed();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The property editor of the designer: what the selection is and every setting a clerk
// changes on it, in plain labelled fields. With objects selected it edits all of them
// at once (the first one's values are shown); with a band selected, the band; with
// nothing selected, the page.
class PropertyPanel : public QScrollArea
{
    Q_OBJECT
public:
    PropertyPanel(DesignDocument *document, QWidget *parent = nullptr);
    ~PropertyPanel() override;

    // Dataset names offered for a data band.
    void setDatasetNames(const QStringList &names);
    void refresh();
    void focusText();
    // Hands the value being typed in one of the panel's boxes over to the report.
    void commitPending();

signals:
    // The user asked to write an event handler: the window shows the script there.
    void editHandlerRequested(const QString &functionName);
    void pageSetupRequested();

private:
    void build();
    void editObjects(const QString &text, const std::function<bool(const ReportObject &)> &same,
                     const std::function<void(ReportObject &)> &edit);
    // The common case: one member of every selected object set to `value`.
    template<typename Member, typename Value>
    void setMember(const QString &text, Member ReportObject::*member, const Value &value)
    {
        editObjects(
            text, [member, value](const ReportObject &o) { return o.*member == value; },
            [member, value](ReportObject &o) { o.*member = value; });
    }
    void editBand(const QString &text, const std::function<bool(const Band &)> &same,
                  const std::function<void(Band &)> &edit);
    bool chooseColor(QColor *color, bool allowNone);
    // The series of a chart as the table holds them, and the table filled from a chart.
    std::vector<ChartSeries> seriesOfTable() const;
    void fillSeriesTable(const ReportObject &o);
    void loadPicture();
    void handlerButton(bool band, bool before);
    static void setButtonColor(QPushButton *button, const QColor &color);
    // Turning, fitting and rich text of texts; repeating, columns and levels of bands; the
    // page's watermark.
    void buildTextOptions(QFormLayout *form);
    void buildBandOptions(QFormLayout *form);
    void buildWatermark(QVBoxLayout *layout);
    void refreshOptions(const ReportObject *o, const Band *b);
    // A check box that sets a flag of the selected band, one undo step per change.
    void bindBandFlag(QCheckBox *box, bool Band::*member, const QString &text);

    DesignDocument *m_doc;
    bool m_refreshing = false;

    QLabel *m_caption;
    // object
    QGroupBox *m_objectBox;
    QLineEdit *m_name;
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height;
    QCheckBox *m_visible;
    QComboBox *m_style;
    // text
    QGroupBox *m_textBox;
    CommitTextEdit *m_text;
    QCheckBox *m_expressions, *m_wordWrap, *m_stretch;
    QComboBox *m_fontFamily;
    QDoubleSpinBox *m_fontSize;
    QToolButton *m_bold, *m_italic, *m_underline;
    QPushButton *m_fontDialog, *m_fontColor;
    QComboBox *m_hAlign, *m_vAlign;
    QComboBox *m_format;
    QSpinBox *m_decimals;
    QLineEdit *m_pattern;
    // frame and fill
    QGroupBox *m_frameBox;
    QCheckBox *m_frameLeft, *m_frameTop, *m_frameRight, *m_frameBottom;
    QDoubleSpinBox *m_frameWidth;
    QPushButton *m_frameColor, *m_fill;
    QFormLayout *m_textForm;
    // shape of a rectangle
    QGroupBox *m_shapeBox;
    QComboBox *m_shape;
    QDoubleSpinBox *m_cornerRadius;
    // barcode
    QGroupBox *m_barcodeBox;
    QComboBox *m_barcodeKind, *m_qrLevel;
    QCheckBox *m_barcodeText;
    // chart
    QGroupBox *m_chartBox;
    QComboBox *m_chartKind, *m_chartDataset;
    QLineEdit *m_chartCategory, *m_chartValue, *m_chartValues;
    QPushButton *m_chartColor;
    QCheckBox *m_chartStacked;
    QTableWidget *m_chartSeries;
    QPushButton *m_addSeries, *m_removeSeries;
    // picture
    QGroupBox *m_pictureBox;
    QPushButton *m_loadPicture, *m_clearPicture;
    QComboBox *m_pictureMode;
    QLineEdit *m_pictureField;
    // line
    QGroupBox *m_lineBox;
    QPushButton *m_lineColor;
    QDoubleSpinBox *m_lineWidth;
    QComboBox *m_lineStyle;
    QCheckBox *m_diagonalUp;
    // band
    QGroupBox *m_bandBox;
    QLineEdit *m_bandName;
    QComboBox *m_bandKind, *m_bandDataset;
    QLineEdit *m_condition;
    QDoubleSpinBox *m_bandHeight;
    QCheckBox *m_bandStretch, *m_newPage, *m_keepTogether, *m_firstPage;
    // events of the band or the objects
    QGroupBox *m_eventBox;
    QLineEdit *m_beforePrint, *m_afterPrint;
    // text and band options, watermark
    QComboBox *m_rotation;
    QCheckBox *m_shrink, *m_autoWidth, *m_hideEmpty, *m_rich;
    QCheckBox *m_reprint, *m_resetPages, *m_keepWithData;
    QSpinBox *m_level, *m_columns;
    QDoubleSpinBox *m_columnGap;
    QComboBox *m_columnOrder;
    QLineEdit *m_watermarkText;
    QDoubleSpinBox *m_watermarkAngle, *m_watermarkOpacity;
    QPushButton *m_watermarkColor, *m_watermarkPicture, *m_watermarkClear;
    // page
    QGroupBox *m_pageBox;
    QLabel *m_pageSummary;
};

} // namespace report
