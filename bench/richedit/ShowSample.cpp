// Shows a sample card (a table, a picture, lists and a link) in the editor with its ruler, for
// looking at it in a real window: build/bench/richedit/richedit_sample
#include "platform/richedit/TRVRuler.h"
#include "platform/richedit/TRichViewEdit.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

std::unique_ptr<TCustomRVItemInfo> Text(const QString &text, int styleNo, int para = -1)
{
    auto item = std::make_unique<TRVTextItemInfo>(styleNo, text);
    item->SetSameAsPrev(para < 0);
    item->ParaNo = std::max(para, 0);
    return item;
}

TRVDocument Sample()
{
    auto sheet = std::make_shared<TRVStyle>();
    sheet->TextStyles[0].FontName = "DejaVu Sans";
    sheet->TextStyles[0].StyleName = "Default";
    TFontInfo &bold = sheet->TextStyles.Add(sheet->TextStyles[0]);
    bold.Style = fsBold;
    TFontInfo &link = sheet->TextStyles.Add(sheet->TextStyles[0]);
    link.Jump = true;
    link.Style = fsUnderline;
    link.Color = clBlue;
    link.HoverColor = clRed;
    TFontInfo &heading = sheet->TextStyles.Add(sheet->TextStyles[0]);
    heading.Size = 16;
    heading.Style = fsBold;
    heading.Color = clMaroon;
    TFontInfo &italic = sheet->TextStyles.Add(sheet->TextStyles[0]);
    italic.Style = fsItalic;
    italic.Color = clGreen;
    TParaInfo &centred = sheet->ParaStyles.Add();
    centred.Alignment = rvaCenter;
    centred.SpaceBefore = 6;
    centred.SpaceAfter = 10;
    centred.Border.Style = rvbDouble;
    centred.Border.Color = rvcolor::FromHex(0x00003399);
    centred.Border.VisibleBorders = {false, true, false, true};
    centred.Border.BorderOffsets = {0, 4, 0, 4};
    TParaInfo &list = sheet->ParaStyles.Add();
    list.LeftIndent = 24;
    TRVListInfo &bullets = sheet->ListStyles.Add();
    bullets.Levels.resize(1);
    bullets.Levels[0].FormatStringW = QString(QChar(0x2022));
    bullets.Levels[0].Font.Size = 10;
    bullets.Levels[0].LeftIndent = 36;
    bullets.Levels[0].MarkerIndent = 20;
    TRVListInfo &numbers = sheet->ListStyles.Add();
    numbers.Levels.resize(1);
    numbers.Levels[0].ListType = rvlstDecimal;
    numbers.Levels[0].FormatString = "%0:s.";
    numbers.Levels[0].Font.Size = 10;
    numbers.Levels[0].LeftIndent = 36;
    numbers.Levels[0].MarkerIndent = 16;

    TRVDocument doc(true, sheet);
    doc.Properties.Options |= rvoTagsArePChars;
    doc.Properties.Color = clCream;
    TRVItemList items;
    items.push_back(Text("Phone list", 3, 1));
    items.push_back(Text("Call ", 0, 0));
    items.push_back(Text("Anna", 1));
    items.push_back(Text(" about the ", 0));
    items.push_back(Text("spring meeting", 4));
    items.push_back(Text("; the agenda is on ", 0));
    auto web = Text("www.example.org", 2);
    web->Tag.Text = "http://www.example.org";
    items.push_back(std::move(web));
    items.push_back(Text(".", 0));
    const char *points[] = {"book the room", "send the invitations", "order coffee"};
    for (const char *point : points) {
        auto marker = std::make_unique<TRVMarkerItemInfo>(1, 0);
        marker->ParaNo = 2;
        items.push_back(std::move(marker));
        items.push_back(Text(point, 0));
    }
    auto bullet = std::make_unique<TRVMarkerItemInfo>(0, 0);
    bullet->ParaNo = 2;
    items.push_back(std::move(bullet));
    items.push_back(Text("and a bulleted remark", 0));

    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    table->BorderWidth = 1;
    table->CellBorderWidth = 1;
    table->CellPadding = 3;
    const char *cells[3][3] = {
        {"Name", "Phone", "Room"}, {"Anna", "555 0100", "12"}, {"Ben", "555 0199", "14"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            table->Cells(r, c)->AddItem(Text(cells[r][c], r == 0 ? 1 : 0, 0));
            if (r == 0)
                table->Cells(r, c)->Color = clSkyBlue;
        }
    }
    items.push_back(std::move(table));
    items.push_back(Text("A picture: ", 0, 0));
    QImage image(96, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 96, 64);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::darkMagenta);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(30, 14, 36, 36));
    painter.end();
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Image = TRVGraphic::FromImage(image);
    picture->VAlign = rvvaAbsMiddle;
    picture->SetSameAsPrev(true);
    items.push_back(std::move(picture));
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->Color = clGray;
    items.push_back(std::move(line));
    items.push_back(Text("End of the card.", 4, 0));
    doc.AppendItems(std::move(items));
    return doc;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Editor sample");
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *ruler = new TRVRuler(&window);
    auto *edit = new TRichViewEdit(&window);
    auto *status = new QStatusBar(&window);
    layout->addWidget(ruler);
    layout->addWidget(edit);
    layout->addWidget(status);
    ruler->SetEditor(edit);
    edit->LoadDocument(Sample());
    QObject::connect(edit, &TRichViewEdit::LinkHovered, status, [status](const QString &t) {
        status->showMessage(t.isEmpty() ? QString() : "Ctrl+click to go to:\n" + t);
    });
    QObject::connect(edit, &TRichViewEdit::Jump, status,
                     [status](const QString &t) { status->showMessage("Jump to " + t); });
    window.resize(640, 560);
    window.show();
    edit->setFocus();
    return app.exec();
}
