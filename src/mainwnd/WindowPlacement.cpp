/*
 * Reads the window's place and size from the profile in screen pixels, turns them into window
 * system coordinates, fits them to a screen and writes them back later. Restore fills m_kept with
 * what was read and m_given with what the window got; KeepOnScreen, which needs the real frame,
 * corrects the window and m_given together. Save then compares the window with m_given: a part
 * that still matches is written back from m_kept, a part that differs is converted afresh. Every
 * rectangle here pairs the frame's top left corner with the size inside the frame, except within
 * KeepOnScreen, which fits the whole frame.
 */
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

// A point in a gap between screens or beyond them has no screen, so the primary one stands in; the
// result is null only when there is no screen at all.
const QScreen* ScreenAround(const QPoint& point)
{
    const QScreen* pScreen = QGuiApplication::screenAt(point);
    return pScreen ? pScreen : QGuiApplication::primaryScreen();
}

// An invalid rectangle means that no screen was found, and callers then skip the fitting.
QRect AvailableAround(const QPoint& point)
{
    const QScreen* pScreen = ScreenAround(point);
    return pScreen ? pScreen->availableGeometry() : QRect();
}

// A screen's area in its own pixels: scaling leaves its top left corner
// where it is and multiplies its extent.
QRect PixelArea(const QScreen* pScreen)
{
    const QRect area = pScreen->geometry();
    return QRect(area.topLeft(), area.size() * pScreen->devicePixelRatio());
}

// Takes the larger of the layout's needs and the explicit minimum, separately for width and
// height.
QSize MinimumSize(const QWidget* pWindow)
{
    return pWindow->minimumSizeHint().expandedTo(pWindow->minimumSize());
}
} // namespace

CWindowPlacement::CWindowPlacement(QWidget* pWindow, IProfile* pProfile)
    : m_pWindow(pWindow), m_pProfile(pProfile)
{
}

QRect CWindowPlacement::FitWithin(const QRect& wanted, const QRect& available, const QSize& minimum)
{
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(available.size()).expandedTo(minimum));
    // Right and bottom are corrected before left and top, so that a minimum larger than the screen
    // overflows at the right and bottom and the title bar stays reachable. With 1920 x 1040
    // available at 0,0, an 800 x 600 window wanted at 1800,900 moves to 1120,440.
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

QRect CWindowPlacement::ToScreenPixels(const QRect& rect)
{
    const QScreen* pScreen = ScreenAround(rect.center());
    if (!pScreen)
        return rect;
    const qreal dRatio = pScreen->devicePixelRatio();
    const QPoint origin = pScreen->geometry().topLeft();
    // Only the distance from the screen's corner is scaled: at a ratio of 1.5 and a corner of 0,0,
    // 800 x 600 at 100,100 becomes 1200 x 900 at 150,150.
    return QRect(origin + (rect.topLeft() - origin) * dRatio, rect.size() * dRatio);
}

QRect CWindowPlacement::FromScreenPixels(const QRect& pixels)
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // The screen has to be found by its pixel area, since screenAt() expects window system
    // coordinates.
    for (const QScreen* pOther : QGuiApplication::screens()) {
        if (PixelArea(pOther).contains(pixels.center()))
            pScreen = pOther;
    }
    if (!pScreen)
        return pixels;
    const qreal dRatio = pScreen->devicePixelRatio();
    const QPoint origin = pScreen->geometry().topLeft();
    return QRect(origin + (pixels.topLeft() - origin) / dRatio, pixels.size() / dRatio);
}

void CWindowPlacement::Restore()
{
    const QSize minimum = MinimumSize(m_pWindow);
    const int nWidth = m_pProfile ? m_pProfile->GetProfileInt(kSection, kWidthKey, 0) : 0;
    const int nHeight = m_pProfile ? m_pProfile->GetProfileInt(kSection, kHeightKey, 0) : 0;
    // A missing profile also ends up here, so m_pProfile is not null below. m_kept stays invalid,
    // which makes Save write what the window really has.
    if (nWidth <= 0 || nHeight <= 0) {
        // First run: the designed size, smaller where the screen is; the
        // window system places it.
        const QRect available = AvailableAround(QPoint());
        QSize size = m_pWindow->sizeHint();
        if (available.isValid())
            size = size.boundedTo(available.size()).expandedTo(minimum);
        m_pWindow->resize(size);
        return;
    }
    // The place is the frame's, the size the window's own, as move() and
    // resize() take them.
    m_kept = QRect(m_pProfile->GetProfileInt(kSection, kLeftKey, 0),
                   m_pProfile->GetProfileInt(kSection, kTopKey, 0), nWidth, nHeight);
    const QRect kept = FromScreenPixels(m_kept);
    const QRect available = AvailableAround(kept.center());
    m_given = available.isValid() ? FitWithin(kept, available, minimum) : kept;
    m_pWindow->move(m_given.topLeft());
    m_pWindow->resize(m_given.size());
    // Set after the move and resize, so that leaving the maximised state has a normal place and
    // size to return to.
    if (m_pProfile->GetProfileInt(kSection, kMaximizedKey, 0) != 0)
        m_pWindow->setWindowState(m_pWindow->windowState() | Qt::WindowMaximized);
}

void CWindowPlacement::KeepOnScreen()
{
    if (m_pWindow->isMaximized() || m_pWindow->isFullScreen())
        return;
    const QRect frame = m_pWindow->frameGeometry();
    const QRect available = AvailableAround(frame.center());
    if (!available.isValid() || available.contains(frame))
        return;
    // FitWithin gets the whole frame, so the decoration is added to the minimum and taken off
    // again for resize(), which counts the inside only.
    const QSize decoration = frame.size() - m_pWindow->size();
    const QRect fitted = FitWithin(frame, available, MinimumSize(m_pWindow) + decoration);
    m_pWindow->resize(fitted.size() - decoration);
    m_pWindow->move(fitted.topLeft());
    // Without this, Save would take the correction for the user's own change and overwrite the
    // kept values.
    m_given = QRect(fitted.topLeft(), fitted.size() - decoration);
}

void CWindowPlacement::Save() const
{
    if (!m_pProfile)
        return;
    QRect normal = m_pWindow->geometry();
    QPoint framePlace = m_pWindow->pos();
    if (m_pWindow->isMaximized() && m_pWindow->normalGeometry().isValid()) {
        normal = m_pWindow->normalGeometry();
        // normalGeometry() leaves out the frame, so the present frame offset is subtracted: an
        // inside at 108,131 with an offset of 8,31 gives a frame at 100,100.
        framePlace = normal.topLeft() - (m_pWindow->geometry().topLeft() - m_pWindow->pos());
    }
    QRect pixels = ToScreenPixels(QRect(framePlace, normal.size()));
    // Place and size are checked apart, so moving the window does not disturb a kept size. Reusing
    // m_kept also stops rounding drift: at a ratio of 1.5, pixel 100 becomes 67 and would come
    // back as 101.
    if (m_kept.isValid() && framePlace == m_given.topLeft())
        pixels.moveTopLeft(m_kept.topLeft());
    if (m_kept.isValid() && normal.size() == m_given.size())
        pixels.setSize(m_kept.size());
    m_pProfile->WriteProfileInt(kSection, kLeftKey, pixels.x());
    m_pProfile->WriteProfileInt(kSection, kTopKey, pixels.y());
    m_pProfile->WriteProfileInt(kSection, kWidthKey, pixels.width());
    m_pProfile->WriteProfileInt(kSection, kHeightKey, pixels.height());
    m_pProfile->WriteProfileInt(kSection, kMaximizedKey, m_pWindow->isMaximized() ? 1 : 0);
}
