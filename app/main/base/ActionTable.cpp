/*
 * Creates the program's QActions and keeps them by object name. It places them into menus and
 * toolbars from name lists, in which kSeparator stands for a separator. Add builds an action from
 * its caption, shortcut, split hint and handler. Find, Unknown and AddTo look actions up by that
 * name, and Names gives the names in first-added order.
 */
#include "app/main/base/ActionTable.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

QString EscapeMnemonic(const QString &text)
{
    // A doubled ampersand shows as a literal one instead of making a mnemonic: "A&B" becomes
    // "A&&B".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction *tActionList::Add(const char *objectName, const char *caption, const char *shortcut,
                          const char *hintText, bool checkable, QObject *parent, tActionHandler handler)
{
    const QString name = QString::fromLatin1(objectName);
    auto *action = new QAction(QString::fromUtf8(caption), parent);
    action->setObjectName(name);
    if (shortcut && *shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut), QKeySequence::PortableText));
    const QString hint = QString::fromUtf8(hintText ? hintText : "");
    // "Tip|Status" gives the tooltip "Tip" and the status text "Status"; a hint without a bar is
    // used for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    action->setCheckable(checkable);
    // The action is the connection's context, so the handler is dropped along with the action.
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    // Adding a name again replaces the action that Find returns but keeps the name's first place
    // in Names.
    if (!fActions.contains(name))
        fOrder.append(name);
    fActions.insert(name, action);
    return action;
}

QAction *tActionList::Find(const QString &name) const
{
    return fActions.value(name, nullptr);
}

QStringList tActionList::Names() const
{
    return fOrder;
}

QStringList tActionList::Unknown(const std::vector<const char *> &items) const
{
    QStringList unknown;
    for (const char *item : items) {
        const QString name = QString::fromLatin1(item);
        if (qstrcmp(item, kSeparator) != 0 && !Find(name))
            unknown.append(name);
    }
    return unknown;
}

QStringList tActionList::AddTo(QWidget *container, const std::vector<const char *> &items) const
{
    QStringList unknown;
    for (const char *item : items) {
        if (qstrcmp(item, kSeparator) == 0) {
            // Each separator is a new action owned by the container.
            auto *separator = new QAction(container);
            separator->setSeparator(true);
            container->addAction(separator);
            continue;
        }
        const QString name = QString::fromLatin1(item);
        if (QAction *action = Find(name))
            container->addAction(action);
        else
            unknown.append(name);
    }
    return unknown;
}
