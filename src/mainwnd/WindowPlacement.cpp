#include "mainwnd/WindowPlacement.h"

#include "share/Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const char* const kSection = "Vocata";
const char* const kLeftKey = "Window_Left";
const char* const kTopKey = "Window_Top";
const char* const kWidthKey = "Window_Width";
const char* const kHeightKey = "Window_Height";
const char* const kMaximizedKey = "Window_Maximized";

QRect AvailableAround(const QPoint& point)
{
    const QScreen* pScreen = QGuiApplication::screenAt(point);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}
} // namespace

QRect CWindowPlacement::FitWithin(const QRect& wanted, const QRect& available, const QSize& minimum)
{
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(available.size()).expandedTo(minimum));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void CWindowPlacement::Restore(QWidget* pWindow, IProfile* pProfile)
{
    const QSize minimum = pWindow->minimumSizeHint().expandedTo(pWindow->minimumSize());
    const int nWidth = pProfile ? pProfile->GetProfileInt(kSection, kWidthKey, 0) : 0;
    const int nHeight = pProfile ? pProfile->GetProfileInt(kSection, kHeightKey, 0) : 0;
    if (nWidth <= 0 || nHeight <= 0) {
        // First run: the designed size, smaller where the screen is; the
        // window system places it.
        const QRect available = AvailableAround(QPoint());
        QSize size = pWindow->sizeHint();
        if (available.isValid())
            size = size.boundedTo(available.size()).expandedTo(minimum);
        pWindow->resize(size);
        return;
    }
    // The place is the frame's, the size the window's own, as move() and
    // resize() take them.
    const QRect kept(pProfile->GetProfileInt(kSection, kLeftKey, 0),
                     pProfile->GetProfileInt(kSection, kTopKey, 0), nWidth, nHeight);
    const QRect available = AvailableAround(kept.center());
    const QRect fitted = available.isValid() ? FitWithin(kept, available, minimum) : kept;
    pWindow->move(fitted.topLeft());
    pWindow->resize(fitted.size());
    if (pProfile->GetProfileInt(kSection, kMaximizedKey, 0) != 0)
        pWindow->setWindowState(pWindow->windowState() | Qt::WindowMaximized);
}

void CWindowPlacement::KeepOnScreen(QWidget* pWindow)
{
    if (pWindow->isMaximized() || pWindow->isFullScreen())
        return;
    const QRect frame = pWindow->frameGeometry();
    const QRect available = AvailableAround(frame.center());
    if (!available.isValid() || available.contains(frame))
        return;
    const QSize decoration = frame.size() - pWindow->size();
    const QSize minimum = pWindow->minimumSizeHint().expandedTo(pWindow->minimumSize());
    const QRect fitted = FitWithin(frame, available, minimum + decoration);
    pWindow->resize(fitted.size() - decoration);
    pWindow->move(fitted.topLeft());
}

void CWindowPlacement::Save(const QWidget* pWindow, IProfile* pProfile)
{
    if (!pProfile)
        return;
    QRect normal = pWindow->geometry();
    QPoint framePlace = pWindow->pos();
    if (pWindow->isMaximized() && pWindow->normalGeometry().isValid()) {
        normal = pWindow->normalGeometry();
        framePlace = normal.topLeft() - (pWindow->geometry().topLeft() - pWindow->pos());
    }
    pProfile->WriteProfileInt(kSection, kLeftKey, framePlace.x());
    pProfile->WriteProfileInt(kSection, kTopKey, framePlace.y());
    pProfile->WriteProfileInt(kSection, kWidthKey, normal.width());
    pProfile->WriteProfileInt(kSection, kHeightKey, normal.height());
    pProfile->WriteProfileInt(kSection, kMaximizedKey, pWindow->isMaximized() ? 1 : 0);
}
