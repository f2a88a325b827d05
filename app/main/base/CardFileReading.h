#pragma once

#include <QString>

#include <functional>

class QWidget;
class tCardFile;

// Tells the user once that reading fName replaced Places invalid UTF-8 sequences by U+FFFD, so that a
// damaged file is never silently taken for a good one. Nothing when Places is 0.
void ReportRepairedText(const QString &fName, int Places);

// One reading of a zip card file into target, as opening and importing do it: the password is asked for
// when the file is protected, the file read under progressCaption, repaired text reported. On failure
// Message says why ("password not entered", "wrong password", "zip stream error", or why the file was
// refused, which trying again cannot change); beforeReplace runs as for ReadCompressedCardFile.
struct tCardFileReading
{
    bool Ok = false;
    bool Refused = false;
    QString Password; // the one the file was read with
    QString Message;
    QString Why; // when refused: the reader's reason, without the file's name
};
tCardFileReading ReadCardFileAskingPassword(QWidget *parent, const QString &fName, bool isProtected,
                                            tCardFile &target, const QString &progressCaption,
                                            const std::function<void()> &beforeReplace);
