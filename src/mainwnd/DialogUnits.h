#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

// Dialog units of the layout's font, converted as the platform converts
// them: horizontal units are a quarter of the average character width,
// vertical units an eighth of the character height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_nBaseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
        m_nBaseY = metrics.height();
    }

    QRect Rect(int nX, int nY, int nWidth, int nHeight) const
    {
        return QRect(X(nX), Y(nY), X(nX + nWidth) - X(nX), Y(nY + nHeight) - Y(nY));
    }
    int X(int nUnits) const { return nUnits * m_nBaseX / 4; }
    int Y(int nUnits) const { return nUnits * m_nBaseY / 8; }

private:
    int m_nBaseX;
    int m_nBaseY;
};
