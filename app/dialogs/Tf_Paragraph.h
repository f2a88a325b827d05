#pragma once

#include "platform/richview/RVParaInfo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// What the paragraph dialog shows and returns: the properties of a paragraph style it edits, in the
// style's own units (pixels, line spacing in percent or pixels by its type).
struct tParagraphValues
{
    TRVAlignment Alignment = rvaLeft;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TRVLineSpacingType LineSpacingType = rvlsPercent;
    int LineSpacing = 100;
    bool KeepWithNext = false;
    bool KeepLinesTogether = false;

    static tParagraphValues From(const TParaInfo &para);
    // Writes the values into Para; its other properties stay.
    void To(TParaInfo &para) const;
    bool operator==(const tParagraphValues &) const = default;
};

// The "Paragraph" dialog: alignment, indents, spacing before and after, line spacing, keep with next and
// keep lines together. It only takes and returns values; the caller applies them.
class Tf_Paragraph : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_Paragraph(const tParagraphValues &values, QWidget *parent = nullptr);
    tParagraphValues Values() const;

    // Runs the dialog on Values; true and the new values after OK.
    static bool Edit(QWidget *parent, tParagraphValues &values);

private:
    QComboBox *fcb_Alignment;
    QSpinBox *fse_LeftIndent;
    QSpinBox *fse_RightIndent;
    QSpinBox *fse_FirstIndent;
    QSpinBox *fse_SpaceBefore;
    QSpinBox *fse_SpaceAfter;
    QComboBox *fcb_LineSpacingType;
    QSpinBox *fse_LineSpacing;
    QCheckBox *fchb_KeepWithNext;
    QCheckBox *fchb_KeepLinesTogether;
};
