/*
 * Shared helpers for the zip tests: SampleXml builds card-file text, while UnzipNames, UnzipEntry
 * and RunZip run Info-ZIP's unzip and zip through qortest::RunProgram, and TreeOf lists what a
 * folder holds. Failures of the external programs are reported with gtest EXPECT rather than
 * ASSERT. That lets each helper still return its output, and lets the calling test go on to
 * compare it.
 */
#include "ZipTestSupport.h"

#include "support/TestFiles.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace ziptest {

QByteArray SampleXml(int cards)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qorcardfile version=\"4\"><cards>\n";
    for (int i = 0; i < cards; ++i) {
        // i*7919%10000 varies the number from card to card. For example, i=2 gives 15838 % 10000 =
        // 5838.
        xml += "<card title=\"Karte " + QByteArray::number(i) +
               " \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac\"><p>Telefon 555-" +
               QByteArray::number(i * 7919 % 10000) +
               " Stra\xc3\x9f"
               "e</p></card>\n";
    }
    xml += "</cards><groups/></qorcardfile>\n";
    return xml;
}

QStringList UnzipNames(const QString &archive)
{
    QByteArray output;
    // -Z1 is unzip's zipinfo mode that prints one entry name per line, in archive order.
    const int code = qortest::RunProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &output);
    EXPECT_EQ(code, 0) << output.constData();
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray UnzipEntry(const QString &archive, const QString &entry, const QString &password, int *exitCode)
{
    QStringList arguments{QStringLiteral("-p")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    arguments << archive << entry;
    QByteArray output;
    *exitCode = qortest::RunProgram(QStringLiteral("unzip"), arguments, &output);
    return output;
}

bool RunZip(const QString &folder, const QStringList &arguments)
{
    QByteArray output;
    // zip runs in folder, so relative names in arguments resolve there.
    const int code = qortest::RunProgram(QStringLiteral("zip"), arguments, &output, folder);
    EXPECT_EQ(code, 0) << "zip " << arguments.join(u' ').toStdString() << ": " << output.constData();
    return code == 0;
}

QStringList TreeOf(const QString &folder)
{
    QStringList names;
    // Hidden and System also list dot-files and symlinks, so a link left behind by extraction
    // would show.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Strips folder and one slash, so folder must be given without a trailing slash. Sorting
        // makes the result independent of iteration order.
        names.append(it.filePath().mid(folder.size() + 1));
    }
    names.sort();
    return names;
}

} // namespace ziptest
