#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QTextBrowser;

// The program's help: HTML pages built into the program, shown in one help window that stays open
// beside the main window. A topic is a page name without extension ("what_is_new"); the contents
// are the topic "index".
class Tf_Help : public QWidget
{
    Q_OBJECT

public:
    explicit Tf_Help(QWidget *parent = nullptr);

    QTextBrowser *Browser() const { return fBrowser; }
    // The topic on show, "index" for the contents.
    QString CurrentTopic() const;
    void ShowTopic(const QString &topic);

private:
    QTextBrowser *fBrowser = nullptr;
};

// The topics the help holds, in no particular order.
QStringList HelpTopics();

// A topic whose page is made when it is shown (the list of keys, made from the commands themselves, so
// that it never falls behind them); an empty Page takes the topic away.
void SetGeneratedHelpTopic(const QString &topic, std::function<QString()> page);

// Shows the help window at a topic, creating it on first use and bringing it to the front; an
// unknown topic shows the contents. The window, or nullptr when none was opened yet.
Tf_Help *ShowHelpTopic(const QString &topic);
Tf_Help *HelpWindow();
