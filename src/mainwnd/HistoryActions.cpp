/*
 * Builds undo and redo actions from the history's stack and keeps edit fields from taking their
 * keys. The actions and the event filter share the same key constants, so they cannot disagree.
 */
#include "mainwnd/HistoryActions.h"

#include "mainwnd/PhraseHistory.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

namespace {
const QKeySequence kUndoKey(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> kRedoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)};
} // namespace

CHistoryActions::CHistoryActions(CPhraseHistory* pHistory, QWidget* pWindow) : QObject(pWindow)
{
    QUndoStack* pStack = pHistory->GetStack();
    // The stack keeps this action's text and enabled state up to date by itself.
    m_pUndoAction = pStack->createUndoAction(pWindow, QStringLiteral("&Undo"));
    m_pUndoAction->setShortcut(kUndoKey);
    m_pRedoAction = pStack->createRedoAction(pWindow, QStringLiteral("&Redo"));
    m_pRedoAction->setShortcuts(kRedoKeys);
    pWindow->addActions({m_pUndoAction, m_pRedoAction});
}

void CHistoryActions::AddTo(QMenu* pMenu) const
{
    pMenu->addAction(m_pUndoAction);
    pMenu->addAction(m_pRedoAction);
}

void CHistoryActions::ClaimKeysFrom(QWidget* pPanel)
{
    // Nested children are covered too, but only those that exist now, so the panel must be filled
    // first.
    for (QWidget* pControl : pPanel->findChildren<QWidget*>())
        pControl->installEventFilter(this);
}

bool CHistoryActions::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Qt sends this before it tries shortcuts, and a text field accepts it to keep the key;
    // returning true hides it from the field.
    if (pEvent->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(pEvent)->keyCombination());
        // Left unaccepted, the key goes on to the window's shortcuts.
        if (pressed == kUndoKey || kRedoKeys.contains(pressed))
            return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
