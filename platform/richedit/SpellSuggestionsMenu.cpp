/*
 * Appends to a context menu a separator, one action per suggestion of the speller (or a disabled
 * placeholder when there are none), then another separator and an Add to Dictionary action.
 * Triggering an action calls replace with that suggestion or calls add; an empty callback does
 * nothing.
 */
#include "platform/richedit/SpellSuggestionsMenu.h"

#include "platform/richedit/RVHunSpell.h"

#include <QAction>
#include <QMenu>

void AppendSpellingSuggestions(QMenu *menu, const TRVHunSpell &speller, const QString &word,
                               const std::function<void(const QString &suggestion)> &replace,
                               const std::function<void()> &add)
{
    menu->addSeparator();
    const QStringList suggestions = speller.Suggest(word);
    if (suggestions.isEmpty()) {
        menu->addAction(QStringLiteral("(No Spelling Suggestions)"))->setEnabled(false);
    }
    for (const QString &suggestion : suggestions) {
        QString caption = suggestion;
        // A "&" is doubled so Qt shows it rather than taking it for a mnemonic; for example, "R&D"
        // becomes "R&&D". The action's data keeps the original text.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = menu->addAction(caption);
        action->setData(suggestion);
        // The menu is the connection's context, so the connection ends with the menu. The lambda
        // holds its own copies of the callback and the suggestion.
        QObject::connect(action, &QAction::triggered, menu, [replace, suggestion] {
            if (replace)
                replace(suggestion);
        });
    }
    menu->addSeparator();
    QAction *addAction = menu->addAction(QStringLiteral("Add to Dictionary"));
    QObject::connect(addAction, &QAction::triggered, menu, [add] {
        if (add)
            add();
    });
}
