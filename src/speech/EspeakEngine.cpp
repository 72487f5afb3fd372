#include "speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

const int kNormalPitch = 50;
// What a variant's file is called among espeak-ng's data, "!v/f3".
const char kVariantFolder[] = "!v/";

// espeak-ng's own numbered variants, "f1" to "f5" and "m1" to "m8", each
// with its words for the voice list: "female 3". The named ones (a hundred
// more, many of them effects such as "whisper" or "Demonic") would make the
// list too long to choose from, once for every language.
struct Variant
{
    QString strFile;
    QString strWords;
};

QList<Variant> NumberedVariants()
{
    static const QRegularExpression numbered(QStringLiteral("^([fm])(\\d)$"));
    QList<Variant> variants;
    espeak_VOICE variantQuery{};
    variantQuery.languages = "variant";
    for (const espeak_VOICE** ppVoice = espeak_ListVoices(&variantQuery); ppVoice && *ppVoice;
         ++ppVoice) {
        const QString strIdentifier = QString::fromUtf8((*ppVoice)->identifier);
        if (!strIdentifier.startsWith(QLatin1String(kVariantFolder)))
            continue;
        const QString strFile = strIdentifier.mid(int(qstrlen(kVariantFolder)));
        const QRegularExpressionMatch match = numbered.match(strFile);
        if (!match.hasMatch())
            continue;
        const QString strGender = match.captured(1) == QLatin1String("f") ? QStringLiteral("female")
                                                                          : QStringLiteral("male");
        variants.append({strFile, strGender + QLatin1Char(' ') + match.captured(2)});
    }
    std::sort(variants.begin(), variants.end(),
              [](const Variant& a, const Variant& b) { return a.strFile < b.strFile; });
    return variants;
}

int AppendSamples(short* pSamples, int nSamples, espeak_EVENT* pEvents)
{
    auto* pOut = static_cast<std::vector<qint16>*>(pEvents->user_data);
    if (pSamples && nSamples > 0)
        pOut->insert(pOut->end(), pSamples, pSamples + nSamples);
    return 0;
}

} // namespace

CEspeakEngine::~CEspeakEngine()
{
    if (m_nSampleRate > 0)
        espeak_Terminate();
}

bool CEspeakEngine::Start()
{
    if (m_bTried)
        return m_nSampleRate > 0;
    m_bTried = true;
    const int nRate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (nRate <= 0) {
        m_strStartFault = QStringLiteral("espeak-ng could not start: its voice data (the package "
                                         "espeak-ng-data) was not found");
        return false;
    }
    m_nSampleRate = nRate;
    espeak_SetSynthCallback(AppendSamples);
    const QList<Variant> variants = NumberedVariants();
    for (const espeak_VOICE** ppVoice = espeak_ListVoices(nullptr); ppVoice && *ppVoice;
         ++ppVoice) {
        // languages: a priority byte and a name, repeated, ended by a zero
        // byte; the first is the voice's own.
        const char* pszLanguages = (*ppVoice)->languages;
        if (!pszLanguages || !pszLanguages[0] || !pszLanguages[1])
            continue;
        const QString strCode = QString::fromUtf8(pszLanguages + 1);
        const bool bKnown = std::any_of(m_voices.begin(), m_voices.end(),
                                        [&](const SpeechVoice& v) { return v.strName == strCode; });
        if (bKnown)
            continue;
        const QString strLanguage = QString::fromUtf8((*ppVoice)->name);
        const QString strEngine = QStringLiteral("espeak-ng");
        m_voices.append({strCode, strLanguage, strEngine});
        for (const Variant& variant : variants)
            m_voices.append({strCode + QLatin1Char('+') + variant.strFile,
                             strLanguage + QLatin1String(", ") + variant.strWords, strEngine});
    }
    return true;
}

bool CEspeakEngine::SelectVoice(const QString& strVoice)
{
    // By language, as the voices are listed: a voice's file may be named
    // otherwise ("fr-fr" is spoken by "fr"). A variant goes on the file's
    // name, which espeak-ng takes as "roa/fr+m3"; given with the language it
    // is lost for some ("fr-fr+m3" speaks as plain "fr").
    const QString strLanguage = strVoice.section(QLatin1Char('+'), 0, 0);
    const QString strVariant = strVoice.section(QLatin1Char('+'), 1);
    const QByteArray language = strLanguage.toUtf8();
    espeak_VOICE wanted{};
    wanted.languages = language.constData();
    if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
        return false;
    if (strVariant.isEmpty())
        return true;
    const QByteArray named =
        QByteArray(espeak_GetCurrentVoice()->identifier) + '+' + strVariant.toUtf8();
    return espeak_SetVoiceByName(named.constData()) == EE_OK;
}

QList<SpeechVoice> CEspeakEngine::Voices()
{
    Start();
    return m_voices;
}

bool CEspeakEngine::Synthesise(const QString& strText, const SpeechSettings& settings,
                               SpokenSamples& spoken, QString& strFault)
{
    if (!Start()) {
        strFault = m_strStartFault;
        return false;
    }
    if (!SelectVoice(settings.strVoice)) {
        strFault = QStringLiteral("espeak-ng has no voice named %1").arg(settings.strVoice);
        return false;
    }
    espeak_SetParameter(espeakRATE,
                        std::clamp(espeakRATE_NORMAL * settings.nRatePercent / 100,
                                   espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
                        0);
    espeak_SetParameter(espeakPITCH,
                        std::clamp(kNormalPitch * settings.nPitchPercent / 100, 0, 100), 0);
    spoken.samples.clear();
    spoken.nSampleRate = m_nSampleRate;
    const QByteArray text = strText.toUtf8();
    const espeak_ERROR error =
        espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, &spoken.samples);
    if (error != EE_OK) {
        strFault = QStringLiteral("espeak-ng's voice %1 could not speak \"%2\"")
                       .arg(settings.strVoice, strText);
        return false;
    }
    return true;
}
