/*
 * Turns sound-device error codes into text and holds the one pointer through which the playback
 * engine and the recorder reach their device factory. The pointer starts as null, and until a
 * factory is set both of them report SOUND_NODRIVER.
 */
#include "SoundDevice.h"

namespace {

ISoundDeviceFactory* g_pFactory = nullptr;

struct SoundErrorText
{
    int nError;
    const char* pszText;
};

const SoundErrorText g_aErrorTexts[] = {
    {SOUND_NOERROR, "The command completed successfully."},
    {SOUND_ERROR, "An unspecified error occurred in the sound device."},
    {SOUND_BADDEVICEID, "The sound device is no longer available."},
    {SOUND_ALLOCATED, "The sound device is already in use or could not be started."},
    {SOUND_NODRIVER, "No sound device is available. Check that the sound server is running."},
    {SOUND_BADFORMAT, "The sound device does not support 8000 Hz, 8-bit mono PCM sound."},
};

} // namespace

QString GetSoundErrorText(int nError)
{
    for (const SoundErrorText& entry : g_aErrorTexts) {
        if (entry.nError == nError)
            return QString::fromLatin1(entry.pszText);
    }
    // A code that is not in the table, such as 3, still gives a text that shows its number.
    return QStringLiteral("Unknown sound device error %1.").arg(nError);
}

ISoundDeviceFactory* GetSoundDeviceFactory()
{
    return g_pFactory;
}

void SetSoundDeviceFactory(ISoundDeviceFactory* pFactory)
{
    g_pFactory = pFactory;
}
