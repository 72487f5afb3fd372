#pragma once

#include <QByteArray>

// nCount samples at nValue.
inline QByteArray Level(int nCount, int nValue)
{
    return QByteArray(nCount, static_cast<char>(nValue));
}

// Quiet voice (98/158 around 128) after 1000 samples of silence and before
// 500: at the panel's defaults the leading trim removes 597 samples, the
// trailing trim 490.
inline QByteArray QuietVoice()
{
    QByteArray voice;
    for (int i = 0; i < 1000; ++i)
        voice.append(static_cast<char>(i % 2 ? 158 : 98));
    return Level(1000, 128) + voice + Level(500, 128);
}
