#pragma once

#include "mainwnd/GridColumns.h"
#include "mainwnd/GridCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMetaType>
#include <QMimeData>
#include <QTest>

#include <memory>

// Drags the selected rows of the window's grid with the mouse: a press on
// the File Path cell of a selected row and a move with the button held. The
// platform's drag loop cannot run offscreen, so the grid runs the drag
// through a stand-in that moves the pointer and sends the window the events
// a drag sends it.
namespace RowDrag {

enum class Outcome
{
    NoDrag,  // the press and move started none
    Refused, // no widget took the drop
    Taken,
};

// How QCOMPARE shows an outcome.
inline char* toString(Outcome outcome)
{
    static const char* const kNames[] = {"NoDrag", "Refused", "Taken"};
    return qstrdup(kNames[static_cast<int>(outcome)]);
}

// The pointer moves over grid row nRow's File Path cell (0: the title row)
// and pData is dropped there as Qt delivers a drag to a window: enter and
// move go to the widget under the pointer, which passes them up to one that
// takes drops, and the drop follows to that one. True when one took it.
inline bool Drop(CGridCtrl* pGrid, const QMimeData* pData, int nRow)
{
    if (nRow >= pGrid->GetHeaderRowCount())
        pGrid->scrollToItem(pGrid->item(nRow - 1, CGridColumns::COLUMN_PATH - 1));
    const QPoint global = pGrid->GetCellScreenRect(nRow, CGridColumns::COLUMN_PATH).center();
    QCursor::setPos(global);
    QWidget* pWindow = pGrid->window();
    QWidget* pTarget = pWindow->childAt(pWindow->mapFromGlobal(global));
    if (!pTarget)
        return false;
    const QPoint pos = pTarget->mapFromGlobal(global);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(pos, actions, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &drop);
    return drop.isAccepted();
}

// Presses on nFromRow's File Path cell, moves the drag distance with the
// button held and lets go where the drag loop left the pointer.
inline void Drag(CGridCtrl* pGrid, int nFromRow)
{
    QWidget* pViewport = pGrid->viewport();
    pGrid->scrollToItem(pGrid->item(nFromRow - 1, CGridColumns::COLUMN_PATH - 1));
    const QPoint press = pViewport->mapFromGlobal(
        pGrid->GetCellScreenRect(nFromRow, CGridColumns::COLUMN_PATH).center());
    QCursor::setPos(pViewport->mapToGlobal(press));
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(pViewport, press + QPoint(QApplication::startDragDistance(), 0));
    // Qt hands the release to the pressed widget once the drag is over.
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier,
                        pViewport->mapFromGlobal(QCursor::pos()));
}

// Drags from nFromRow and lets go over nTargetRow.
inline Outcome DropOn(CGridCtrl* pGrid, int nFromRow, int nTargetRow)
{
    auto pOutcome = std::make_shared<Outcome>(Outcome::NoDrag);
    pGrid->SetDragLoop([pGrid, nTargetRow, pOutcome](QDrag& drag) {
        *pOutcome = Drop(pGrid, drag.mimeData(), nTargetRow) ? Outcome::Taken : Outcome::Refused;
    });
    Drag(pGrid, nFromRow);
    return *pOutcome;
}

// Drags from nFromRow and lets go outside the window; returns a copy of what
// the drag carried, or null when no drag started.
inline std::unique_ptr<QMimeData> DropOutside(CGridCtrl* pGrid, int nFromRow)
{
    auto pCarried = std::make_shared<std::unique_ptr<QMimeData>>();
    pGrid->SetDragLoop([pGrid, pCarried](QDrag& drag) {
        *pCarried = std::make_unique<QMimeData>();
        for (const QString& strFormat : drag.mimeData()->formats())
            (*pCarried)->setData(strFormat, drag.mimeData()->data(strFormat));
        QCursor::setPos(pGrid->window()->frameGeometry().bottomRight() + QPoint(50, 50));
    });
    Drag(pGrid, nFromRow);
    return std::move(*pCarried);
}

} // namespace RowDrag

Q_DECLARE_METATYPE(RowDrag::Outcome)
