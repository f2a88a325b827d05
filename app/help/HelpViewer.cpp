#include "app/help/HelpViewer.h"

#include "platform/system/DialogOwner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace {

const QString kHelpRoot = QStringLiteral(":/help/");

QUrl TopicUrl(const QString &topic)
{
    return QUrl(QStringLiteral("qrc:/help/") + topic + QStringLiteral(".html"));
}

std::map<QString, std::function<QString()>> &GeneratedTopics()
{
    static std::map<QString, std::function<QString()>> topics;
    return topics;
}

// Pages of generated topics come from their makers; the others from the built-in files.
class tHelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QString file = name.fileName();
        if (type == QTextDocument::HtmlResource && file.endsWith(QLatin1String(".html"))) {
            const auto generated = GeneratedTopics().find(file.chopped(5));
            if (generated != GeneratedTopics().end()) {
                // With no maker left (its window is gone) the built-in page of the topic stands in.
                if (const QString page = generated->second(); !page.isEmpty())
                    return page;
            }
        }
        return QTextBrowser::loadResource(type, name);
    }
};

QPointer<Tf_Help> &TheHelpWindow()
{
    static QPointer<Tf_Help> window;
    return window;
}

} // namespace

static void InitHelpResources()
{
    // The pages live in a static library, whose resources are not registered on their own.
    Q_INIT_RESOURCE(qorhelp);
}

QStringList HelpTopics()
{
    InitHelpResources();
    QStringList topics;
    for (const QString &name : QDir(kHelpRoot).entryList({QStringLiteral("*.html")}, QDir::Files))
        topics.append(name.chopped(5));
    for (const auto &[topic, page] : GeneratedTopics()) {
        if (!topics.contains(topic))
            topics.append(topic);
    }
    return topics;
}

void SetGeneratedHelpTopic(const QString &topic, std::function<QString()> page)
{
    if (page)
        GeneratedTopics()[topic] = std::move(page);
    else
        GeneratedTopics().erase(topic);
}

Tf_Help::Tf_Help(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    InitHelpResources();
    setObjectName(QStringLiteral("f_Help"));
    setWindowTitle(QStringLiteral("qorCardfile Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 520);
    fBrowser = new tHelpBrowser(this);
    fBrowser->setObjectName(QStringLiteral("rv_Help"));
    // Pages link to one another; nothing in them leaves the help.
    fBrowser->setOpenExternalLinks(false);
    fBrowser->setSearchPaths({kHelpRoot});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fBrowser);
}

QString Tf_Help::CurrentTopic() const
{
    const QString name = fBrowser->source().fileName();
    return name.endsWith(QLatin1String(".html")) ? name.chopped(5) : name;
}

void Tf_Help::ShowTopic(const QString &topic)
{
    fBrowser->setSource(TopicUrl(HelpTopics().contains(topic) ? topic : QStringLiteral("index")));
}

namespace {

QWidget *MainOwner()
{
    QWidget *owner = DialogOwner();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    return owner;
}

void OwnHelp(Tf_Help *help, QWidget *owner)
{
    help->setParent(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

// The window made anew for a widget given another owner is placed by the window manager from the inner
// geometry it had; openbox puts the frame of such a window where the inner part was meant to go, so the help
// moved up by its title bar. Once the window manager has placed it (its first move), the frame goes back.
class tFrameKeeper : public QObject
{
public:
    tFrameKeeper(QWidget *window, QPoint frameAt)
        : QObject(window)
        , fFrameAt(frameAt)
    {
        window->installEventFilter(this);
        // A window manager that placed it right away sends no move; the keeper is not left behind.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && event->type() == QEvent::Move && window->isVisible()) {
            if (window->frameGeometry().topLeft() != fFrameAt)
                window->move(fFrameAt);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPoint fFrameAt;
};

void KeepFrameAt(QWidget *window, QPoint frameAt)
{
    new tFrameKeeper(window, frameAt);
}

// Gives the help back to the main window when the modal dialog that owns it closes, still open where the
// user left it open: the dialog would otherwise take it along when it hides, or delete it with itself.
class tHelpReturn : public QObject
{
public:
    tHelpReturn(Tf_Help *help, QWidget *dialog)
        : QObject(dialog)
        , fHelp(help)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            if (fHelp && fHelp->parentWidget() == parent()) {
                const bool open = !fHelp->isHidden();
                const QRect at = fHelp->geometry();
                const QPoint frameAt = fHelp->frameGeometry().topLeft();
                QWidget *main = MainOwner();
                OwnHelp(fHelp, main != parent() ? main : nullptr);
                fHelp->setGeometry(at);
                if (open) {
                    fHelp->show();
                    KeepFrameAt(fHelp, frameAt);
                }
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<Tf_Help> fHelp;
};

void ReturnToMainOwnerWhenHidden(Tf_Help *help, QWidget *dialog)
{
    // There is one help window, so one dialog at a time holds it.
    static QPointer<tHelpReturn> watcher;
    if (watcher && watcher->parent() == dialog)
        return;
    watcher = new tHelpReturn(help, dialog);
}

} // namespace

Tf_Help *ShowHelpTopic(const QString &topic)
{
    QPointer<Tf_Help> &window = TheHelpWindow();
    if (!window) {
        window = new Tf_Help;
        // It goes with the program, also when it was opened before any other window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete TheHelpWindow().data(); });
        // Left to the window manager, a window without an owner may open partly off the screen: it opens
        // whole, in the middle of the screen the program is working on.
        const QWidget *active = QApplication::activeWindow();
        const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            const QSize size = window->size().boundedTo(area.size() * 9 / 10);
            window->resize(size);
            window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    // Owned by the program's main window, the help is stacked above it, also when that window stays on top
    // of all others; a free window would open behind it there. The window manager keeps only a dialog's kind
    // of window above its owner, so the help is one, with the buttons of a window. While a modal dialog is
    // open it takes every window's input but its own windows', so a help opened from it is its window until
    // it closes.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == window.data())
        modal = nullptr;
    QWidget *owner = modal ? modal : MainOwner();
    if (owner && owner != window.data() && window->parentWidget() != owner)
        OwnHelp(window, owner);
    if (modal)
        ReturnToMainOwnerWhenHidden(window, modal);
    window->ShowTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

Tf_Help *HelpWindow()
{
    return TheHelpWindow();
}
